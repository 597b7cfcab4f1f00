# install.cmake -- what `make install` puts where: the game beside its data, the score service, the desktop entry
# and its icon. Read after every folder (see tools/CMakeLists.txt) so the game and the service exist as targets.

# The game finds its data folder beside the real executable, so both live in one folder of their own; bin/ only
# holds links to it.
set(glim_install_dir lib/glimmerdeck)

install(TARGETS glimmerdeck glimmerdeck-scores RUNTIME DESTINATION ${glim_install_dir})
install(DIRECTORY ${GLIM_DATA_DIR}/ DESTINATION ${glim_install_dir}/data PATTERN ".assetgen-stamp" EXCLUDE)
# The desktop entry starts the game through this script, which brings up a local score service first.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/run-game.sh DESTINATION ${glim_install_dir})
install(FILES ${GLIM_OUTPUT_DIR}/glimmerdeck.png DESTINATION share/icons/hicolor/256x256/apps)

# Relative links keep working wherever the prefix (and DESTDIR) put the tree.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-links)
foreach(program glimmerdeck glimmerdeck-scores)
  file(CREATE_LINK ../${glim_install_dir}/${program} ${CMAKE_BINARY_DIR}/install-links/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/install-links/${program} DESTINATION bin)
endforeach()

# The entry names the launcher by its absolute path, which is only known at install time (cmake --install --prefix).
install(CODE "
  set(GLIM_INSTALL_DIR \"\${CMAKE_INSTALL_PREFIX}/${glim_install_dir}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/tools/glimmerdeck.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/install-links/glimmerdeck.desktop\" @ONLY)
  file(INSTALL \"${CMAKE_BINARY_DIR}/install-links/glimmerdeck.desktop\"
       DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
")
