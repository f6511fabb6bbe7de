# The layers include one way: shell -> search -> eval -> board -> support,
# with book beside search (the shell calls it; the search does not) and the
# tablebases beside eval (they need only the board; the search and the shell
# call them). Every #include "folder/..." in src/ is checked against that
# order. A subsystem's rooms (search/parallel, search/report, search/strength) belong to its
# layer, and every room is named here, so a new folder is placed before it is
# used; the parallel search writes nothing itself (its results reach the user
# through the reports), so search/parallel includes nothing of search/report. The system's
# own headers (<unistd.h>, <windows.h>, ...: a name ending in .h) are
# included only in src/support, which keeps what differs between systems in
# one place, and the Fathom library's header only in the file over it; the
# compiler's intrinsics (<immintrin.h>, <arm_neon.h>) are no system's.
# With TOOLS_DIR, the developer tools are checked to include nothing of the
# tests (the tests may use the tools' code, not the other way round).
#
#     cmake -DSOURCE_DIR=path/to/src [-DTOOLS_DIR=path/to/tools] -P check_layers.cmake
set(rank_support 0)
set(rank_board 1)
set(rank_eval 2)
set(rank_tablebase 2)
set(rank_search 3)
set(rank_book 3)
set(rank_shell 4)
set(rooms search/parallel search/report search/strength)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
if(NOT sources)
  message(FATAL_ERROR "No sources under ${SOURCE_DIR} (give an absolute path)")
endif()
set(faults "")
foreach(source ${sources})
  string(REGEX MATCH "^[a-z]+" from ${source})
  string(REGEX MATCH "^[a-z]+/[a-z_]+/" room "${source}")
  string(REGEX REPLACE "/$" "" room "${room}")
  list(FIND rooms "${room}" known_room)
  if(room AND known_room EQUAL -1)
    string(APPEND faults "  ${source}: in ${room}, a room the layer order does not name\n")
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} system_includes REGEX "^#include <[^>]+\\.h>")
  foreach(line ${system_includes})
    if(line MATCHES "<[a-z0-9]*intrin\\.h>|<arm_neon\\.h>")
      continue()
    endif()
    if(NOT from STREQUAL "support" AND NOT (source STREQUAL "tablebase/probe_fathom.cpp" AND line MATCHES "<tbprobe.h>"))
      string(APPEND faults "  ${source}: ${line} (a system header outside src/support)\n")
    endif()
  endforeach()
  file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^#include \"[a-z]+/")
  foreach(line ${includes})
    string(REGEX MATCH "\"([a-z]+)/" unused "${line}")
    set(to ${CMAKE_MATCH_1})
    if(room STREQUAL "search/parallel" AND line MATCHES "\"search/report/")
      string(APPEND faults "  ${source}: ${line} (the parallel search writes no reports)\n")
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT DEFINED rank_${to} OR rank_${to} GREATER_EQUAL rank_${from})
      string(APPEND faults "  ${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(TOOLS_DIR)
  file(GLOB_RECURSE tool_sources RELATIVE ${TOOLS_DIR} ${TOOLS_DIR}/*.cpp ${TOOLS_DIR}/*.h)
  foreach(source ${tool_sources})
    file(STRINGS ${TOOLS_DIR}/${source} includes REGEX "^#include \"harness/")
    foreach(line ${includes})
      string(APPEND faults "  tools/${source}: ${line} (the tools include nothing of the tests)\n")
    endforeach()
  endforeach()
endif()
if(faults)
  message(FATAL_ERROR "Includes against the layer order:\n${faults}")
endif()
