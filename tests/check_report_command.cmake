# The report's command line: a report from a folder of logs, its path printed
# alone on standard output; report options without --report refused, a
# --logs folder that does not exist refused without anything made for it,
# and a --report-out that names a log or a folder refused, the log intact.
#   cmake -DGAME=... -DLOGS=... -DOUT=... [-DEMULATOR=...] -P check_report_command.cmake
# EMULATOR runs a cross-built program (Wine for the Windows build).
# Two test runs of one build at once (tools/test/test_windows.sh twice) each write
# into a folder of their own beside OUT.
get_filename_component(out_dir "${OUT}" DIRECTORY)
string(RANDOM LENGTH 10 run)
set(run_dir "${out_dir}/run-${run}")
file(MAKE_DIRECTORY "${run_dir}")
get_filename_component(out_name "${OUT}" NAME)
set(OUT "${run_dir}/${out_name}")
execute_process(COMMAND ${EMULATOR} "${GAME}" --report --logs "${LOGS}" --report-out "${OUT}" --no-open
                RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "--report failed (${result}): ${errors}")
endif()
string(STRIP "${printed}" printed)
# Under Wine the path printed is in Windows' form (Z:\...); its name is the same.
if(NOT printed MATCHES "[/\\]report\\.html$" OR NOT EXISTS "${OUT}")
  message(FATAL_ERROR "--report printed '${printed}', expected '${OUT}' and the file there")
endif()
if(NOT EMULATOR AND NOT printed STREQUAL "${OUT}")
  message(FATAL_ERROR "--report printed '${printed}', expected '${OUT}'")
endif()
file(REMOVE_RECURSE "${run_dir}")
foreach(args "--no-open" "--report;--report-out" "--logs;${LOGS}")
  execute_process(COMMAND ${EMULATOR} "${GAME}" ${args} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  if(NOT result EQUAL 2)
    message(FATAL_ERROR "'${args}' gave ${result}, expected 2 (a usage error)")
  endif()
endforeach()
set(missing "${out_dir}/no_such_logs")
file(REMOVE_RECURSE "${missing}")
execute_process(COMMAND ${EMULATOR} "${GAME}" --report --logs "${missing}" --no-open
                RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT result EQUAL 2 OR EXISTS "${missing}" OR NOT printed STREQUAL "")
  message(FATAL_ERROR "--logs ${missing} gave ${result} ('${printed}'), expected 2 and nothing made")
endif()
if(NOT errors MATCHES "no_such_logs does not exist")
  message(FATAL_ERROR "--logs ${missing} said '${errors}', not that the folder does not exist")
endif()
set(trials "${LOGS}/tamsel_54_time_based_prospective_trials.csv")
file(SHA256 "${trials}" before)
foreach(target "${trials}" "${out_dir}/out dir/")
  execute_process(COMMAND ${EMULATOR} "${GAME}" --report --logs "${LOGS}" --report-out "${target}" --no-open
                  RESULT_VARIABLE result OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  if(NOT result EQUAL 2 OR NOT printed STREQUAL "" OR NOT errors MATCHES "\\(--report-out\\)")
    message(FATAL_ERROR "--report-out '${target}' gave ${result} ('${printed}', '${errors}'), expected 2")
  endif()
endforeach()
file(SHA256 "${trials}" after)
if(NOT before STREQUAL after OR EXISTS "${out_dir}/out dir")
  message(FATAL_ERROR "a refused --report-out changed the log or made 'out dir'")
endif()
