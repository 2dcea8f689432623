# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the program as a desktop program (menu entry, icon, AppStream metadata) and
# describes the Debian package that `cpack -G DEB` builds from the same install.
include(GNUInstallDirs)

# One id names the desktop entry, the icon and the metadata, so desktops can tie them together.
set(TRELVANE_APP_ID org.ostrevik.Trelvane)
set(TRELVANE_MAINTAINER "Ostrevik <packages@ostrevik.invalid>" CACHE STRING
  "Maintainer of the Debian package, as \"Name <address>\"")

# The package's binary is built as Debian builds its own: with the flags dpkg-buildflags gives,
# all hardening included (fortified functions, stack protector, read-only relocations bound at
# start). A build for the tests leaves it off and keeps its own flags on the same code.
option(TRELVANE_DEB_BUILDFLAGS
  "Build every target with Debian's dpkg-buildflags (hardening=+all), as for the package" OFF)
if(TRELVANE_DEB_BUILDFLAGS)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED DOC "dpkg-buildflags, from Debian's dpkg-dev")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    # From the source folder, so that its -ffile-prefix-map takes the source's path out of the
    # binary.
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(deb_${kind} UNIX_COMMAND "${flags}")
    string(APPEND deb_shown " ${flags}")
  endforeach()
  message(STATUS "Debian build flags:${deb_shown}")
  # The targets exist already, in several folders: each one that compiles gets the flags.
  function(trelvane_targets_below dir out)
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
      trelvane_targets_below(${sub} below)
      list(APPEND here ${below})
    endforeach()
    set(${out} ${here} PARENT_SCOPE)
  endfunction()
  trelvane_targets_below(${PROJECT_SOURCE_DIR} all_targets)
  foreach(t ${all_targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${t} PRIVATE ${deb_CPPFLAGS} ${deb_CXXFLAGS})
      target_link_options(${t} PRIVATE ${deb_LDFLAGS})
    endif()
  endforeach()
endif()

set(pkg_src ${PROJECT_SOURCE_DIR}/assets/packaging)
set(pkg_out ${PROJECT_BINARY_DIR}/packaging)

configure_file(${pkg_src}/${TRELVANE_APP_ID}.metainfo.xml.in
  ${pkg_out}/${TRELVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${pkg_src}/${TRELVANE_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg_src}/${TRELVANE_APP_ID}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${pkg_src}/${TRELVANE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg_out}/${TRELVANE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Docks, menus and the window lists of older desktops look for bitmaps at fixed sizes; they are
# drawn from the one SVG while building, so they never drift from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED DOC "rsvg-convert, from Debian's librsvg2-bin")
set(TRELVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size ${TRELVANE_ICON_SIZES})
  set(png ${pkg_out}/icons/${size}x${size}/${TRELVANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg_out}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${pkg_src}/${TRELVANE_APP_ID}.svg
    DEPENDS ${pkg_src}/${TRELVANE_APP_ID}.svg
    COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${icon_pngs})

# Debian wants the changelog and the manual page compressed, without a time stamp, and the
# copyright beside the changelog.
foreach(doc changelog trelvane.1)
  configure_file(${pkg_src}/${doc}.in ${pkg_out}/${doc} @ONLY)
  execute_process(COMMAND gzip -9 -n -c ${pkg_out}/${doc}
    OUTPUT_FILE ${pkg_out}/${doc}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${pkg_src}/copyright ${pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${pkg_out}/trelvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The same manual in Japanese, where man looks for it under a Japanese locale.
configure_file(${pkg_src}/trelvane.ja.1.in ${pkg_out}/ja/trelvane.1 @ONLY)
execute_process(COMMAND gzip -9 -n -c ${pkg_out}/ja/trelvane.1
  OUTPUT_FILE ${pkg_out}/ja/trelvane.1.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${pkg_out}/ja/trelvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)

# The teachers' guide: one page and the pictures it shows, read offline in a browser.
set(guide_src ${PROJECT_SOURCE_DIR}/docs/guide)
file(GLOB guide_pictures CONFIGURE_DEPENDS ${guide_src}/images/*.png)
install(FILES ${guide_src}/index.html DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide)
install(FILES ${guide_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/guide/images)
# Registered with doc-base, so that documentation browsers list it.
configure_file(${pkg_src}/trelvane.doc-base.in ${pkg_out}/trelvane @ONLY)
install(FILES ${pkg_out}/trelvane DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base)

# A stripped install (CPack's) also drops the sections strip leaves and Debian's own strip
# removes: the compilers' notes in .comment and .note.
find_program(TRELVANE_OBJCOPY NAMES ${CMAKE_OBJCOPY} objcopy DOC "objcopy, from binutils")
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${TRELVANE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:trelvane>\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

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
# The Qt libraries come from the binary's own links; libcups (loaded when printing first needs
# it), the fonts, the X11 platform plugin and Qt's Japanese translations are loaded at run time,
# so no link shows them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Either the IPA fonts or Noto CJK: the window asks for IPA's faces first and takes Noto's where
# they are not installed, so a school's image with only one of the two needs nothing more.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libcups2, fonts-ipafont-gothic | fonts-noto-cjk, fonts-ipafont-mincho | fonts-noto-cjk, qt6-qpa-plugins, qt6-translations-l10n")
# Qt's Wayland platform plugin: without it the window runs through XWayland on a Wayland desktop.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-wayland)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
