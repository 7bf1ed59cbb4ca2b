# SPDX-License-Identifier: GPL-3.0-or-later
# Installing and packaging: `cmake --install` (with --prefix and DESTDIR) lays out the
# program as a desktop program; `cpack -G DEB` makes a Debian package of that layout.
include(GNUInstallDirs)

set(VANTORI_APP_ID org.vantori.Vantori)
set(VANTORI_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/vantori)
# The program finds its data relative to itself, so any --prefix works.
file(RELATIVE_PATH VANTORI_DATA_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${VANTORI_DATA_INSTALL_DIR})
target_compile_definitions(vantori PRIVATE VANTORI_DATA_FROM_BIN="${VANTORI_DATA_FROM_BIN}"
                           VANTORI_VERSION="${PROJECT_VERSION}")

install(TARGETS vantori RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Everything under data/ but the pictures compiled into the program.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${VANTORI_DATA_INSTALL_DIR}
        PATTERN icons EXCLUDE)

set(pkg ${CMAKE_CURRENT_LIST_DIR})
set(out ${CMAKE_BINARY_DIR}/packaging)
install(FILES ${pkg}/${VANTORI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/${VANTORI_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${VANTORI_APP_ID}.xml)
configure_file(${pkg}/${VANTORI_APP_ID}.metainfo.xml ${out}/${VANTORI_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out}/${VANTORI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(${pkg}/vantori.1 ${out}/vantori.1 @ONLY)
add_custom_command(OUTPUT ${out}/vantori.1.gz
                   COMMAND gzip -9nkf ${out}/vantori.1
                   DEPENDS ${out}/vantori.1 VERBATIM)

# The icon: the SVG itself and the bitmap sizes of the hicolor theme.
set(VANTORI_ICON_SVG ${CMAKE_SOURCE_DIR}/data/icons/app.svg)
install(FILES ${VANTORI_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VANTORI_APP_ID}.svg)
add_executable(vantori_iconpng ${pkg}/iconpng.cpp)
target_link_libraries(vantori_iconpng PRIVATE Qt6::Gui Qt6::Svg)
set_target_properties(vantori_iconpng PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out})
set(VANTORI_ICON_PNGS)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${out}/icons/${size}/${VANTORI_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}
                     COMMAND vantori_iconpng ${VANTORI_ICON_SVG} ${size} ${png}
                     DEPENDS vantori_iconpng ${VANTORI_ICON_SVG} VERBATIM)
  list(APPEND VANTORI_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(vantori_desktopfiles ALL DEPENDS ${VANTORI_ICON_PNGS} ${out}/vantori.1.gz)
install(FILES ${out}/vantori.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# What Debian's checker looks for in every package: the licence, the changelog, overrides.
add_custom_command(OUTPUT ${out}/changelog.gz
                   COMMAND gzip -9nc ${pkg}/changelog.Debian > ${out}/changelog.gz
                   DEPENDS ${pkg}/changelog.Debian VERBATIM)
add_custom_target(vantori_changelog ALL DEPENDS ${out}/changelog.gz)
install(FILES ${pkg}/copyright ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantori)
install(FILES ${pkg}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME vantori)
# Bind every symbol at start, so the relocation table can be read-only all the way.
target_link_options(vantori PRIVATE -Wl,-z,relro,-z,now)

# The Debian package: its dependencies come from the libraries the program links, plus
# the Qt plugins it loads at run time, which no linker sees.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantori)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Vantori Developers <developers@vantori.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vantori.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep stock portfolios and value them at current prices")
set(CPACK_PACKAGE_DESCRIPTION "Vantori keeps stock, ETF and mutual-fund portfolios as plain text stock lists,
fetches current prices from a web quote page, values every holding with gain
and loss colours, averages costs, draws charts and prints reports.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcsv3 and libqt6keychain1 are found by the library scan too; named here so the package
# says it needs them. The SQLite driver of Qt SQL is a plugin, loaded at run time, which the
# library scan cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libcsv3, libqt6keychain1, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
