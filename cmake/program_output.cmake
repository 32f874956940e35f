# Runs a program built here and keeps what it prints as a file; a failed run
# leaves no file behind, so the next build tries again. Run as a script:
#
#   cmake -DPROGRAM=<file> [-DEMULATOR=<node or the like>] -DOUTPUT=<file>
#         -P cmake/program_output.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} OUTPUT_FILE ${OUTPUT}.part RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} failed: ${result}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
