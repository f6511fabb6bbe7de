# Cross-builds the engine for 64-bit ARM Linux (Raspberry Pi OS 64-bit, ARM
# laptops and servers) with Debian's compiler (package g++-aarch64-linux-gnu):
#
#     cmake -S . -B build/arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/linux-arm64.cmake
#
# or "make arm64". The engine runs here under qemu-user (qemu-aarch64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TESSARAN_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TESSARAN_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TESSARAN_TARGET_TRIPLE}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARAN_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
