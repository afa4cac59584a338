# SPDX-License-Identifier: MIT
# cmake "-D RUN=wine;..." -D PROBE=.../version_info_probe.exe -D PROGRAM=.../gridtake.exe
#       -D VERSION=x.y.z -P check_version_resource.cmake
# The program's version resource as Windows itself reads it (GetFileVersionInfo, under wine):
# what Explorer's Properties show.
execute_process(COMMAND ${RUN} ${PROBE} ${PROGRAM} RESULT_VARIABLE status
  OUTPUT_VARIABLE shown ERROR_VARIABLE errors)
string(REPLACE "\r" "" shown "${shown}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the version resource could not be read (${status}): ${errors}")
endif()
set(expected
  "FILEVERSION ${VERSION}.0\n"
  "PRODUCTVERSION ${VERSION}.0\n"
  "FileVersion: ${VERSION}\n"
  "ProductVersion: ${VERSION}\n"
  "ProductName: gridtake\n"
  "FileDescription: gridtake: take numbers from a 6x6 board against the machine\n"
  "LegalCopyright: Copyright (c) 2026 the gridtake developers, MIT License\n")
string(CONCAT expected ${expected})
if(NOT shown STREQUAL expected)
  message(FATAL_ERROR "Windows reads this version resource:\n${shown}\nnot:\n${expected}")
endif()
