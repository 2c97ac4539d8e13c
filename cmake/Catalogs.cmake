# The program's words: one gettext catalogue per language, po/<code>.po (the message ids are
# stable names, English is en.po). msgfmt checks and compiles each into <mo_dir>/<code>.mo, the
# files the game ships in its lang/ folder, and the same catalogues are compiled into the game
# (out_cpp) so that it speaks even where that folder is missing.
find_program(GLOAMREACH_MSGFMT msgfmt)
if(NOT GLOAMREACH_MSGFMT)
  message(FATAL_ERROR "msgfmt (Debian package gettext) compiles the game's catalogues: run scripts/deps.sh")
endif()
set(GLOAMREACH_CATALOGS_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

function(gloam_catalogs po_dir mo_dir out_cpp)
  file(GLOB po_files CONFIGURE_DEPENDS ${po_dir}/*.po)
  set(mos)
  foreach(po ${po_files})
    get_filename_component(code ${po} NAME_WE)
    set(mo ${mo_dir}/${code}.mo)
    add_custom_command(OUTPUT ${mo}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${mo_dir}
                       COMMAND ${GLOAMREACH_MSGFMT} --check --output-file=${mo} ${po}
                       DEPENDS ${po}
                       COMMENT "Compiling the catalogue ${code}.po"
                       VERBATIM)
    list(APPEND mos ${mo})
  endforeach()
  string(REPLACE ";" "|" mo_list "${mos}")
  add_custom_command(OUTPUT ${out_cpp}
                     COMMAND ${CMAKE_COMMAND} -DOUT=${out_cpp} -DMOS=${mo_list}
                             -P ${GLOAMREACH_CATALOGS_CMAKE_DIR}/EmbedCatalogs.cmake
                     DEPENDS ${mos} ${GLOAMREACH_CATALOGS_CMAKE_DIR}/EmbedCatalogs.cmake
                     COMMENT "Compiling the catalogues into the game"
                     VERBATIM)
endfunction()
