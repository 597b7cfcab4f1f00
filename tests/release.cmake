# release.cmake -- the installed game: a staged install of this build, its removal, and the game run from it on an X
# server of its own (its window takes the focus for the key presses, so it must not share a server with others)
find_package(X11 REQUIRED)
add_executable(release_install_xvfb ${CMAKE_CURRENT_SOURCE_DIR}/release_install_xvfb.cpp)
target_link_libraries(release_install_xvfb PRIVATE GTest::gtest GTest::gtest_main X11::X11 PkgConfig::STB)
target_compile_definitions(release_install_xvfb PRIVATE
  GLIM_CMAKE="${CMAKE_COMMAND}"
  GLIM_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  GLIM_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The install copies the game, the score service and the generated data and icon.
add_dependencies(release_install_xvfb glimmerdeck glimmerdeck-scores data)
add_test(NAME release_install_xvfb COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh $<TARGET_FILE:release_install_xvfb>)
set_tests_properties(release_install_xvfb PROPERTIES TIMEOUT 600)

# The image fuzz target compiles stb_image in, which copies zero bytes to a null buffer for empty chunks: allowed
# in every libc, forbidden by C, and fatal to the sanitizer build's replay. The fuzzing build silences it in the
# source (this file is not read there).
if(TARGET image_fuzz_replay AND GLIM_SANITIZE)
  target_compile_options(image_fuzz_replay PRIVATE -fno-sanitize=nonnull-attribute)
endif()
