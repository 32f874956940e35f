# What each distribution holds. `cmake --install` into a staging folder is the
# one description of every package; the packaging scripts only wrap what it
# stages (an archive, dpkg-deb's metadata, NSIS, the service worker's list).
#
#   component game    (the default install) the program with assets/ beside it,
#                     the research notes and the charting library's licence;
#                     on Windows also the font's licence and README.txt: the
#                     Windows folder and zip (tools/build/windows_build.sh)
#   component setup   on Windows, what the setup program adds to that folder:
#                     the installed-copy marker (tools/package/make_installer.sh)
#   component deb     on Linux, the Debian package's tree from usr/ down
#                     (tools/package/make_deb.sh; build the target deb_files first)
#   component web     in the browser build, the static web folder
#                     (tools/build/web_build.sh; build the target web_files first)
#
# Only `game` is installed without --component.

# The program as an installed copy finds it: assets/ and the research notes the
# guide points to beside the executable.
function(tamsel_install_program component destination)
  install(TARGETS tamsel_54 RUNTIME DESTINATION ${destination} COMPONENT ${component} ${ARGN})
  install(DIRECTORY tamsel_54/assets/ DESTINATION ${destination}/assets COMPONENT ${component}
          ${ARGN})
  install(FILES tamsel_54/RESEARCH_BASIS.md DESTINATION ${destination} COMPONENT ${component}
          ${ARGN})
endfunction()

set(TAMSEL_UPLOT_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/report/vendor/uplot)
set(TAMSEL_FONT_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/assets/builtin/LICENSE-NanumGothic.txt)
set(TAMSEL_STAGE_FILES ${CMAKE_BINARY_DIR}/stage_files)

if(NOT EMSCRIPTEN)
  tamsel_install_program(game .)
  # The progress report's charting library is compiled in; its licence travels.
  install(FILES ${TAMSEL_UPLOT_DIR}/LICENSE DESTINATION . RENAME LICENSE-uPlot.txt COMPONENT game)
endif()

if(WIN32)
  # Notepad reads UTF-8 most surely with a byte order mark and CRLF line ends.
  set(readme ${CMAKE_CURRENT_SOURCE_DIR}/tools/package/windows/README.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  file(READ ${readme} text)
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${TAMSEL_STAGE_FILES}/README.txt "${bom}${text}")
  install(FILES ${TAMSEL_STAGE_FILES}/README.txt ${TAMSEL_FONT_LICENSE} DESTINATION .
          COMPONENT game)

  file(WRITE ${TAMSEL_STAGE_FILES}/setup/tamsel_54.installed
       "Installed by the setup program: session logs are kept in %APPDATA%\\tamsel_54\\session_logs.\r\n")
  install(FILES ${TAMSEL_STAGE_FILES}/setup/tamsel_54.installed DESTINATION .
          COMPONENT setup EXCLUDE_FROM_ALL)
endif()

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT EMSCRIPTEN)
  include(cmake/install_deb.cmake)
endif()

if(EMSCRIPTEN)
  include(cmake/install_web.cmake)
endif()
