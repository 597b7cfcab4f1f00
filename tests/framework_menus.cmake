# framework_menus.cmake -- the sound tests encode their Ogg tune with libvorbisenc
if(TARGET framework_sound_test)
  pkg_check_modules(FW_VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
  target_link_libraries(framework_sound_test PRIVATE PkgConfig::FW_VORBISENC)
endif()
