# The Debian package (cpack -G DEB): both programs with their desktop files,
# built by scripts/package-deb.sh.
set(PLUGDEX_MAINTAINER "Plugdex maintainers <maintainers@users.noreply.c-seed-611e0d89.example>")

# Debian keeps them in a folder named after the package, not the project.
set(plugdex_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/plugdex)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${plugdex_doc})
plugdex_install_gzipped(${PROJECT_SOURCE_DIR}/packaging/changelog ${plugdex_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME plugdex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PLUGDEX_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalog of Tektronix 7000 plug-in modules and their prices")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PLUGDEX_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# CPack puts the summary first and indents these lines as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Plugdex shows a catalog folder of oscilloscope plug-in modules: every
module with its picture, description and vendor offers, and an overview
of the lowest and highest offer of each. Descriptions and offers are
edited in the window and written back when it closes.

pdInstall makes .Tek component lists open in Plugdex and puts launchers
for catalogs on the desktop or in the applications menu.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries name no window-system plugin, yet without one no window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_STRIP_FILES ON)
# Not the builder's umask: Debian wants 0755 folders.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
