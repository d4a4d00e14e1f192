# Installing the game (`cmake --install build`) and its Debian package (`cpack` in build/):
# the program in bin/, its assets and version file in share/quayside/, a desktop entry, icons and
# AppStream metadata where desktops look for them. Nothing else of the tree (tests, benchmarks,
# the backend and its node_modules) has an install rule, so none of it reaches a package.
include(GNUInstallDirs)

# One id for the desktop entry, its icon and the AppStream component.
set(QS_APP_ID "io.github.quayside.Quayside" CACHE STRING "Desktop entry, icon and AppStream id")
# The day PROJECT_VERSION was released, for the AppStream release list: move it with the version.
set(QS_RELEASE_DATE "2026-12-24")
set(QS_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/quayside")

# The installed program finds share/quayside/ from its own folder, so the package works under any
# prefix and from a DESTDIR staging folder, and needs no QUAYSIDE_ASSETS.
file(RELATIVE_PATH _qs_data_from_bin "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/quayside")
set_property(SOURCE src/platform/content/install_layout.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS QS_DATA_FROM_PROGRAM_DIR="${_qs_data_from_bin}")

install(TARGETS quayside RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# Only the kinds of file the game loads, so notes and stray files in assets/ stay out.
install(DIRECTORY assets/ DESTINATION "${QS_DATA_INSTALL_DIR}"
  FILES_MATCHING PATTERN "*.json" PATTERN "*.svg" PATTERN "*.wav" PATTERN "*.ogg" PATTERN "*.txt")
install(FILES "${QS_VERSION_FILE}" DESTINATION "${QS_DATA_INSTALL_DIR}")

set(_qs_packaging "${CMAKE_CURRENT_SOURCE_DIR}/packaging")
set(_qs_out "${CMAKE_BINARY_DIR}/packaging")
configure_file("${_qs_packaging}/quayside.desktop.in" "${_qs_out}/${QS_APP_ID}.desktop" @ONLY)
configure_file("${_qs_packaging}/quayside.metainfo.xml.in" "${_qs_out}/${QS_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_qs_out}/${QS_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_qs_out}/${QS_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${_qs_packaging}/icons/quayside.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${QS_APP_ID}.svg")

# PNG icons for the menus and docks that take no SVG, rasterised from the same picture.
set(QS_ICON_SIZES 16 24 32 48 64 128 256)
find_program(QS_RSVG_CONVERT rsvg-convert)
if(QS_RSVG_CONVERT)
  set(_qs_pngs "")
  foreach(size ${QS_ICON_SIZES})
    set(png "${_qs_out}/icons/${size}x${size}/${QS_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${_qs_out}/icons/${size}x${size}"
      COMMAND "${QS_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${_qs_packaging}/icons/quayside.svg"
      DEPENDS "${_qs_packaging}/icons/quayside.svg" VERBATIM)
    list(APPEND _qs_pngs "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
  endforeach()
  add_custom_target(quayside_icons ALL DEPENDS ${_qs_pngs})
else()
  message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): the install carries the SVG icon only")
endif()

# The Debian package: `cpack` in the build folder writes quayside_VERSION-BUILD_ARCH.deb, laid out
# under /usr (the DEB generator's prefix).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quayside)
set(CPACK_PACKAGE_VENDOR "Quayside developers")
set(QS_PACKAGE_CONTACT "Quayside developers <maintainers@quayside.invalid>" CACHE STRING
  "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${QS_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: work the quay crane of a container port")
# The long description under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drive the spreader of a ship-to-shore crane and move containers between a ship
and the trailers on the quay: set each box down gently, keep the ship balanced
and beat the shift clock, or last as long as you can in expert mode. Plays fully
offline; an optional online account keeps world and country score tables.")
set(CPACK_DEBIAN_PACKAGE_RELEASE "${QS_BUILD_NUMBER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries come from dpkg-shlibdeps; the font is looked up through fontconfig at
# run time, so no library names it. Certificates matter only to the online account.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
set(CPACK_STRIP_FILES ON)
# The source package (`cmake --build build --target package_source`) is the tree as committed:
# never a build folder, the git folder or installed npm packages.
set(CPACK_SOURCE_GENERATOR TGZ)
set(_qs_root "^${CMAKE_CURRENT_SOURCE_DIR}")
string(REPLACE "." "\\." _qs_root "${_qs_root}")
set(CPACK_SOURCE_IGNORE_FILES "${_qs_root}/\\.git(/|$)" "${_qs_root}/build[^/]*/" "${_qs_root}/out/"
  "/node_modules/" "${_qs_root}/backend/logs/" "${_qs_root}/backend/\\.install\\.lock$" "\\.tmp$")
include(CPack)
