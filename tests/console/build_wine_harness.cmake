# SPDX-License-Identifier: MIT
# cmake -D SOURCE_DIR=... -D BINARY_DIR=... -D PROGRAM=.../gridtake.exe -D PROBE=...exe
#   [-D WERROR=ON] -P build_wine_harness.cmake
# Makes a native build of the project in BINARY_DIR and builds in it the pseudo-terminal tests
# that run PROGRAM, the Windows program, and PROBE, which watches its console, under wine;
# warnings are errors there when WERROR is on, as in the Windows build that asks for it.
if(NOT DEFINED WERROR OR WERROR STREQUAL "")
  set(WERROR OFF)
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -D CMAKE_BUILD_TYPE=RelWithDebInfo
    -D GRIDTAKE_FUZZ=OFF -D GRIDTAKE_BENCHMARKS=OFF -D GRIDTAKE_WERROR=${WERROR}
    -D GRIDTAKE_WINDOWS_PROGRAM=${PROGRAM}
    -D GRIDTAKE_WINDOWS_PROBE=${PROBE}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel 2 --target pty_wine_tests
  COMMAND_ERROR_IS_FATAL ANY)
