# Installs the program as a desktop program (menu entry, icon, AppStream metadata) and
# describes the Debian package that `cpack -G DEB` builds from the same install.
include(GNUInstallDirs)

# One id names the desktop entry, the icon and the metadata, so desktops can tie them together.
set(TRELVANE_APP_ID org.ostrevik.Trelvane)
set(TRELVANE_MAINTAINER "Ostrevik <packages@ostrevik.invalid>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")

set(pkg_src ${PROJECT_SOURCE_DIR}/assets/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)

configure_file(${pkg_src}/${TRELVANE_APP_ID}.metainfo.xml.in
  ${pkg_out}/${TRELVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pkg_src}/${TRELVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_src}/${TRELVANE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg_out}/${TRELVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian wants the changelog and the manual page compressed, without a time stamp, and the
# copyright beside the changelog.
foreach(doc changelog trelvane.1)
  configure_file(${pkg_src}/${doc}.in ${pkg_out}/${doc} @ONLY)
  execute_process(COMMAND gzip -9 -n -c ${pkg_out}/${doc}
    OUTPUT_FILE ${pkg_out}/${doc}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${pkg_src}/copyright ${pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${pkg_out}/trelvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trelvane)
set(CPACK_PACKAGE_VENDOR Ostrevik)
set(CPACK_PACKAGE_CONTACT ${TRELVANE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TRELVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "geometry demonstration of parallel lines and proportional segments
Trelvane shows the theorem on parallel lines and proportional segments for
school mathematics: three horizontal parallel lines p, q and r are cut by two
slanted lines, and the crossing points A, B, C and A', B', C' follow at once
while the lines are dragged with the mouse.

Freehand pens, an eraser, straight lines and a grid annotate the same canvas,
and the window can be printed with the user's name. All texts of the window
are Japanese.")
# The Qt libraries come from the binary's own links; the fonts and the X11 platform plugin
# are loaded at run time, so no link shows them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
