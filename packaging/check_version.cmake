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

file(STRINGS ${SOURCE_DIR}/debian/changelog top LIMIT_COUNT 1)
if(NOT top MATCHES "^gridtake \\(([^)-]+)-[^)]+\\) ")
  message(FATAL_ERROR "debian/changelog starts with no gridtake entry: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "debian/changelog's newest entry is ${CMAKE_MATCH_1}, the project ${VERSION}")
endif()

file(READ ${SOURCE_DIR}/packaging/linux/org.gridtake.gridtake.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<release version=\"([^\"]+)\"")
  message(FATAL_ERROR "the AppStream metadata lists no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the AppStream metadata's newest release is ${CMAKE_MATCH_1}, the project ${VERSION}")
endif()

file(READ ${SOURCE_DIR}/CHANGELOG.md changelog)
if(NOT changelog MATCHES "\n## \\[([0-9][^]]*)\\]")
  message(FATAL_ERROR "CHANGELOG.md has no release")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}, the project ${VERSION}")
endif()
