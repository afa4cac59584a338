# SPDX-License-Identifier: MIT
# Cross-building for 64-bit ARM Linux (char is unsigned there) with Debian's
# g++-aarch64-linux-gnu, and running the tests under qemu-aarch64-static.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GRIDTAKE_TRIPLET aarch64-linux-gnu)
set(GRIDTAKE_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
