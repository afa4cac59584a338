# SPDX-License-Identifier: MIT
# cmake -D OBJDUMP=... -D PROGRAM=.../gridtake.exe -P check_dlls.cmake
# The program must start on a bare Windows: every DLL it imports must be one that Windows
# ships, none of the compiler's own (libstdc++, libgcc, winpthread).
cmake_minimum_required(VERSION 3.25)
set(system_dlls advapi32.dll kernel32.dll msvcrt.dll ntdll.dll user32.dll)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "no imported DLL found in ${PROGRAM}")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which Windows does not ship")
  endif()
endforeach()
