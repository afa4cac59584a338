# SPDX-License-Identifier: MIT
# Cross-building the Windows program (x86-64) with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix)
# and running what it builds, tests included, under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(GRIDTAKE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${GRIDTAKE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${GRIDTAKE_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${GRIDTAKE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static: the program needs no DLL that Windows does not ship (no libstdc++, libgcc or
# winpthread beside it).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# wine with a prefix of its own inside the build folder and without its debugging chatter.
set(CMAKE_CROSSCOMPILING_EMULATOR
  env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all wine)
