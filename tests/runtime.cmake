# runtime.cmake -- the runtime tests' helpers: the error helper program, and the programs that need an X server alone
add_executable(runtime_error_helper ${CMAKE_CURRENT_SOURCE_DIR}/runtime_error_helper.cpp)
target_link_libraries(runtime_error_helper PRIVATE ${GLIM_TEST_LIBS})
if(TARGET runtime_error_test)
  add_dependencies(runtime_error_test runtime_error_helper)
  target_compile_definitions(runtime_error_test PRIVATE
    RUNTIME_ERROR_HELPER="$<TARGET_FILE:runtime_error_helper>")
endif()

# Windows take the input focus when they are shown, and a game window that loses it suspends. Tests that run the
# loop or the game therefore get an X server of their own: they neither steal the focus from tests sharing the
# common one nor lose it to them.
function(glim_own_display_test name)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main ${ARGN})
  target_compile_definitions(${name} PRIVATE GLIMMERDECK_PROGRAM="$<TARGET_FILE:glimmerdeck>")
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()

find_package(X11 REQUIRED)
glim_own_display_test(runtime_loop_xvfb)
glim_own_display_test(runtime_window_xvfb X11::X11)
add_dependencies(runtime_window_xvfb glimmerdeck)
