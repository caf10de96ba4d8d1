# Verifying a service and timer of ours as the build made them for the installation: the service
# must run the lines given, and systemd-analyze verify must find no fault in either unit (any
# word it says fails the test: it reports unknown keys and bad values without failing itself).
# The service is verified with the built program in the installed one's place, since systemd
# checks that the program is there; the manual page is looked up in the source tree. Included
# by the units' tests, which are run with
#   cmake -DUNITS=... -DINSTALLED_PROGRAM=... -DBUILT_PROGRAM=... -DMAN_PAGE=... -DWORK=...

# Verifies UNITS/name.service, which must hold the lines `runs`, and UNITS/name.timer.
function(verify_user_units name runs analyze)
  file(READ "${UNITS}/${name}.service" service)
  string(FIND "${service}" "${runs}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the service does not run\n${runs}in:\n${service}")
  endif()

  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}/units" "${WORK}/man/man1" "${WORK}/runtime")
  file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  string(REPLACE "ExecStart=${INSTALLED_PROGRAM} " "ExecStart=${BUILT_PROGRAM} " service
                 "${service}")
  file(WRITE "${WORK}/units/${name}.service" "${service}")
  file(COPY "${UNITS}/${name}.timer" DESTINATION "${WORK}/units")
  file(COPY "${MAN_PAGE}" DESTINATION "${WORK}/man/man1")

  # The user's service manager's view, with a runtime directory of the test's own.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env XDG_RUNTIME_DIR=${WORK}/runtime MANPATH=${WORK}/man
            ${analyze} --user verify ${WORK}/units/${name}.service ${WORK}/units/${name}.timer
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(REMOVE_RECURSE "${WORK}")
  if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "systemd-analyze verify (exit ${result}):\n${output}")
  endif()
endfunction()
