# runtime.cmake -- the runtime tests' helpers: the error helper program, the built game, and Xlib for window checks
add_executable(runtime_error_helper ${CMAKE_CURRENT_SOURCE_DIR}/runtime_error_helper.cpp)
target_link_libraries(runtime_error_helper PRIVATE ${GLIM_TEST_LIBS})
if(TARGET runtime_error_test)
  add_dependencies(runtime_error_test runtime_error_helper)
  target_compile_definitions(runtime_error_test PRIVATE
    RUNTIME_ERROR_HELPER="$<TARGET_FILE:runtime_error_helper>")
endif()
if(TARGET runtime_window_test)
  find_package(X11 REQUIRED)
  add_dependencies(runtime_window_test glimmerdeck)
  target_link_libraries(runtime_window_test PRIVATE X11::X11)
  target_compile_definitions(runtime_window_test PRIVATE GLIMMERDECK_PROGRAM="$<TARGET_FILE:glimmerdeck>")
endif()

# Tests that move the input focus or press keys get an X server of their own, so that they neither disturb nor
# are disturbed by the tests sharing the common one.
add_executable(runtime_focus_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/runtime_focus_xvfb.cpp)
target_link_libraries(runtime_focus_xvfb PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main)
add_test(NAME runtime_focus_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:runtime_focus_xvfb>)
set_tests_properties(runtime_focus_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
