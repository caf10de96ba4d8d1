# The systemd user units of the sync's round as the build made them for the installation: the
# service runs vdirsyncer, the installed program's --sync of the vdir that AGENDOR9_VDIR names,
# and vdirsyncer again, and systemd-analyze verify finds no fault in either unit (any word it
# says fails the test: it reports unknown keys and bad values without failing itself). The
# service is verified with the built program in the installed one's place, since systemd checks
# that the program is there; the manual page is looked up in the source tree. Skipped where
# systemd-analyze (Debian's systemd) or vdirsyncer is missing.
#   cmake -DUNITS=... -DINSTALLED_PROGRAM=... -DBUILT_PROGRAM=... -DMAN_PAGE=... -DWORK=...
#         -P units_test.cmake
cmake_minimum_required(VERSION 3.25)

find_program(ANALYZE systemd-analyze)
find_program(VDIRSYNCER vdirsyncer)
if(NOT ANALYZE OR NOT VDIRSYNCER)
  message("SKIPPED: systemd-analyze (Debian's systemd) and vdirsyncer are needed to verify the units")
  return()
endif()

file(READ "${UNITS}/agendor9-sync.service" service)
set(round "ExecStartPre=vdirsyncer sync\nExecStart=${INSTALLED_PROGRAM} --sync \${AGENDOR9_VDIR}\nExecStartPost=vdirsyncer sync\n")
string(FIND "${service}" "${round}" at)
if(at LESS 0)
  message(FATAL_ERROR "the service does not run the round\n${round}in:\n${service}")
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/units" "${WORK}/man/man1" "${WORK}/runtime")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
string(REPLACE "ExecStart=${INSTALLED_PROGRAM} " "ExecStart=${BUILT_PROGRAM} " service "${service}")
file(WRITE "${WORK}/units/agendor9-sync.service" "${service}")
file(COPY "${UNITS}/agendor9-sync.timer" DESTINATION "${WORK}/units")
file(COPY "${MAN_PAGE}" DESTINATION "${WORK}/man/man1")

# The user's service manager's view, with a runtime directory of the test's own.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK}/runtime MANPATH=${WORK}/man
          ${ANALYZE} --user verify ${WORK}/units/agendor9-sync.service
          ${WORK}/units/agendor9-sync.timer
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${WORK}")
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "systemd-analyze verify (exit ${result}):\n${output}")
endif()
