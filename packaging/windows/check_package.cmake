# cmake -D BUILD_DIR=... -D CPACK=... -D PACKAGE=name.zip -P check_package.cmake
# Makes the Windows package in a scratch folder and checks that it holds exactly the program
# and how to play it, at its top.
set(scratch ${BUILD_DIR}/package-check)
file(REMOVE_RECURSE ${scratch})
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
if(NOT entries STREQUAL "HOW-TO-PLAY.txt;gridtake.exe")
  message(FATAL_ERROR "${PACKAGE} holds: ${entries}")
endif()
