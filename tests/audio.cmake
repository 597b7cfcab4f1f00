# The audio tests: the Ogg fixtures are encoded by the tests themselves with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
foreach(ogg_test audio_ogg_test audio_wave_test audio_device_test)
  if(TARGET ${ogg_test})
    target_link_libraries(${ogg_test} PRIVATE PkgConfig::VORBISENC)
  endif()
endforeach()
