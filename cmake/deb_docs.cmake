# The Debian package's documents, for the install rules of cmake/install_deb.cmake:
#   cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P deb_docs.cmake
# writes OUT/copyright, OUT/changelog.gz and OUT/tamsel_54.6.gz.
file(MAKE_DIRECTORY ${OUT})

file(READ ${SOURCE_DIR}/tamsel_54/assets/builtin/LICENSE-NanumGothic.txt font_licence)
file(READ ${SOURCE_DIR}/tamsel_54/report/vendor/uplot/LICENSE chart_licence)
file(WRITE ${OUT}/copyright "솔가람 (tamsel_54), a reminder-memory training game for older adults.

Copyright: the 솔가람 developers.

The built-in font, /usr/lib/tamsel_54/assets/builtin/TamselGothic-Bold.ttf,
is under the SIL Open Font License 1.1; its notice follows in full.

${font_licence}
The progress report (tamsel_54 --report) carries the charting library uPlot,
compiled into the program, under the MIT licence; its notice follows.

${chart_licence}")

# A native package's changelog, one entry for this version, dated by the last
# commit so that the same sources give the same package.
execute_process(COMMAND git log -1 --format=%cD WORKING_DIRECTORY ${SOURCE_DIR}
                OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_result)
if(NOT git_result EQUAL 0 OR date STREQUAL "")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
file(WRITE ${OUT}/changelog "tamsel-54 (${VERSION}) stable; urgency=medium

  * Release ${VERSION}: the game with its menu entry, icon and launcher.

 -- 솔가람 developers <tamsel54@example.org>  ${date}
")

# gzip -n: no name or time inside, so the same input gives the same bytes.
foreach(pair "${OUT}/changelog|${OUT}/changelog.gz" "${SOURCE_DIR}/tools/package/linux/tamsel_54.6|${OUT}/tamsel_54.6.gz")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 output)
  execute_process(COMMAND gzip -9n INPUT_FILE ${input} OUTPUT_FILE ${output} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${input}: ${result}")
  endif()
endforeach()
