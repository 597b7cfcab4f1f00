# The audio tests: the Ogg fixtures are encoded by the tests themselves with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
if(TARGET audio_ogg_test)
  target_link_libraries(audio_ogg_test PRIVATE PkgConfig::VORBISENC)
endif()
