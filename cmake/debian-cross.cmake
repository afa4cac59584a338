# SPDX-License-Identifier: MIT
# What the Linux cross toolchain files share: Debian's cross g++ for GRIDTAKE_TRIPLET, its
# libraries and headers in /usr/<triplet>, and qemu-user (qemu-user-static) to run what the
# build makes, tests included. Nothing registers qemu with the kernel here, so every program of
# the build is started through the emulator; -L points qemu at the cross libraries' loader.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${GRIDTAKE_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${GRIDTAKE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR
  qemu-${GRIDTAKE_QEMU_ARCH}-static -L /usr/${GRIDTAKE_TRIPLET} ${GRIDTAKE_QEMU_EXTRA})
