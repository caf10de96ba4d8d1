# The systemd user units of the sync's round: the service runs vdirsyncer, the installed
# program's --sync of the vdir that AGENDOR9_VDIR names, and vdirsyncer again, and
# systemd-analyze verify finds no fault in either unit (see tests/support/user_units.cmake).
# Skipped where systemd-analyze (Debian's systemd) or vdirsyncer is missing.
#   cmake -DUNITS=... -DINSTALLED_PROGRAM=... -DBUILT_PROGRAM=... -DMAN_PAGE=... -DWORK=...
#         -P units_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/user_units.cmake)

find_program(ANALYZE systemd-analyze)
find_program(VDIRSYNCER vdirsyncer)
if(NOT ANALYZE OR NOT VDIRSYNCER)
  message("SKIPPED: systemd-analyze (Debian's systemd) and vdirsyncer are needed to verify the units")
  return()
endif()
verify_user_units(
  agendor9-sync
  "ExecStartPre=vdirsyncer sync\nExecStart=${INSTALLED_PROGRAM} --sync \${AGENDOR9_VDIR}\nExecStartPost=vdirsyncer sync\n"
  ${ANALYZE})
