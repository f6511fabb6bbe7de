# Runs the speed check at the depth given and compares its node-count
# signature with the number committed in the signature file.
#
#     cmake -DSPEED=path/to/speed -DDEPTH=7 -DEXPECTED_FILE=tests/signature.txt -P check_signature.cmake
execute_process(COMMAND ${SPEED} ${DEPTH}
                OUTPUT_VARIABLE speed_output
                RESULT_VARIABLE speed_result
                INPUT_FILE /dev/null)
if(NOT speed_result EQUAL 0)
  message(FATAL_ERROR "speed ${DEPTH} failed (${speed_result}):\n${speed_output}")
endif()
if(NOT speed_output MATCHES "signature ([0-9]+)")
  message(FATAL_ERROR "speed ${DEPTH} printed no signature line:\n${speed_output}")
endif()
set(actual ${CMAKE_MATCH_1})
file(READ ${EXPECTED_FILE} expected)
string(STRIP "${expected}" expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR
    "The search signature changed: speed ${DEPTH} gives ${actual}, ${EXPECTED_FILE} holds ${expected}.\n"
    "A change that is not meant to alter the search must keep the number: find what altered it.\n"
    "A change meant to alter the search (or the evaluation) writes the new number into "
    "${EXPECTED_FILE} in the same commit and says in the commit message why the search changed.\n"
    "${speed_output}")
endif()
message(STATUS "signature ${actual} at depth ${DEPTH}, as committed")
