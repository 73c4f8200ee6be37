# The translation template translations/plugdex.ts, regenerated from the
# windows' tr() texts by `cmake --build <dir> --target plugdex_lupdate`. Not
# part of the default build: it rewrites a committed file.
# Debian's qt6-l10n-tools ships lupdate without its CMake package, so the
# program is called directly; Qt 6's own folder comes first, as the lupdate
# on PATH may be Qt 5's.
find_program(PLUGDEX_LUPDATE NAMES lupdate
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin)
if(PLUGDEX_LUPDATE)
  add_custom_target(plugdex_lupdate
    COMMAND ${PLUGDEX_LUPDATE} -silent -locations relative -no-obsolete -extensions cpp,h
            viewer setup ui -ts translations/plugdex.ts
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "Updating translations/plugdex.ts"
    VERBATIM)
endif()
