# game_screens.cmake -- the real game's screens drawn with and without the renderer's shortcuts, compared bit for bit
# on an X server of its own; the data folder sits beside the program as for the whole-game run
add_executable(game_screens_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/game_screens_xvfb.cpp)
target_link_libraries(game_screens_xvfb PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main)
if(TARGET data)
  add_dependencies(game_screens_xvfb data)
endif()
set_target_properties(game_screens_xvfb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/game_screens)
add_custom_command(TARGET game_screens_xvfb POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${GLIM_DATA_DIR} $<TARGET_FILE_DIR:game_screens_xvfb>/data)
add_test(NAME game_screens_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:game_screens_xvfb>)
set_tests_properties(game_screens_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
