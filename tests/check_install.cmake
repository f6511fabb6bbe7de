# Installs a build tree into a fresh prefix and checks the result: the
# engine, the manual page and the README are where they belong, the
# installed engine answers "uci", and the manual page names the same version.
#
#     cmake -DBUILD_DIR=build/release -DPREFIX=/tmp/somewhere -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_VARIABLE install_output
                ERROR_VARIABLE install_output
                RESULT_VARIABLE install_result)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${install_result}):\n${install_output}")
endif()

set(engine ${PREFIX}/bin/tessaran)
set(manual ${PREFIX}/share/man/man6/tessaran.6)
foreach(path ${engine} ${manual} ${PREFIX}/share/doc/tessaran/README.md ${PREFIX}/share/doc/tessaran/CHANGES.md)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}\n${install_output}")
  endif()
endforeach()

file(WRITE ${PREFIX}/uci-session.txt "uci\nquit\n")
execute_process(COMMAND ${engine}
                INPUT_FILE ${PREFIX}/uci-session.txt
                OUTPUT_VARIABLE engine_output
                RESULT_VARIABLE engine_result
                TIMEOUT 30)
if(NOT engine_result EQUAL 0 OR NOT engine_output MATCHES "\nid name ([^\n]+)\n.*\nuciok\n")
  message(FATAL_ERROR "the installed engine did not answer \"uci\" (${engine_result}):\n${engine_output}")
endif()
set(identity ${CMAKE_MATCH_1})

file(STRINGS ${manual} title REGEX "^\\.TH ")
string(FIND "${title}" "\"${identity}\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the manual page's title line (${title}) does not name \"${identity}\"")
endif()

# Rendering needs man and groff, which a build machine may lack; where they
# are, the page must render without a complaint.
find_program(MAN_PROGRAM man)
if(MAN_PROGRAM)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80
                          ${MAN_PROGRAM} --warnings -l -P cat ${manual}
                  OUTPUT_VARIABLE man_output
                  ERROR_VARIABLE man_errors
                  RESULT_VARIABLE man_result)
  if(NOT man_result EQUAL 0 OR man_errors MATCHES "warning|error" OR NOT man_output MATCHES "SYNOPSIS")
    message(FATAL_ERROR "man -l ${manual} failed (${man_result}):\n${man_errors}\n${man_output}")
  endif()
endif()
message(STATUS "installed into ${PREFIX}: ${identity}")
