# The browser build's static folder, installed with --component web --prefix
# DIR (tools/build/web_build.sh adds the service worker, which lists what is there).
# The files made for it come from the target web_files, built first.
set(web ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/web)
set(report ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/report)
set(made ${TAMSEL_STAGE_FILES}/web)

install(TARGETS tamsel_54 RUNTIME DESTINATION . COMPONENT web EXCLUDE_FROM_ALL)
install(FILES
  $<TARGET_FILE_DIR:tamsel_54>/tamsel_54.wasm
  ${web}/index.html ${web}/kelto_page.css ${web}/kelto_records.js ${web}/kelto_progress.js
  # The page's modules (kelto_page.js wires the others; index.html preloads
  # them).
  ${web}/kelto_page.js ${web}/kelto_store.js ${web}/kelto_view.js ${web}/kelto_dialogs.js
  ${web}/kelto_actions.js ${web}/kelto_layout.js ${web}/kelto_logs.js ${web}/kelto_loader.js
  ${web}/kelto_settings.js ${web}/kelto_plan.js ${web}/kelto_errands.js ${web}/kelto_speech.js
  ${web}/manifest.webmanifest ${web}/icon.svg
  # The game's facts (log names and columns, canvas size, version), printed by
  # the build from the game's C++ for the page's and the report's scripts.
  ${CMAKE_BINARY_DIR}/kelto_facts.js
  # The progress report ("기록 보기"): the desktop report's page with its parts
  # as files beside it, reading the logs from the page's storage.
  ${made}/report.html ${report}/report.js ${report}/report.css
  ${TAMSEL_UPLOT_DIR}/uPlot.iife.min.js ${TAMSEL_UPLOT_DIR}/uPlot.min.css
  # The font, the research notes as they are and as a readable page, the app
  # icons from our own artwork.
  ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/assets/builtin/TamselGothic-Bold.ttf ${TAMSEL_FONT_LICENSE}
  ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/RESEARCH_BASIS.md ${made}/research.html
  ${made}/icon-192.png ${made}/icon-512.png
  DESTINATION . COMPONENT web EXCLUDE_FROM_ALL)
install(FILES ${TAMSEL_UPLOT_DIR}/LICENSE DESTINATION . RENAME LICENSE-uPlot.txt
        COMPONENT web EXCLUDE_FROM_ALL)

add_custom_command(
  OUTPUT ${made}/report.html
  COMMAND ${CMAKE_COMMAND} -DINPUT=${report}/report.html.in -DOUTPUT=${made}/report.html
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_report_page.cmake
  DEPENDS ${report}/report.html.in ${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_report_page.cmake
  COMMENT "Writing the browser's report page"
  VERBATIM)
add_custom_command(
  OUTPUT ${made}/research.html
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/build/markdown_page.py
          ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/RESEARCH_BASIS.md ${made}/research.html
          "솔가람 참고 연구 안내"
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tamsel_54/RESEARCH_BASIS.md
          ${CMAKE_CURRENT_SOURCE_DIR}/tools/build/markdown_page.py
  COMMENT "Writing research.html"
  VERBATIM)
set(icons "")
foreach(size 192 512)
  add_custom_command(
    OUTPUT ${made}/icon-${size}.png
    # The folder may not be there yet: nothing else made for it need run first.
    COMMAND ${CMAKE_COMMAND} -E make_directory ${made}
    COMMAND rsvg-convert -w ${size} -h ${size} ${web}/icon.svg -o ${made}/icon-${size}.png
    DEPENDS ${web}/icon.svg
    VERBATIM)
  list(APPEND icons ${made}/icon-${size}.png)
endforeach()
add_custom_target(web_files DEPENDS ${made}/report.html ${made}/research.html ${icons})
add_dependencies(web_files tamsel_54 kelto_facts_js)
