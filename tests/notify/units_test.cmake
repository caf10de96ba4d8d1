# The systemd user units of the notifications: the service runs the installed program's
# --notify --days 1, and systemd-analyze verify finds no fault in either unit (see
# tests/support/user_units.cmake). Skipped where systemd-analyze (Debian's systemd) is missing.
#   cmake -DUNITS=... -DINSTALLED_PROGRAM=... -DBUILT_PROGRAM=... -DMAN_PAGE=... -DWORK=...
#         -P units_test.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../support/user_units.cmake)

find_program(ANALYZE systemd-analyze)
if(NOT ANALYZE)
  message("SKIPPED: systemd-analyze (Debian's systemd) is needed to verify the units")
  return()
endif()
verify_user_units(agendor9-notify "ExecStart=${INSTALLED_PROGRAM} --notify --days 1\n"
                  ${ANALYZE})
