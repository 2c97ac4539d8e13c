# Installing and packaging.
#
# The installation is relocatable: the start command finds the program and the data through paths
# relative to its own folder, so any --prefix and any DESTDIR work. `cpack -G DEB` (or
# scripts/package.sh) builds the Debian package: the start command in /usr/games, the data under
# /usr/share/gloamreach, the desktop entry, icons, AppStream metadata and the manual page.

set(GLOAMREACH_APP_ID io.gloamreach.Gloamreach)
set(GLOAMREACH_HOMEPAGE "https://gloamreach.example" CACHE STRING "The game's web page; screenshots are published below it")
set(GLOAMREACH_MAINTAINER "Gloamreach developers <maintainers@users.noreply.c-seed-291dc4e6.example>")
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

# The texts that are filled in with the version, and the compressed documents Debian expects.
configure_file(${pkg_src}/${GLOAMREACH_APP_ID}.metainfo.xml.in ${pkg_out}/${GLOAMREACH_APP_ID}.metainfo.xml @ONLY)
set(GLOAMREACH_VERSION ${PROJECT_VERSION})
configure_file(${pkg_src}/gloamreach.6 ${pkg_out}/gloamreach.6 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${pkg_out}/gloamreach.6.gz ${pkg_out}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nf -k ${pkg_out}/gloamreach.6
                   COMMAND ${GZIP_PROGRAM} -9n -c ${pkg_src}/changelog > ${pkg_out}/changelog.gz
                   DEPENDS ${pkg_out}/gloamreach.6 ${pkg_src}/changelog
                   COMMENT "Compressing the manual page and the changelog")
add_custom_target(packaging_docs ALL DEPENDS ${pkg_out}/gloamreach.6.gz ${pkg_out}/changelog.gz)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(TARGET gloamreach)
  install(TARGETS gloamreach RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/gloamreach)
endif()
install(PROGRAMS ${pkg_out}/gloamreach DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${GLOAMREACH_RUN_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/gloamreach)
install(FILES ${pkg_src}/${GLOAMREACH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_out}/${GLOAMREACH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${GLOAMREACH_ICON_SIZES})
  install(FILES ${GLOAMREACH_RUN_DIR}/icon/gloamreach-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME gloamreach.png)
endforeach()
install(FILES ${pkg_out}/gloamreach.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg_src}/copyright ${pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/gloamreach)
install(FILES ${pkg_src}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME gloamreach)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gloamreach)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Gloamreach developers")
set(CPACK_PACKAGE_CONTACT "${GLOAMREACH_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-based role-playing game in a tower at dusk")
# The long description, wrapped for dpkg's and apt's displays.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Hana, a reaper with a scythe, climbs a tower of 32 floors. Walking into a"
       "cell is the whole of play: walls stop her, monsters are fought by a fixed"
       "damage formula, keys open the doors of their colour, and a soul merchant"
       "trades souls for strength. The story is told in English or Simplified"
       "Chinese."
       "The game starts from the desktop menu, or from a terminal with a launcher"
       "for its settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GLOAMREACH_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Chinese text needs a font with its glyphs; the shared libraries come from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian keeps games' start commands in /usr/games; the relative paths in the start command hold
# there just as in /usr/bin, so the package moves it after staging.
if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.19)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb-games-dir.cmake)
endif()
set(CPACK_GLOAMREACH_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)
