# Installing the game (cmake --install BUILD [--prefix DIR]) and packing it for Debian
# (cpack -G DEB in the build folder, or the "package" target). Included from the top level.
#
#   games/quillmoor, games/quillmoor-view    (QM_INSTALL_GAMESDIR)
#   share/quillmoor/content/                 the prepared content, found from games/ by the programs
#   share/applications/<id>.desktop          the menu entry
#   share/metainfo/<id>.metainfo.xml         the software-centre description and content rating
#   share/icons/hicolor/{scalable,NxN}/apps/<id>.{svg,png}
#   share/man/man6/{quillmoor,quillmoor-view}.6.gz
#   share/doc/quillmoor/{README.md,copyright,changelog.gz}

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

# Man pages and the changelog are installed compressed, as Debian keeps them; -n leaves no time
# stamp in.
set(QM_MAN_GZ)
foreach(page quillmoor quillmoor-view)
  set(gz ${CMAKE_BINARY_DIR}/man/${page}.6.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${QM_GZIP} -9nc ${QM_PACKAGING}/${page}.6 > ${gz}
    DEPENDS ${QM_PACKAGING}/${page}.6
    VERBATIM)
  list(APPEND QM_MAN_GZ ${gz})
endforeach()

# The package's copyright file carries the two licence texts; its changelog is CHANGELOG.md in
# Debian's format (a native package's changelog.gz), and the build fails when CHANGELOG.md's
# newest release is not the project's version.
set(QM_PACKAGE_CONTACT "Tarnworks <games@tarnworks.invalid>")
set(QM_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(QM_DOCS_PY ${QM_PACKAGING}/package_docs.py)
add_custom_command(OUTPUT ${QM_DOC_DIR}/copyright
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_DOC_DIR}
  COMMAND Python3::Interpreter ${QM_DOCS_PY} copyright ${QM_PACKAGING}/copyright
          ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/content/LICENSE ${QM_DOC_DIR}/copyright
  DEPENDS ${QM_DOCS_PY} ${QM_PACKAGING}/copyright ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/content/LICENSE
  VERBATIM)
add_custom_command(OUTPUT ${QM_DOC_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_DOC_DIR}
  COMMAND Python3::Interpreter ${QM_DOCS_PY} changelog ${CMAKE_SOURCE_DIR}/CHANGELOG.md
          ${PROJECT_VERSION} ${QM_PACKAGE_CONTACT} ${QM_DOC_DIR}/changelog
  COMMAND ${QM_GZIP} -9nf ${QM_DOC_DIR}/changelog
  DEPENDS ${QM_DOCS_PY} ${CMAKE_SOURCE_DIR}/CHANGELOG.md
  VERBATIM)
add_custom_target(desktop_files ALL
  DEPENDS ${QM_ICON_PNGS} ${QM_MAN_GZ} ${QM_DOC_DIR}/copyright ${QM_DOC_DIR}/changelog.gz)

install(TARGETS quillmoor RUNTIME DESTINATION ${QM_INSTALL_GAMESDIR})
if(TARGET quillmoor-view)
  install(TARGETS quillmoor-view RUNTIME DESTINATION ${QM_INSTALL_GAMESDIR})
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
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${QM_DOC_DIR}/copyright ${QM_DOC_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillmoor)

# The Debian package. Its library dependencies are read from the programs by dpkg-shlibdeps;
# SDL loads OpenGL (Mesa, for headless drawing without a GPU) and the browser opener at run
# time, so those are recommended by name.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tarnworks)
set(CPACK_PACKAGE_CONTACT ${QM_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "children's game: run a fashion business in ten mini-games")
# Lines of the extended description stay within 80 characters (Debian's limit).
set(CPACK_PACKAGE_DESCRIPTION
  "A casual game for children: set up and run a fashion business through ten\n"
  "short mini-game levels (planning, building the shop, a spa, make-up, dressing\n"
  "up, a concert), played with the mouse or a touch screen.")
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
