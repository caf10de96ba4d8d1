# The uninstall script after an installation into a prefix with a blank in it: every installed
# file and every directory the installation made go; the prefix and what was there before stay.
#   cmake -DBUILD=... -P uninstall_test.cmake
cmake_minimum_required(VERSION 3.25)

# Fails the test with the message unless the condition (if() syntax, one string) holds.
function(check condition message)
  cmake_language(EVAL CODE "if(NOT (${condition}))\nmessage(FATAL_ERROR [==[${message}]==])\nendif()")
endfunction()

set(root "${BUILD}/uninstall-test")
set(prefix "${root}/my agenda")
file(REMOVE_RECURSE "${root}")
file(MAKE_DIRECTORY "${prefix}/share/other")
file(WRITE "${prefix}/share/other/kept.txt" "not ours\n")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
check("result EQUAL 0" "the installation failed:\n${output}")
if(NOT EXISTS "${prefix}/bin/agendor9")
  message(FATAL_ERROR "nothing was installed:\n${output}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -P "${BUILD}/uninstall.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
check("result EQUAL 0" "the uninstall failed:\n${output}")

file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${prefix}" "${prefix}/*")
list(SORT left)
set(expected "share" "share/other" "share/other/kept.txt")
check("left STREQUAL expected" "after the uninstall the prefix holds\n  ${left}\ninstead of\n  ${expected}")
file(REMOVE_RECURSE "${root}")
