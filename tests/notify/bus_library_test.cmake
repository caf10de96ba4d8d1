# The session bus's library is linked by the notification program alone: the program of the
# screens must not load it at its start. Read from the programs' dynamic sections.
#   cmake -DREADELF=... -DSCREENS=... -DNOTIFIER=... -P bus_library_test.cmake
cmake_minimum_required(VERSION 3.25)

function(needed program out)
  execute_process(COMMAND "${READELF}" -d "${program}" OUTPUT_VARIABLE section
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${program}")
  endif()
  set(${out} "${section}" PARENT_SCOPE)
endfunction()

needed("${SCREENS}" screens)
needed("${NOTIFIER}" notifier)
if(screens MATCHES "libsystemd")
  message(FATAL_ERROR "the program of the screens links the session bus's library:\n${screens}")
endif()
if(NOT notifier MATCHES "NEEDED[^\n]*libsystemd")
  message(FATAL_ERROR "the notification program does not link libsystemd:\n${notifier}")
endif()
