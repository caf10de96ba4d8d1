# The Debian package of the build: made with cpack -G DEB into a directory of the test's own, it
# holds exactly the program, the greeting program, the companions of the notifications, the
# import and the sync, the help file, the Spanish settings, the two manual pages, the changelog,
# the iCalendar notes, the systemd user units of the notifications and of the sync and the
# copyright file under the prefix, with the dependencies that the package tools found (the
# session bus's library for the notification program, libical for the import and the sync) and
# the sound library recommended; lintian (where installed) finds no error and no warning in it,
# and in an optimised build no missing hardening. Skipped where the packaging tools are missing.
#   cmake -DBUILD=... -DCPACK=... -DDPKG_DEB=... -DDPKG_SHLIBDEPS=... -DLINTIAN=... -DGZIP=...
#         -DHARDENED=... -DVERSION=... -DPREFIX=... -DBINDIR=... -DLIBEXECDIR=... -DDATADIR=...
#         -DMANDIR=... -DDOCDIR=... -P package_test.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DPKG_DEB OR NOT DPKG_SHLIBDEPS)
  message("SKIPPED: dpkg-deb and dpkg-shlibdeps (Debian's dpkg-dev) are needed to build the package")
  return()
endif()

# Fails the test with the message unless the condition (if() syntax, one string) holds.
function(check condition message)
  cmake_language(EVAL CODE "if(NOT (${condition}))\nmessage(FATAL_ERROR [==[${message}]==])\nendif()")
endfunction()

set(out "${BUILD}/package-test")
file(REMOVE_RECURSE "${out}")
file(MAKE_DIRECTORY "${out}")
execute_process(COMMAND "${CPACK}" -G DEB -B "${out}" --config "${BUILD}/CPackConfig.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
check("result EQUAL 0" "cpack failed:\n${output}")
file(GLOB packages "${out}/*.deb")
list(LENGTH packages count)
check("count EQUAL 1" "cpack made ${count} packages: ${packages}")

# The files (not the directories) of the package, and the mode of each.
execute_process(COMMAND "${DPKG_DEB}" --contents "${packages}" OUTPUT_VARIABLE listing
                RESULT_VARIABLE result)
check("result EQUAL 0" "dpkg-deb cannot list ${packages}")
string(REPLACE "\n" ";" lines "${listing}")
set(files)
set(executables)
foreach(line IN LISTS lines)
  if(line MATCHES "^(-[rwx-]+) .* \\./(.*)$")
    set(mode "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    list(APPEND files "${name}")
    if(mode STREQUAL "-rwxr-xr-x")
      list(APPEND executables "${name}")
    endif()
  endif()
endforeach()
list(SORT files)

string(REGEX REPLACE "^/" "" root "${PREFIX}")
set(program "${root}/${BINDIR}/agendor9")
set(greeting "${root}/${LIBEXECDIR}/agendor9/BRINDOX2.EXE")
set(companions "${root}/${LIBEXECDIR}/agendor9/agendor9-notify"
               "${root}/${LIBEXECDIR}/agendor9/agendor9-import"
               "${root}/${LIBEXECDIR}/agendor9/agendor9-sync")
set(expected
    "${program}"
    "${greeting}"
    ${companions}
    "${root}/lib/systemd/user/agendor9-notify.service"
    "${root}/lib/systemd/user/agendor9-notify.timer"
    "${root}/lib/systemd/user/agendor9-sync.service"
    "${root}/lib/systemd/user/agendor9-sync.timer"
    "${root}/${DATADIR}/agendor9/AGENDOR.HLP"
    "${root}/${DATADIR}/agendor9/es/OPTIONS.CTL"
    "${root}/${MANDIR}/man1/agendor9.1.gz"
    "${root}/${MANDIR}/man1/BRINDOX2.EXE.1.gz"
    "${root}/${DOCDIR}/changelog.gz"
    "${root}/${DOCDIR}/icalendar.md"
    "${root}/${DOCDIR}/copyright")
list(SORT expected)
check("files STREQUAL expected" "the package holds\n  ${files}\ninstead of\n  ${expected}")
list(SORT executables)
set(expected_executables "${program}" "${greeting}" ${companions})
list(SORT expected_executables)
check("executables STREQUAL expected_executables" "the executables are ${executables}")

function(field name out)
  execute_process(COMMAND "${DPKG_DEB}" --field "${packages}" ${name} OUTPUT_VARIABLE value
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
field(Depends depends)
field(Recommends recommends)
if(NOT depends MATCHES "libc6 \\(>= " OR NOT depends MATCHES "libstdc\\+\\+6"
   OR NOT depends MATCHES "libsystemd0" OR NOT depends MATCHES "libical3"
   OR depends MATCHES "libasound")
  message(FATAL_ERROR "Depends is not what the binaries link: '${depends}'")
endif()
if(NOT recommends MATCHES "libasound2")
  message(FATAL_ERROR "the sound library is not recommended: '${recommends}'")
endif()

# The changelog's newest entry is the package's version.
field(Version version)
check("version STREQUAL VERSION" "the package's version is '${version}', not ${VERSION}")
execute_process(COMMAND "${DPKG_DEB}" --fsys-tarfile "${packages}" OUTPUT_FILE "${out}/files.tar")
file(ARCHIVE_EXTRACT INPUT "${out}/files.tar" DESTINATION "${out}/files"
     PATTERNS "./${root}/${DOCDIR}/changelog.gz")
execute_process(COMMAND "${GZIP}" -dc "${out}/files/${root}/${DOCDIR}/changelog.gz"
                OUTPUT_VARIABLE changelog)
string(FIND "${changelog}" "agendor9 (${VERSION}) " at)
check("at EQUAL 0" "the changelog does not begin with version ${VERSION}:\n${changelog}")

# lintian: no error, no warning, and in an optimised build none of the hardening that Debian's
# build tools give a package missing (a debug build is not optimised, so it cannot be
# fortified). Only the package of the prefix /usr is a Debian package to check (the release
# preset's); other informational tags are left to lintian.
if(NOT LINTIAN)
  message("lintian is not installed (Debian package lintian): the package is not checked by it")
elseif(NOT PREFIX STREQUAL "/usr")
  message("lintian checks the package of the prefix /usr (the release preset), not of ${PREFIX}")
else()
  execute_process(COMMAND "${LINTIAN}" --no-cfg --display-info "${packages}"
                  OUTPUT_VARIABLE report ERROR_VARIABLE ignored)
  string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" faults "${report}")
  if(HARDENED)
    string(REGEX MATCHALL "(^|\n)I: [^\n]*hardening[^\n]*" hardening "${report}")
    list(APPEND faults ${hardening})
  endif()
  check("NOT faults" "lintian reports:\n${report}")
endif()
file(REMOVE_RECURSE "${out}")
