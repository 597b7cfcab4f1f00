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
