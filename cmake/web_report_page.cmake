# The progress report's page for the browser build: its style and scripts as
# files beside it, no data (the page reads the logs from its storage).
#   cmake -DINPUT=report.html.in -DOUTPUT=report.html -P web_report_page.cmake
file(READ ${INPUT} page)
foreach(marker STYLES DATA SCRIPTS)
  string(FIND "${page}" "<!--@${marker}@-->" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${INPUT} has no <!--@${marker}@-->")
  endif()
endforeach()
string(REPLACE "<!--@STYLES@-->"
  "<link rel=\"stylesheet\" href=\"uPlot.min.css\"><link rel=\"stylesheet\" href=\"report.css\">"
  page "${page}")
string(REPLACE "<!--@DATA@-->" "" page "${page}")
string(REPLACE "<!--@SCRIPTS@-->"
  "<script src=\"uPlot.iife.min.js\"></script><script src=\"kelto_facts.js\"></script><script src=\"kelto_records.js\"></script><script src=\"report.js\"></script>"
  page "${page}")
file(WRITE ${OUTPUT} "${page}")
