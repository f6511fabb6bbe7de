# The WebAssembly engines, their npm package and the analysis page, built
# beside the Release engine (wasm/build.sh --page) where Debian's emscripten,
# node, npm and chromium are installed, and the tests of tests/web, which run
# them under Node and in headless chromium. Without those programs the tests
# say what to install and are skipped; with TESSARAN_REQUIRE_WEB set in the
# environment (as CI sets it) they fail instead. Included by tests/CMakeLists.txt.
option(TESSARAN_WEB_BUILDS "Build and test the WebAssembly engines and the analysis page" ON)
find_program(TESSARAN_EMCMAKE emcmake)
find_program(TESSARAN_NODE node)
find_program(TESSARAN_NPM npm)
find_program(TESSARAN_CHROMIUM chromium)
set(TESSARAN_WEB_MISSING "")
foreach(need EMCMAKE:emscripten NODE:nodejs NPM:npm CHROMIUM:chromium)
  string(REPLACE ":" ";" need ${need})
  list(GET need 0 program)
  list(GET need 1 package)
  if(NOT TESSARAN_${program})
    list(APPEND TESSARAN_WEB_MISSING ${package})
  endif()
endforeach()

set(TESSARAN_WEB_TESTS engine package page)
if(TESSARAN_WEB_BUILDS AND NOT TESSARAN_WEB_MISSING)
  # Built with every Release build of the suite; the emscripten cache,
  # the engines and the page's packages are kept in the build tree between
  # runs, so that only the first build compiles the compiler's libraries.
  add_custom_target(web_build ALL
    COMMAND ${CMAKE_COMMAND} -E env JOBS=4 ${CMAKE_SOURCE_DIR}/wasm/build.sh --page
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "WebAssembly engines, npm package and analysis page")
  foreach(name ${TESSARAN_WEB_TESTS})
    string(SUBSTRING ${name} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${name} 1 -1 rest)
    add_test(NAME Web${first}${rest} COMMAND ${TESSARAN_NODE} --test ${CMAKE_SOURCE_DIR}/tests/web/${name}_test.mjs)
    set_tests_properties(Web${first}${rest} PROPERTIES TIMEOUT 600)
  endforeach()
else()
  if(NOT TESSARAN_WEB_BUILDS)
    set(why "TESSARAN_WEB_BUILDS is OFF")
  else()
    string(REPLACE ";" " " packages "${TESSARAN_WEB_MISSING}")
    set(why "apt-get install --no-install-recommends ${packages}")
  endif()
  foreach(name ${TESSARAN_WEB_TESTS})
    string(SUBSTRING ${name} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${name} 1 -1 rest)
    add_test(NAME Web${first}${rest} COMMAND ${CMAKE_COMMAND} "-DWHY=${why}" -P ${CMAKE_SOURCE_DIR}/tests/check_web_missing.cmake)
    set_tests_properties(Web${first}${rest} PROPERTIES SKIP_REGULAR_EXPRESSION "Skipped: the WebAssembly")
  endforeach()
endif()
