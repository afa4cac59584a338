# SPDX-License-Identifier: MIT
# Cross-building for 32-bit x86 Linux with Debian's g++-i686-linux-gnu, and running the tests
# under qemu-i386-static. Where the host has its own 32-bit C library (libc6-i386), the guest's
# loader would find it through the host's loader cache and pair it with the cross one, and the
# child of every fork would hang: LD_LIBRARY_PATH keeps the guest on the cross libraries.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(GRIDTAKE_TRIPLET i686-linux-gnu)
set(GRIDTAKE_QEMU_ARCH i386)
set(GRIDTAKE_QEMU_EXTRA -E LD_LIBRARY_PATH=/usr/${GRIDTAKE_TRIPLET}/lib)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
