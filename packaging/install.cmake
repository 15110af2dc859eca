# Installing the game (cmake --install BUILD [--prefix DIR]) and packing it for Debian
# (cpack -G DEB in the build folder, or the "package" target). Included from the top level.
#
#   bin/quillmoor, bin/quillmoor-view
#   share/quillmoor/content/                 the prepared content, found from bin/ by the programs
#   share/applications/<id>.desktop          the menu entry
#   share/metainfo/<id>.metainfo.xml         the software-centre description and content rating
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.{svg,png}
#   share/man/man6/quillmoor.6.gz
#   share/doc/quillmoor/{README.md,copyright}

set(QM_APP_ID net.tarnworks.Quillmoor)
set(QM_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

find_program(QM_RSVG rsvg-convert REQUIRED)
find_program(QM_GZIP gzip REQUIRED)

# The icon at the usual theme sizes, drawn from the one SVG.
set(QM_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(QM_ICON_SVG ${QM_PACKAGING}/icons/${QM_APP_ID}.svg)
set(QM_ICON_PNGS)
foreach(size ${QM_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${QM_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${QM_RSVG} -w ${size} -h ${size} -o ${png} ${QM_ICON_SVG}
    DEPENDS ${QM_ICON_SVG}
    VERBATIM)
  list(APPEND QM_ICON_PNGS ${png})
endforeach()

# Man pages are installed compressed, as Debian keeps them; -n leaves no time stamp in.
set(QM_MAN_GZ ${CMAKE_BINARY_DIR}/man/quillmoor.6.gz)
add_custom_command(OUTPUT ${QM_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND ${QM_GZIP} -9nc ${QM_PACKAGING}/quillmoor.6 > ${QM_MAN_GZ}
  DEPENDS ${QM_PACKAGING}/quillmoor.6
  VERBATIM)
add_custom_target(desktop_files ALL DEPENDS ${QM_ICON_PNGS} ${QM_MAN_GZ})

install(TARGETS quillmoor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET quillmoor-view)
  install(TARGETS quillmoor-view RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${QM_CONTENT_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillmoor/content
  PATTERN ".content-build.json" EXCLUDE)
install(FILES ${QM_PACKAGING}/${QM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QM_PACKAGING}/${QM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size ${QM_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${QM_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${QM_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${QM_PACKAGING}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmoor)

# The Debian package. Its library dependencies are read from the programs by dpkg-shlibdeps;
# SDL loads OpenGL (Mesa, for headless drawing without a GPU) and the browser opener at run
# time, so those are recommended by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarnworks)
set(CPACK_PACKAGE_CONTACT "Tarnworks <games@tarnworks.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's game: run a fashion business in ten mini-games")
set(CPACK_PACKAGE_DESCRIPTION
  "A casual game for children: set up and run a fashion business through ten short\n"
  "mini-game levels (planning, building the shop, a spa, make-up, dressing up, a concert),\n"
  "played with the mouse or a touch screen.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0, xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
