# framework_menus.cmake -- the sound tests encode their Ogg tune with libvorbisenc
if(TARGET framework_sound_test)
  pkg_check_modules(FW_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
  target_link_libraries(framework_sound_test PRIVATE PkgConfig::FW_VORBISENC)
endif()

# The menus played on the real game with real key presses, on an X server of their own, with the wave backend
# recording what is heard. The game runs on while the test takes its screenshots, and a small screen keeps each of
# them quick on a loaded machine.
add_executable(framework_menus_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/framework_menus_xvfb.cpp)
target_link_libraries(framework_menus_xvfb PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(framework_menus_xvfb PRIVATE GLIMMERDECK_PROGRAM="$<TARGET_FILE:glimmerdeck>")
add_dependencies(framework_menus_xvfb glimmerdeck data)
add_test(NAME framework_menus_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:framework_menus_xvfb>)
set_tests_properties(framework_menus_xvfb PROPERTIES TIMEOUT 300 ENVIRONMENT GLIM_XVFB_SCREEN=800x600)
