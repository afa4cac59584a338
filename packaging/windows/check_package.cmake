# SPDX-License-Identifier: MIT
# cmake -D BUILD_DIR=... -D CPACK=... -D PACKAGE=name.zip -D OBJDUMP=... -D WINDRES=...
#       -D VERSION=x.y.z -P check_package.cmake
# Makes the Windows package in a scratch folder, unpacks it and checks what a Windows user gets:
# exactly the program, how to play it and the license, at its top; the program a stripped
# release build of at most 1 MB with its version resource; the text files with Windows line ends.
set(scratch ${BUILD_DIR}/package-check)
set(unpacked ${scratch}/unpacked)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CPACK} -B ${scratch} WORKING_DIRECTORY ${BUILD_DIR}
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
if(NOT EXISTS ${scratch}/${PACKAGE})
  message(FATAL_ERROR "cpack made no ${PACKAGE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${scratch}/${PACKAGE}
  OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
if(NOT entries STREQUAL "HOW-TO-PLAY.txt;LICENSE.txt;gridtake.exe")
  message(FATAL_ERROR "${PACKAGE} holds: ${entries}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${scratch}/${PACKAGE}
  WORKING_DIRECTORY ${unpacked} COMMAND_ERROR_IS_FATAL ANY)

set(program ${unpacked}/gridtake.exe)
file(SIZE ${program} size)
if(size GREATER 1048576)
  message(FATAL_ERROR "gridtake.exe is ${size} bytes, more than 1 MB")
endif()
execute_process(COMMAND ${OBJDUMP} -h -t ${program} OUTPUT_VARIABLE headers
  COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "[ \t]\\.(z?debug|stab)[^ \t\r\n]*" debug_section "${headers}")
if(debug_section)
  message(FATAL_ERROR "gridtake.exe carries debugging information (${debug_section})")
endif()
if(NOT headers MATCHES "SYMBOL TABLE:[\r\n]+no symbols")
  message(FATAL_ERROR "gridtake.exe is not stripped: it has a symbol table")
endif()

# The version resource, read back out of the program as Explorer reads it.
execute_process(COMMAND ${WINDRES} -J coff -i ${program} -O rc OUTPUT_VARIABLE resources
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "." ", " version_numbers "${VERSION}")
foreach(expected
    "FILEVERSION ${version_numbers}, 0"
    "PRODUCTVERSION ${version_numbers}, 0"
    "VALUE \"FileVersion\", \"${VERSION}\""
    "VALUE \"ProductVersion\", \"${VERSION}\""
    "VALUE \"ProductName\", \"gridtake\""
    "VALUE \"FileDescription\", \"gridtake: "
    "VALUE \"LegalCopyright\", \"Copyright (c) 2026 the gridtake developers")
  string(FIND "${resources}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "gridtake.exe's version resource lacks ${expected}:\n${resources}")
  endif()
endforeach()

# Read as bytes: file(READ) as text drops carriage returns.
foreach(text HOW-TO-PLAY.txt LICENSE.txt)
  file(READ ${unpacked}/${text} content HEX)
  string(REGEX MATCHALL ".." bytes "${content}")
  set(lines 0)
  set(windows_lines 0)
  set(previous "")
  foreach(byte IN LISTS bytes)
    if(byte STREQUAL "0a")
      math(EXPR lines "${lines} + 1")
      if(previous STREQUAL "0d")
        math(EXPR windows_lines "${windows_lines} + 1")
      endif()
    endif()
    set(previous ${byte})
  endforeach()
  if(lines EQUAL 0 OR NOT lines EQUAL windows_lines)
    message(FATAL_ERROR
      "${text} has ${lines} lines, of which ${windows_lines} end with Windows line ends")
  endif()
endforeach()
