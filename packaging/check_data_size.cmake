# SPDX-License-Identifier: MIT
# cmake -D OBJDUMP=... -D PROGRAM=... -D LIMIT=bytes -P check_data_size.cmake
# The program's initialised data (its .data section) stays under LIMIT bytes: large buffers are
# zero-initialised storage (.bss), which takes no room in the program file.
execute_process(COMMAND ${OBJDUMP} -h ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
if(NOT headers MATCHES "[ \t]\\.data[ \t]+([0-9a-f]+)[ \t]")
  message(FATAL_ERROR "${PROGRAM} has no .data section:\n${headers}")
endif()
math(EXPR size "0x${CMAKE_MATCH_1}" OUTPUT_FORMAT DECIMAL)
if(size GREATER LIMIT)
  message(FATAL_ERROR "${PROGRAM} has ${size} bytes of initialised data, more than ${LIMIT}")
endif()
message(STATUS "${size} bytes of initialised data")
