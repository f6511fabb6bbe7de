# "tessaran bench" without arguments: its last line is "N nodes M nps", the
# line testing frameworks read, and N is the speed check's signature at the
# benchmark's depth, so every run and every machine gives the same N.
#
#     cmake -DENGINE=path/to/tessaran -DSPEED=path/to/speed -DDEPTH=10 -P check_bench.cmake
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

execute_process(COMMAND ${SPEED} ${DEPTH}
                OUTPUT_VARIABLE speed_output
                RESULT_VARIABLE speed_result
                INPUT_FILE /dev/null)
if(NOT speed_result EQUAL 0 OR NOT speed_output MATCHES "signature ([0-9]+)")
  message(FATAL_ERROR "speed ${DEPTH} failed (${speed_result}):\n${speed_output}")
endif()
if(NOT bench_nodes STREQUAL CMAKE_MATCH_1)
  message(FATAL_ERROR "tessaran bench counts ${bench_nodes} nodes, speed ${DEPTH} ${CMAKE_MATCH_1}:\n"
                      "${bench_output}\n${speed_output}")
endif()
message(STATUS "tessaran bench: ${last_line}, the signature at depth ${DEPTH}")
