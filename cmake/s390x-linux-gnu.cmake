# SPDX-License-Identifier: MIT
# Cross-building for IBM Z Linux (big-endian, char unsigned) with Debian's
# g++-s390x-linux-gnu, and running the tests under qemu-s390x-static.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(GRIDTAKE_TRIPLET s390x-linux-gnu)
set(GRIDTAKE_QEMU_ARCH s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
