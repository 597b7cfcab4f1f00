# install.cmake -- what `make install` and the Debian packages put where: the game beside its data, the score service
# and its systemd unit, the desktop entry, its icon and AppStream metadata, the manual pages. Read after every folder
# (see tools/CMakeLists.txt) so the game and the service exist as targets.

# "own-folder" (make install): the game, the service, the launcher and the data in one folder, PREFIX/bin only holding
# links to it. "debian": where Debian keeps games and services (/usr/games, /usr/lib/games, /usr/share/games,
# /usr/sbin). Either way the game finds its data folder beside its real executable, so nothing in it changes.
set(GLIM_INSTALL_LAYOUT own-folder CACHE STRING "Install layout: own-folder or debian")
set_property(CACHE GLIM_INSTALL_LAYOUT PROPERTY STRINGS own-folder debian)
# Relative to the prefix unless absolute: the Debian packages keep units in /lib until the move to /usr is complete.
set(GLIM_SYSTEMD_UNIT_DIR lib/systemd/system CACHE STRING "Where the score service's systemd unit goes")

if(GLIM_INSTALL_LAYOUT STREQUAL "debian")
  set(glim_install_dir lib/games/glimmerdeck)
  set(glim_data_dir share/games/glimmerdeck)
  set(glim_link_dir games)
  set(glim_service_dir sbin)
elseif(GLIM_INSTALL_LAYOUT STREQUAL "own-folder")
  set(glim_install_dir lib/glimmerdeck)
  set(glim_data_dir ${glim_install_dir}/data)
  set(glim_link_dir bin)
  set(glim_service_dir ${glim_install_dir})
else()
  message(FATAL_ERROR "GLIM_INSTALL_LAYOUT is own-folder or debian, not ${GLIM_INSTALL_LAYOUT}")
endif()

install(TARGETS glimmerdeck RUNTIME DESTINATION ${glim_install_dir})
install(TARGETS glimmerdeck-scores RUNTIME DESTINATION ${glim_service_dir})
install(DIRECTORY ${GLIM_DATA_DIR}/ DESTINATION ${glim_data_dir} PATTERN ".assetgen-stamp" EXCLUDE)
# The desktop entry starts the game through this script, which brings up a local score service first.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/run-game.sh DESTINATION ${glim_install_dir})
install(FILES ${GLIM_OUTPUT_DIR}/glimmerdeck.png DESTINATION share/icons/hicolor/256x256/apps)
install(FILES ${CMAKE_SOURCE_DIR}/dist/glimmerdeck.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/glimmerdeck-scores.8 DESTINATION share/man/man8)
install(FILES ${CMAKE_SOURCE_DIR}/dist/example.glimmerdeck.Glimmerdeck.metainfo.xml DESTINATION share/metainfo)

# Relative links keep working wherever the prefix (and DESTDIR) put the tree.
set(glim_links ${CMAKE_BINARY_DIR}/install-links)
# A link at `from` pointing to `to`, both relative to the prefix.
function(glim_install_link from to)
  get_filename_component(folder ${from} DIRECTORY)
  file(RELATIVE_PATH target /prefix/${folder} /prefix/${to})
  file(MAKE_DIRECTORY ${glim_links}/${folder})
  file(CREATE_LINK ${target} ${glim_links}/${from} SYMBOLIC)
  install(FILES ${glim_links}/${from} DESTINATION ${folder})
endfunction()
glim_install_link(${glim_link_dir}/glimmerdeck ${glim_install_dir}/glimmerdeck)
if(NOT glim_service_dir STREQUAL "sbin")
  glim_install_link(${glim_link_dir}/glimmerdeck-scores ${glim_service_dir}/glimmerdeck-scores)
endif()
if(NOT glim_data_dir STREQUAL "${glim_install_dir}/data")
  glim_install_link(${glim_install_dir}/data ${glim_data_dir})
endif()

# The entry and the unit name programs by absolute path, which is only known at install time (cmake --install
# --prefix). A unit folder relative to the prefix lands in PREFIX/lib/systemd/system, which systemd reads for
# /usr/local too.
install(CODE "
  set(GLIM_INSTALL_DIR \"\${CMAKE_INSTALL_PREFIX}/${glim_install_dir}\")
  set(GLIM_SERVICE_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${glim_service_dir}/glimmerdeck-scores\")
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/glimmerdeck.desktop.in\" \"${glim_links}/glimmerdeck.desktop\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/glimmerdeck-scores.service.in\"
                 \"${glim_links}/glimmerdeck-scores.service\" @ONLY)
  file(INSTALL \"${glim_links}/glimmerdeck.desktop\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\")
  set(unit_dir \"${GLIM_SYSTEMD_UNIT_DIR}\")
  if(NOT IS_ABSOLUTE \"\${unit_dir}\")
    set(unit_dir \"\${CMAKE_INSTALL_PREFIX}/\${unit_dir}\")
  endif()
  file(INSTALL \"${glim_links}/glimmerdeck-scores.service\" DESTINATION \"\${unit_dir}\")
")
