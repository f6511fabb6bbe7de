# "tessaran bench" without arguments: its last line is "N nodes M nps", the
# line testing frameworks read, and N is the search's signature at the
# benchmark's depth, committed as the line "bench N" of the signature file,
# so every run and every machine gives the same N.
#
#     cmake -DENGINE=path/to/tessaran -DEXPECTED_FILE=tests/signature.txt -P check_bench.cmake
execute_process(COMMAND ${ENGINE} bench
                OUTPUT_VARIABLE bench_output
                RESULT_VARIABLE bench_result
                INPUT_FILE /dev/null)
if(NOT bench_result EQUAL 0)
  message(FATAL_ERROR "tessaran bench failed (${bench_result}):\n${bench_output}")
endif()
string(STRIP "${bench_output}" bench_output)
string(REGEX MATCH "[^\n]*$" last_line "${bench_output}")
if(NOT last_line MATCHES "^([0-9]+) nodes [0-9]+ nps$")
  message(FATAL_ERROR "The last line of tessaran bench is not \"N nodes M nps\":\n${bench_output}")
endif()
set(bench_nodes ${CMAKE_MATCH_1})

file(STRINGS ${EXPECTED_FILE} expected_line REGEX "^bench [0-9]+$")
if(NOT expected_line)
  message(FATAL_ERROR "${EXPECTED_FILE} has no line \"bench N\"")
endif()
string(REGEX REPLACE "^bench " "" expected "${expected_line}")
if(NOT bench_nodes STREQUAL expected)
  message(FATAL_ERROR "tessaran bench counts ${bench_nodes} nodes, ${EXPECTED_FILE} holds ${expected}:\n"
                      "${bench_output}")
endif()
message(STATUS "tessaran bench: ${last_line}, the signature as committed")
