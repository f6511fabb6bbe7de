# Runs the speed check at the depth given and compares its node-count
# signature with the number committed for that depth in the signature file
# (its line "speed DEPTH N").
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
file(STRINGS ${EXPECTED_FILE} expected_line REGEX "^speed ${DEPTH} [0-9]+$")
if(NOT expected_line)
  message(FATAL_ERROR "${EXPECTED_FILE} has no line \"speed ${DEPTH} N\"")
endif()
string(REGEX REPLACE "^speed ${DEPTH} " "" expected "${expected_line}")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR
    "The search signature changed: speed ${DEPTH} gives ${actual}, ${EXPECTED_FILE} holds ${expected}.\n"
    "A change that is not meant to alter the search must keep the number: find what altered it.\n"
    "A change meant to alter the search (or the evaluation) writes the new numbers (this one and "
    "the bench line's) into ${EXPECTED_FILE} in the same commit and says in the commit message why "
    "the search changed.\n"
    "${speed_output}")
endif()
message(STATUS "signature ${actual} at depth ${DEPTH}, as committed")
