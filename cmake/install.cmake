# The installed desktop game (docs/desktop.md, "Installing"): `cmake --install` lays it out with
# GNUInstallDirs, and `cpack -G DEB` packs the same files into a .deb.
#   bin/slime
#   share/slime/{scenes,plays,assets}      what the binary reads (app/data_dirs.h)
#   share/applications/ID.desktop, share/metainfo/ID.metainfo.xml
#   share/icons/hicolor/NxN/apps/ID.png and scalable/apps/ID.svg
include(GNUInstallDirs)
set(SLIME_APP_ID com.example.slime)  # the game's package id (platform/services/profile.h)
set(SLIME_DATA_DIR "${CMAKE_INSTALL_DATADIR}/slime")
# The binary finds its data from its own folder, so the prefix can change at install time.
file(RELATIVE_PATH SLIME_DATA_FROM_BIN "/${CMAKE_INSTALL_BINDIR}" "/${SLIME_DATA_DIR}")
target_compile_definitions(runner PRIVATE SLIME_DATA_FROM_BIN="${SLIME_DATA_FROM_BIN}")

# --- icons: the game's own art (the rainbow cup of the menu), rasterised for each hicolor size --
set(SLIME_ICON_ART "${CMAKE_SOURCE_DIR}/assets/sprites/shell_cupRainbow.svg")
set(SLIME_ICON_SIZES 16 24 32 48 64 128 256 512)
set(SLIME_ICON_OUT "${CMAKE_BINARY_DIR}/icons")
set(icon_pngs)
foreach(size ${SLIME_ICON_SIZES})
  set(png "${SLIME_ICON_OUT}/hicolor/${size}x${size}/apps/${SLIME_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${SLIME_ICON_OUT}/hicolor/${size}x${size}/apps"
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o "${png}" "${SLIME_ICON_ART}"
    DEPENDS "${SLIME_ICON_ART}" VERBATIM)
  list(APPEND icon_pngs "${png}")
endforeach()
# The window's own icon (SDL_SetWindowIcon), read from the assets like any picture.
set(SLIME_WINDOW_ICON "${SLIME_ASSET_OUT}/icon.png")
add_custom_command(OUTPUT "${SLIME_WINDOW_ICON}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${SLIME_ASSET_OUT}"
  COMMAND ${RSVG_CONVERT} -w 128 -h 128 -o "${SLIME_WINDOW_ICON}" "${SLIME_ICON_ART}"
  DEPENDS "${SLIME_ICON_ART}" VERBATIM)
add_custom_target(icons ALL DEPENDS ${icon_pngs} "${SLIME_WINDOW_ICON}")
add_dependencies(slime icons)

# --- what is installed ---------------------------------------------------------------------------
install(TARGETS slime RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/scenes/" DESTINATION "${SLIME_DATA_DIR}/scenes")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/plays/" DESTINATION "${SLIME_DATA_DIR}/plays")
install(DIRECTORY "${SLIME_ASSET_OUT}/sprites" "${SLIME_ASSET_OUT}/sounds" DESTINATION "${SLIME_DATA_DIR}/assets")
install(FILES "${SLIME_WINDOW_ICON}" DESTINATION "${SLIME_DATA_DIR}/assets")
if(SLIME_DESKTOP)
  install(DIRECTORY "${SLIME_ASSET_OUT}/sprites-2x" DESTINATION "${SLIME_DATA_DIR}/assets")
endif()
install(DIRECTORY "${SLIME_ICON_OUT}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${SLIME_ICON_ART}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME "${SLIME_APP_ID}.svg")
configure_file("${CMAKE_SOURCE_DIR}/packaging/slime.desktop.in" "${CMAKE_BINARY_DIR}/packaging/${SLIME_APP_ID}.desktop" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/packaging/slime.metainfo.xml.in" "${CMAKE_BINARY_DIR}/packaging/${SLIME_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${SLIME_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/packaging/${SLIME_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# --- the Debian package: `cpack -G DEB` in the build folder --------------------------------------
set(CPACK_PACKAGE_NAME slime)
set(CPACK_PACKAGE_VENDOR "Slime Studio")
set(CPACK_PACKAGE_CONTACT "Slime Studio <games@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "slime-making play game for young children")
set(CPACK_PACKAGE_DESCRIPTION "Pick a bowl and a slime style, make the slime by pouring and stirring, decorate it, knead it and stretch it. Played with one finger or the mouse; made for children aged 4 to 7.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY slime)
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, computed by dpkg-shlibdeps
# What no library link shows: the overlay font and the opener of addresses.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)  # the debug information stays in the build tree
include(CPack)
