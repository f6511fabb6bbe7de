# Cross-builds the engine for 64-bit Windows with Debian's MinGW-w64 compiler
# (package g++-mingw-w64-x86-64-posix; the posix flavour has std::thread):
#
#     cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x86-64.cmake
#
# or "make windows". The engine is linked statically, so tessaran.exe needs
# none of MinGW's DLLs beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSARAN_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSARAN_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARAN_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARAN_TARGET_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARAN_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
