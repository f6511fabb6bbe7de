# The engines for the other systems, cross-compiled from this tree beside the
# Release build so that the test suite runs them as those systems' GUIs do:
# tessaran.exe under wine, the arm64 engine under qemu-user. Where a compiler
# or the program that runs its engine is missing, the tests that need it skip
# and say what to install. Included by tests/CMakeLists.txt; sets, per
# platform, TESSARAN_<P>_ENGINE, TESSARAN_<P>_RUNNER (the program that runs it)
# and TESSARAN_<P>_MISSING (why it is not tested, empty when it is).
include(ExternalProject)

# Fathom for the targets, compiled from Debian's source package: fetched once
# into the build tree. Without it the engines build without tablebases, and
# TESSARAN_CROSS_FATHOM_MISSING says why.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/fathom_source.sh ${CMAKE_BINARY_DIR}/fathom-source
                OUTPUT_VARIABLE TESSARAN_CROSS_FATHOM OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_VARIABLE fathom_error ERROR_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE fathom_result)
set(TESSARAN_CROSS_FATHOM_MISSING "")
if(NOT fathom_result EQUAL 0)
  set(TESSARAN_CROSS_FATHOM "")
  string(REGEX REPLACE "[\"\n]+" " " fathom_error "${fathom_error}")
  set(TESSARAN_CROSS_FATHOM_MISSING "Fathom's source could not be fetched: ${fathom_error}")
  message(STATUS "Cross builds without tablebases: ${TESSARAN_CROSS_FATHOM_MISSING}")
endif()

# platform: WINDOWS or ARM64; the toolchain file in cmake/; the compiler and
# its Debian package; the engine's file name; the runner's names and package.
function(tessaran_cross_build platform toolchain compiler compiler_package engine_name runner_names runner_package)
  string(TOLOWER ${platform} folder)
  find_program(TESSARAN_${platform}_COMPILER ${compiler})
  find_program(TESSARAN_${platform}_RUNNER_PROGRAM NAMES ${runner_names} PATHS /usr/lib/wine)
  set(missing "")
  set(engine "")
  set(runner "")
  if(TESSARAN_${platform}_RUNNER_PROGRAM)
    set(runner ${TESSARAN_${platform}_RUNNER_PROGRAM})
  endif()
  if(NOT TESSARAN_${platform}_COMPILER)
    set(missing "${compiler} (Debian package ${compiler_package}) is not installed")
  else()
    set(engine ${CMAKE_BINARY_DIR}/${folder}/${engine_name})
    # "$(MAKE)" lets the inner build share the outer one's job slots.
    if(CMAKE_GENERATOR MATCHES "Make")
      set(build_command "$(MAKE)" tessaran)
    else()
      set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target tessaran)
    endif()
    ExternalProject_Add(${folder}_engine
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${CMAKE_BINARY_DIR}/${folder}
      PREFIX ${CMAKE_BINARY_DIR}/${folder}-project
      CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${toolchain}.cmake
                 -DCMAKE_BUILD_TYPE=Release -DTESSARAN_TESTS=OFF -DTESSARAN_BENCHMARKS=OFF
                 -DTESSARAN_WERROR=${TESSARAN_WERROR} -DTESSARAN_STATIC=ON
                 -DTESSARAN_FATHOM_SOURCE=${TESSARAN_CROSS_FATHOM}
      BUILD_COMMAND ${build_command}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON)
    if(NOT runner)
      list(GET runner_names 0 runner_name)
      set(missing "${runner_name} (Debian package ${runner_package}) is not installed")
    endif()
  endif()
  if(missing)
    message(STATUS "The ${folder} engine is not tested here: ${missing}")
  endif()
  set(TESSARAN_${platform}_ENGINE "${engine}" PARENT_SCOPE)
  set(TESSARAN_${platform}_RUNNER "${runner}" PARENT_SCOPE)
  set(TESSARAN_${platform}_MISSING "${missing}" PARENT_SCOPE)
endfunction()

tessaran_cross_build(WINDOWS windows-x86-64 x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix tessaran.exe
                     "wine64;wine" wine64)
tessaran_cross_build(ARM64 linux-arm64 aarch64-linux-gnu-g++ g++-aarch64-linux-gnu tessaran
                     "qemu-aarch64;qemu-aarch64-static" qemu-user)
