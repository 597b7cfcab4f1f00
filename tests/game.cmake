# game.cmake -- the real game through its own loop, update and render path, with the generated data folder beside
# the program, each program on an X server of its own (a game window that loses the focus suspends)

# The game finds its data folder beside its executable. Each program gets a folder of its own, so that other test
# programs, which write data files of their own beside themselves, never write into the generated folder.
function(glim_game_xvfb_test name folder)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${GLIM_TEST_LIBS} GTest::gtest GTest::gtest_main)
  if(TARGET data)
    add_dependencies(${name} data)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${folder})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink ${GLIM_DATA_DIR} $<TARGET_FILE_DIR:${name}>/data)
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "ALSOFT_DRIVERS=null")
endfunction()

# A whole game: loading, the menu, a shot, the catch, game over and the score kept.
glim_game_xvfb_test(game_whole_xvfb whole_game)
# Every screen drawn with and without the renderer's shortcuts, compared bit for bit.
glim_game_xvfb_test(game_screens_xvfb game_screens)
