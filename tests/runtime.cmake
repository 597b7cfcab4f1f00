# runtime.cmake -- the runtime tests' helpers: the error helper program, and the programs that need an X server alone
add_executable(runtime_error_helper ${CMAKE_CURRENT_SOURCE_DIR}/runtime_error_helper.cpp)
target_link_libraries(runtime_error_helper PRIVATE ${GLIM_TEST_LIBS})
if(TARGET runtime_error_test)
  add_dependencies(runtime_error_test runtime_error_helper)
  target_compile_definitions(runtime_error_test PRIVATE
    RUNTIME_ERROR_HELPER="$<TARGET_FILE:runtime_error_helper>")
endif()

# Windows take the input focus when they are shown, and a game window that loses it suspends. The tests that run
# the loop or the game therefore get an X server of their own: they neither steal the focus from tests sharing the
# common one nor lose it to them. One program, so that only one extra server starts.
find_package(X11 REQUIRED)
add_executable(runtime_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/runtime_loop_xvfb.cpp
                            ${CMAKE_CURRENT_SOURCE_DIR}/runtime_window_xvfb.cpp)
target_link_libraries(runtime_xvfb PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main X11::X11)
target_compile_definitions(runtime_xvfb PRIVATE GLIMMERDECK_PROGRAM="$<TARGET_FILE:glimmerdeck>")
add_dependencies(runtime_xvfb glimmerdeck)
add_test(NAME runtime_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:runtime_xvfb>)
set_tests_properties(runtime_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
