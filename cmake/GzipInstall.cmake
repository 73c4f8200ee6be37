# Files that Debian keeps compressed (manual pages, changelogs), installed as
# <name>.gz. gzip -n leaves out the name and time, so a rebuild gives the same
# bytes.
find_program(PLUGDEX_GZIP gzip REQUIRED)

function(plugdex_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${PLUGDEX_GZIP} -9 -n -c ${source} > ${compressed}
    DEPENDS ${source}
    COMMENT "Compressing ${name}")
  string(MAKE_C_IDENTIFIER "plugdex_gzip_${name}" target)
  add_custom_target(${target} ALL DEPENDS ${compressed})
  install(FILES ${compressed} DESTINATION ${destination})
endfunction()
