# The Debian package (cpack -G DEB in a build directory) and the uninstall script of a cmake
# installation. The package installs under the prefix the program was configured for, since the
# program is built knowing where its help file and greeting program go: the release preset
# configures /usr for it. The manual pages and the changelog are installed compressed, as Debian
# ships them, and the package passes lintian (a test checks it).

# Who makes the package and answers for it.
set(AGENDOR9_MAINTAINER "the agendor9 authors <maintainers@users.noreply.c-seed-88498579.example>")

# Installs a copy of the file compressed by gzip at its best, without a time stamp (so that the
# same file gives the same bytes), as NAME.gz in the destination.
find_program(AGENDOR9_GZIP gzip REQUIRED)
set(compressed_files)
function(agendor9_install_compressed source name destination)
  set(copy ${PROJECT_BINARY_DIR}/compressed/${name})
  add_custom_command(OUTPUT ${copy}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
                     COMMAND ${AGENDOR9_GZIP} -9nf ${copy}
                     DEPENDS ${source}
                     COMMENT "Compressing ${name}")
  set(compressed_files ${compressed_files} ${copy}.gz PARENT_SCOPE)
  install(FILES ${copy}.gz DESTINATION ${destination})
endfunction()
agendor9_install_compressed(${PROJECT_SOURCE_DIR}/docs/agendor9.1 agendor9.1
                            ${CMAKE_INSTALL_MANDIR}/man1)
agendor9_install_compressed(${PROJECT_SOURCE_DIR}/docs/BRINDOX2.EXE.1 BRINDOX2.EXE.1
                            ${CMAKE_INSTALL_MANDIR}/man1)
# A native package's changelog, in Debian's format.
agendor9_install_compressed(${PROJECT_SOURCE_DIR}/docs/changelog changelog ${CMAKE_INSTALL_DOCDIR})
add_custom_target(compressed_files ALL DEPENDS ${compressed_files})
# The documentation the manual page points to.
install(FILES ${PROJECT_SOURCE_DIR}/docs/icalendar.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file of the package, in Debian's machine-readable form, from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REGEX REPLACE "\n" "\n " license "${license}")
file(WRITE ${PROJECT_BINARY_DIR}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: agendor9\n"
     "\n"
     "Files: *\n"
     "Copyright: 2026 the agendor9 authors\n"
     "License: Expat\n"
     " ${license}\n")
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME agendor9)
set(CPACK_PACKAGE_VENDOR "the agendor9 authors")
set(CPACK_PACKAGE_CONTACT "${AGENDOR9_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reminder of anniversaries, birthdays and appointments")
# In lines of at most 80 columns, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "A full-screen 80 x 25 text program with Spanish screens that keeps notes tied"
       "to days of the year in the DOS data file AGENDO.FIL and announces the notes of"
       "the day when it starts, with its own birthday greeting program. It also prints"
       "the coming notes for a login script and exports them as an iCalendar file.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# What the binaries link, as dpkg-shlibdeps finds it; the sound library is loaded at run time
# (dlopen) and only recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2t64 | libasound2")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)

# sudo cmake -P BUILD/uninstall.cmake removes what the last installation from BUILD put in place.
configure_file(${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake.in ${PROJECT_BINARY_DIR}/uninstall.cmake
               @ONLY)
