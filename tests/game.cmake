# game.cmake -- the whole-game run: the real loop, update and render path with the generated data folder beside
# the program, on an X server of its own (a game window that loses the focus suspends)
add_executable(game_whole_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/game_whole_xvfb.cpp)
target_link_libraries(game_whole_xvfb PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main)
if(TARGET data)
  add_dependencies(game_whole_xvfb data)
endif()
# The game finds its data folder beside its executable. The program gets a folder of its own, so that other test
# programs, which write data files of their own beside themselves, never write into the generated folder.
set_target_properties(game_whole_xvfb PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/whole_game)
add_custom_command(TARGET game_whole_xvfb POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${GLIM_DATA_DIR} $<TARGET_FILE_DIR:game_whole_xvfb>/data)
add_test(NAME game_whole_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:game_whole_xvfb>)
set_tests_properties(game_whole_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
