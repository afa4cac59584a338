# SPDX-License-Identifier: MIT
# cmake "-D RUN=wine;..." -D PROGRAM=.../gridtake.exe -D VERSION=x.y.z -D WORK_DIR=...
#   -P check_streams.cmake
# The Windows program with files for standard input and output, as from a script: the keys are
# read as bytes, and the output is the same text, wrapped at 80 columns, as from a Unix
# terminal. An input that ends before "q" and a valid row ends the program with status 1. The
# command line is answered as on Unix, with Windows line ends, and the usage names the
# Windows console's own way to end the game.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# run(KEYS [ARGUMENTS...]): runs the program on KEYS; sets status, and output and report
# (standard error) as hexadecimal digits: a plain read would drop every carriage return.
function(run keys)
  file(WRITE ${WORK_DIR}/keys "${keys}")
  execute_process(COMMAND ${RUN} ${PROGRAM} ${ARGN} INPUT_FILE ${WORK_DIR}/keys
    OUTPUT_FILE ${WORK_DIR}/output ERROR_FILE ${WORK_DIR}/report RESULT_VARIABLE status)
  file(READ ${WORK_DIR}/output output HEX)
  file(READ ${WORK_DIR}/report report HEX)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(report "${report}" PARENT_SCOPE)
endfunction()

# "q", then rows until one is valid: at most the marker's own row is refused.
run("q123456")
if(NOT status EQUAL 0 OR NOT report STREQUAL "")
  message(FATAL_ERROR "q and a valid row: status ${status}, standard error in ${WORK_DIR}/report")
endif()
string(ASCII 27 escape)
string(CONCAT first_lines
  "${escape}[H${escape}[2JTake a number from a row, from the column where the #### tile is.\r\n"
  "Press the number keys 1-6 to select a row. The machine will then select a number\r\n"
  " from somewhere\r\n"
  "from column.Push q to Quit the game\r\n")
string(HEX "${first_lines}" first_lines)
string(FIND "${output}" "${first_lines}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "${WORK_DIR}/output does not begin with the first screen's lines")
endif()

run("")
string(HEX "gridtake: end of input\r\n" end_of_input)
if(NOT status EQUAL 1 OR NOT report STREQUAL end_of_input)
  message(FATAL_ERROR "an empty input: status ${status}, standard error in ${WORK_DIR}/report")
endif()

run("" --version)
string(HEX "gridtake ${VERSION}\r\n" version_line)
if(NOT status EQUAL 0 OR NOT output STREQUAL version_line OR NOT report STREQUAL "")
  message(FATAL_ERROR "--version: status ${status}, output in ${WORK_DIR}/output")
endif()
run("" --bogus)
if(NOT status EQUAL 2 OR NOT output STREQUAL "" OR report STREQUAL "")
  message(FATAL_ERROR "an unknown argument: status ${status}, standard error in ${WORK_DIR}/report")
endif()
# The usage closes with the Windows console's own ending, Ctrl+Break, never a terminal's keys.
run("" --help)
string(HEX "Ctrl+Break ends the game at once.\r\n" windows_close)
string(HEX "Ctrl+Z" terminal_key)
string(FIND "${output}" "${windows_close}" close_at)
string(LENGTH "${output}" output_length)
string(LENGTH "${windows_close}" close_length)
math(EXPR expected_at "${output_length} - ${close_length}")
string(FIND "${output}" "${terminal_key}" terminal_key_at)
if(NOT status EQUAL 0 OR NOT close_at EQUAL expected_at OR NOT terminal_key_at EQUAL -1
   OR NOT report STREQUAL "")
  message(FATAL_ERROR "--help: status ${status}, output in ${WORK_DIR}/output")
endif()
