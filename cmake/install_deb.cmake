# The Debian package's tree, installed with --component deb --prefix ROOT
# (tools/package/make_deb.sh adds the package's metadata). The files made for it (the
# icons, the manual page, copyright and changelog) come from the target
# deb_files, which make_deb.sh builds first.
set(lib usr/lib/tamsel_54)
set(made ${TAMSEL_STAGE_FILES}/deb)
tamsel_install_program(deb ${lib} EXCLUDE_FROM_ALL)
# The installed-copy marker: the session logs go to the player's data folder.
file(WRITE ${made}/tamsel_54.installed
     "Installed by the Debian package: session logs are kept in ~/.local/share/tamsel_54/session_logs.\n")
install(FILES ${made}/tamsel_54.installed DESTINATION ${lib} COMPONENT deb EXCLUDE_FROM_ALL)
# The launcher on the PATH.
install(CODE "
  set(games \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/games\")
  file(MAKE_DIRECTORY \"\${games}\")
  file(CREATE_LINK ../lib/tamsel_54/tamsel_54 \"\${games}/tamsel_54\" SYMBOLIC)"
  COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES tools/package/linux/tamsel_54.desktop DESTINATION usr/share/applications
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${made}/tamsel_54.6.gz DESTINATION usr/share/man/man6 COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${made}/copyright ${made}/changelog.gz DESTINATION usr/share/doc/tamsel-54
        COMPONENT deb EXCLUDE_FROM_ALL)

set(icons ${CMAKE_BINARY_DIR}/icons)
set(icon_files "")
foreach(size 16 24 32 48 64 128 256 512)
  list(APPEND icon_files ${icons}/icon-${size}.png)
  install(FILES ${icons}/icon-${size}.png DESTINATION usr/share/icons/hicolor/${size}x${size}/apps
          RENAME tamsel_54.png COMPONENT deb EXCLUDE_FROM_ALL)
endforeach()
install(FILES tamsel_54/web/icon.svg DESTINATION usr/share/icons/hicolor/scalable/apps
        RENAME tamsel_54.svg COMPONENT deb EXCLUDE_FROM_ALL)

add_custom_command(
  OUTPUT ${icon_files}
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tools/build/make_icons.sh ${icons}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/web/icon.svg ${CMAKE_CURRENT_SOURCE_DIR}/tools/build/make_icons.sh
  COMMENT "Exporting the icons"
  VERBATIM)
# Remade each time: the changelog is dated by the last commit.
add_custom_target(deb_files
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DOUT=${made}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/deb_docs.cmake
  DEPENDS ${icon_files}
  VERBATIM)
