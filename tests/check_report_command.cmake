# The report's command line: a report from a folder of logs, its path printed
# alone on standard output; report options without --report refused.
#   cmake -DGAME=... -DLOGS=... -DOUT=... -P check_report_command.cmake
file(REMOVE "${OUT}")
execute_process(COMMAND "${GAME}" --report --logs "${LOGS}" --report-out "${OUT}" --no-open
                RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "--report failed (${result}): ${errors}")
endif()
string(STRIP "${printed}" printed)
if(NOT printed STREQUAL "${OUT}" OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "--report printed '${printed}', expected '${OUT}' and the file there")
endif()
file(REMOVE "${OUT}")
foreach(args "--no-open" "--report;--report-out" "--logs;${LOGS}")
  execute_process(COMMAND "${GAME}" ${args} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 2)
    message(FATAL_ERROR "'${args}' gave ${result}, expected 2 (a usage error)")
  endif()
endforeach()
