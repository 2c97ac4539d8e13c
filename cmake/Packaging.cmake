# Installing and packaging.
#
# The installation is relocatable: the start command finds the program and the data through paths
# relative to its own folder, so any --prefix and any DESTDIR work. The Debian package (debian/,
# built by scripts/package.sh) installs through these rules with the start command in /usr/games.

set(GLOAMREACH_APP_ID io.gloamreach.Gloamreach)
# The desktop entry's command: a name on the PATH, or a full path where the start command is in a
# folder some sessions leave off their PATH (Debian's /usr/games).
set(GLOAMREACH_DESKTOP_EXEC gloamreach CACHE STRING "The command the desktop entry runs")
option(GLOAMREACH_INSTALL_DOCS "Install the copyright, the licences and the changelog (a Debian package has its own)" ON)
set(GLOAMREACH_ICON_SIZES 16 32 48 64 128 256)
set(pkg_src ${PROJECT_SOURCE_DIR}/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)

# The start command: the data and the program relative to the folder the command is in.
function(gloam_start_script out from_dir data_dir bin_path)
  file(RELATIVE_PATH GLOAMREACH_DATA_REL "${from_dir}" "${data_dir}")
  file(RELATIVE_PATH GLOAMREACH_BIN_REL "${from_dir}" "${bin_path}")
  configure_file(${PROJECT_SOURCE_DIR}/scripts/gloamreach.in ${out} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
# From the build tree (`scripts/play.sh`).
gloam_start_script(${PROJECT_BINARY_DIR}/gloamreach-play ${PROJECT_BINARY_DIR} ${GLOAMREACH_RUN_DIR}
                   ${PROJECT_BINARY_DIR}/gloamreach)
# From an installation. With relative install folders (the usual case) the relative paths hold
# under every prefix.
gloam_start_script(${pkg_out}/gloamreach ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/gloamreach
                   ${CMAKE_INSTALL_FULL_LIBEXECDIR}/gloamreach/gloamreach)

# The texts that are filled in with the version and the desktop entry's command.
configure_file(${pkg_src}/${GLOAMREACH_APP_ID}.metainfo.xml.in ${pkg_out}/${GLOAMREACH_APP_ID}.metainfo.xml @ONLY)
configure_file(${pkg_src}/${GLOAMREACH_APP_ID}.desktop.in ${pkg_out}/${GLOAMREACH_APP_ID}.desktop @ONLY)
set(GLOAMREACH_VERSION ${PROJECT_VERSION})
foreach(page gloamreach gloamreach-solve)
  configure_file(${pkg_src}/${page}.6 ${pkg_out}/${page}.6 @ONLY)
endforeach()

# gloam_demo_recording(TARGET OUTPUT COMMENT COMMAND <args...> DEPENDS <files...> NEEDS <targets...>):
# a recording shipped with the data in run/demo/, made at build time by COMMAND from the built
# tower. Made by every build, except a sanitizer build (fifteen times slower) which makes it only
# when asked.
function(gloam_demo_recording target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT;COMMENT" "COMMAND;DEPENDS;NEEDS")
  add_custom_command(OUTPUT ${arg_OUTPUT}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${GLOAMREACH_RUN_DIR}/demo
                     COMMAND ${arg_COMMAND}
                     DEPENDS ${arg_DEPENDS}
                     COMMENT "${arg_COMMENT}"
                     VERBATIM)
  if(GLOAMREACH_SANITIZE)
    add_custom_target(${target} DEPENDS ${arg_OUTPUT})
  else()
    add_custom_target(${target} ALL DEPENDS ${arg_OUTPUT})
  endif()
  add_dependencies(${target} ${arg_NEEDS})
endfunction()

file(GLOB demo_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/maps/*.txt ${PROJECT_SOURCE_DIR}/content/story/*.txt)
# A climb of the whole tower, found by the solver on the built tower: `gloamreach --replay` shows
# it, and the package's test replays it with --verify. A fixed width makes the search the same on
# every build, whatever the number of cores (width 64 takes about 15 s on two cores).
if(TARGET gloamreach-solve)
  set(demo_climb ${GLOAMREACH_RUN_DIR}/demo/climb.rec)
  gloam_demo_recording(demo_climb OUTPUT ${demo_climb}
                       COMMENT "Finding a climb of the tower for ${demo_climb}"
                       COMMAND gloamreach-solve --data ${GLOAMREACH_RUN_DIR} --width 64 --time 3600 --quiet --out ${demo_climb}
                       DEPENDS gloamreach-solve ${demo_sources}
                       NEEDS tower)
endif()

# The hand-written climb (the route the tests walk), played by the real game through the route
# walker and shipped as the game's recording of it. With the solver's climb, it is what the hint
# answers from at once: a game that follows either one is told its next thing without a search.
if(TARGET walker)
  set(demo_route ${GLOAMREACH_RUN_DIR}/demo/route.rec)
  set(route_plan ${PROJECT_SOURCE_DIR}/tests/tower/climb.plan)
  gloam_demo_recording(demo_route OUTPUT ${demo_route}
                       COMMENT "Walking the hand-written climb for ${demo_route}"
                       COMMAND walker ${GLOAMREACH_RUN_DIR} ${route_plan} ${PROJECT_BINARY_DIR}/demo-route.route ${demo_route}
                               > ${PROJECT_BINARY_DIR}/demo-route.log
                       DEPENDS walker ${route_plan} ${demo_sources}
                       NEEDS tower art)
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(TARGET gloamreach)
  install(TARGETS gloamreach RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/gloamreach)
endif()
if(TARGET gloamreach-solve)
  install(TARGETS gloamreach-solve RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(PROGRAMS ${pkg_out}/gloamreach DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${GLOAMREACH_RUN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gloamreach)
install(FILES ${pkg_out}/${GLOAMREACH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_out}/${GLOAMREACH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${GLOAMREACH_ICON_SIZES})
  install(FILES ${GLOAMREACH_RUN_DIR}/icon/gloamreach-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME gloamreach.png)
endforeach()
install(FILES ${pkg_out}/gloamreach.6 ${pkg_out}/gloamreach-solve.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(GLOAMREACH_INSTALL_DOCS)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/COPYING ${PROJECT_SOURCE_DIR}/COPYING.CC-BY-SA-4.0
                ${PROJECT_SOURCE_DIR}/debian/copyright ${PROJECT_SOURCE_DIR}/debian/changelog
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gloamreach)
endif()
