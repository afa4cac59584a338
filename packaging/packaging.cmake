# SPDX-License-Identifier: MIT
# What a user installs: the Windows zip, the Unix install layout (program, manual page, desktop
# entry and AppStream metadata, as a distribution's package takes them) and the source tarball.
# Every name and version below comes from project(), so that none of them can disagree.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the gridtake developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# The source tarball, gridtake-<version>.tar.gz: the sources alone, without git's own files,
# build folders or what a package build leaves behind. The patterns are anchored at the top of
# the sources, so that a checkout inside a folder named build-something still packs.
string(REGEX REPLACE "([][.+*?^$()|\\\\])" "\\\\\\1" top "${PROJECT_SOURCE_DIR}")
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES
  "^${top}/\\\\.git(/|$)"
  "^${top}/\\\\.cache/"
  "^${top}/build[^/]*/"
  "^${top}/obj-[^/]*/"
  "^${top}/out/"
  "^${top}/compile_commands\\\\.json$"
  "^${top}/node_modules/"
  "^${top}/debian/(\\\\.debhelper|gridtake|tmp)/"
  "^${top}/debian/(files|debhelper-build-stamp|[^/]*\\\\.substvars|[^/]*\\\\.log)$")

if(WIN32)
  # gridtake-<version>-win64.zip: the program, how to play it and the license, side by side,
  # as a Windows user unpacks and starts them. The program in it is stripped; the windows
  # preset builds it optimised without debugging information.
  enable_language(RC)
  configure_file(packaging/windows/version.rc.in version.rc @ONLY)
  target_sources(gridtake PRIVATE ${PROJECT_BINARY_DIR}/version.rc)
  # Older Windows editors show a file with Unix line ends as one long line.
  configure_file(packaging/windows/HOW-TO-PLAY.txt HOW-TO-PLAY.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)

  install(TARGETS gridtake RUNTIME DESTINATION .)
  install(FILES ${PROJECT_BINARY_DIR}/HOW-TO-PLAY.txt ${PROJECT_BINARY_DIR}/LICENSE.txt
    DESTINATION .)
  set(package_name ${PROJECT_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME ${package_name})
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  set(CPACK_STRIP_FILES ON)
  if(GRIDTAKE_TESTS)
    add_test(NAME package_contents COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${PROJECT_BINARY_DIR}
      -D CPACK=${CMAKE_CPACK_COMMAND} -D PACKAGE=${package_name}.zip
      -D OBJDUMP=${CMAKE_OBJDUMP} -D WINDRES=${CMAKE_RC_COMPILER}
      -D VERSION=${PROJECT_VERSION}
      -P ${PROJECT_SOURCE_DIR}/packaging/windows/check_package.cmake)
    add_test(NAME system_dlls_only COMMAND ${CMAKE_COMMAND} -D OBJDUMP=${CMAKE_OBJDUMP}
      -D PROGRAM=$<TARGET_FILE:gridtake> -P ${PROJECT_SOURCE_DIR}/packaging/windows/check_dlls.cmake)
    if(CMAKE_CROSSCOMPILING)
      # The version resource as Windows reads it, by a small program of its own under wine.
      add_executable(version_info_probe packaging/windows/version_info_probe.cpp)
      target_compile_definitions(version_info_probe PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
      target_link_libraries(version_info_probe PRIVATE version)
      add_test(NAME version_resource COMMAND ${CMAKE_COMMAND}
        "-D RUN=${CMAKE_CROSSCOMPILING_EMULATOR}" -D PROBE=$<TARGET_FILE:version_info_probe>
        -D PROGRAM=$<TARGET_FILE:gridtake> -D VERSION=${PROJECT_VERSION}
        -P ${PROJECT_SOURCE_DIR}/packaging/windows/check_version_resource.cmake)
      set_tests_properties(version_resource PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 120)
    endif()
  endif()
else()
  include(GNUInstallDirs)
  install(TARGETS gridtake RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES man/gridtake.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  # So that a desktop's menu and software centre list the game.
  install(FILES packaging/linux/org.gridtake.gridtake.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/linux/org.gridtake.gridtake.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(CPACK_GENERATOR TGZ)
  if(GRIDTAKE_TESTS)
    add_test(NAME install_layout COMMAND ${CMAKE_COMMAND} -D BUILD_DIR=${PROJECT_BINARY_DIR}
      -D BINDIR=${CMAKE_INSTALL_BINDIR} -D MANDIR=${CMAKE_INSTALL_MANDIR}
      -D DATADIR=${CMAKE_INSTALL_DATADIR} -D OBJDUMP=${CMAKE_OBJDUMP}
      -P ${PROJECT_SOURCE_DIR}/man/check_install.cmake)
    add_test(NAME version_agrees COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR}
      -D VERSION=${PROJECT_VERSION} "-D RUN=${CMAKE_CROSSCOMPILING_EMULATOR}"
      -D PROGRAM=$<TARGET_FILE:gridtake> -P ${PROJECT_SOURCE_DIR}/packaging/check_version.cmake)
    # The buffers are zero-initialised storage, which takes no room in the program file. The
    # sanitizers' runtimes bring large initialised data of their own, so their builds skip it.
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
      add_test(NAME program_data_size COMMAND ${CMAKE_COMMAND} -D OBJDUMP=${CMAKE_OBJDUMP}
        -D PROGRAM=$<TARGET_FILE:gridtake> -D LIMIT=16384
        -P ${PROJECT_SOURCE_DIR}/packaging/check_data_size.cmake)
    endif()
    find_program(GRIDTAKE_DESKTOP_FILE_VALIDATE desktop-file-validate)
    find_program(GRIDTAKE_APPSTREAMCLI appstreamcli)
    if(GRIDTAKE_DESKTOP_FILE_VALIDATE AND GRIDTAKE_APPSTREAMCLI)
      add_test(NAME desktop_entry COMMAND ${GRIDTAKE_DESKTOP_FILE_VALIDATE}
        ${PROJECT_SOURCE_DIR}/packaging/linux/org.gridtake.gridtake.desktop)
      add_test(NAME appstream_metadata COMMAND ${GRIDTAKE_APPSTREAMCLI} validate --no-net
        ${PROJECT_SOURCE_DIR}/packaging/linux/org.gridtake.gridtake.metainfo.xml)
    else()
      message(STATUS "desktop-file-validate or appstreamcli not found (Debian packages "
        "desktop-file-utils and appstream): the desktop entry and metadata are not validated")
    endif()
  endif()
endif()

include(CPack)
