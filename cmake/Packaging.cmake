# The Debian package (cpack -G DEB in a build directory) and the uninstall script of a cmake
# installation. The package installs under the prefix the program was configured for, since the
# program is built knowing where its help file and greeting program go: the release preset
# configures /usr for it.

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
set(CPACK_PACKAGE_CONTACT "the agendor9 authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reminder of anniversaries, birthdays and appointments")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen 80 x 25 text program with Spanish screens that keeps notes tied to days of \
the year in the DOS data file AGENDO.FIL and announces the notes of the day when it starts, \
with its own birthday greeting program. It also prints the coming notes for a login script \
and exports them as an iCalendar file.")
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
