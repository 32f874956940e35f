# Installs the build into a fresh folder and checks that an installed copy
# holds what it needs: the program, its assets, and the research notes the
# guide points to, beside the program.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
# Two test runs of one build at once each install into a folder of their own.
string(RANDOM LENGTH 10 run)
set(PREFIX "${PREFIX}-${run}")
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(missing "")
foreach(item tamsel_54${EXE_SUFFIX} assets/builtin RESEARCH_BASIS.md)
  if(NOT EXISTS "${PREFIX}/${item}")
    list(APPEND missing "${item}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
  message(FATAL_ERROR "the installed copy lacks: ${missing}")
endif()
