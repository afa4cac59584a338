# SPDX-License-Identifier: MIT
# cmake -D SOURCE_DIR=... -D VERSION=x.y.z -D PROGRAM=... [-D RUN=emulator] -P check_version.cmake
# The version is written once, in project(); everything a user or a packager reads it from must
# agree: the program's --version, the Debian changelog's newest entry, the newest release in the
# AppStream metadata and in CHANGELOG.md.
execute_process(COMMAND ${RUN} ${PROGRAM} --version RESULT_VARIABLE status
  OUTPUT_VARIABLE answer ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT answer STREQUAL "gridtake ${VERSION}\n")
  message(FATAL_ERROR "gridtake --version answered \"${answer}\" (${status}, ${errors}), "
    "not \"gridtake ${VERSION}\"")
endif()

# Fails unless `pattern`'s first group in `text` is the project's version; `what` names where
# it was read.
function(expect_version what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what} names no version")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "${what} says ${CMAKE_MATCH_1}, the project ${VERSION}")
  endif()
endfunction()

file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
expect_version("debian/changelog's newest entry" "${top}" "^gridtake \\(([^)-]+)-[^)]+\\) ")
file(READ ${SOURCE_DIR}/packaging/linux/org.gridtake.gridtake.metainfo.xml metainfo)
expect_version("the AppStream metadata's newest release" "${metainfo}"
  "<release version=\"([^\"]+)\"")
file(READ ${SOURCE_DIR}/CHANGELOG.md changelog)
expect_version("CHANGELOG.md's newest release" "${changelog}" "\n## \\[([0-9][^]]*)\\]")
