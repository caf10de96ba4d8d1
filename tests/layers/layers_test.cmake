# The layering check over a small tree of its own (tests/data/layers): it must fail, name every
# wrong include by file and line (also each include of a circle inside a folder), and pass every
# include its row allows (the folder's own headers, other projects' headers, a further program's
# entry).
# Run as: cmake -DCHECK=<CheckLayers.cmake> -DFIXTURE=<tree> -P layers_test.cmake
cmake_minimum_required(VERSION 3.25)

set(wrong_includes
  "app/calendar.cpp:6:"                # the real machine, outside a program's entry
  "forms/boxes.cpp:4:"                 # forms -> app
  "forms/boxes.cpp:5:"                 # forms -> store
  "forms/boxes.cpp:6:"                 # forms -> store, in angle brackets
  "forms/form_service.cpp:3:"          # a circle inside the folder: the facade -> a part ...
  "forms/screen_stack.hpp:2:"          # ... -> the facade
  "greeting/main.cpp:5:"               # a program -> the test machine
  "platform/file_system.cpp:3:"        # platform -> the test machine
  "store/note_rec.hpp:4:"              # store -> the form service
  "values/dates.hpp:3:"                # the value rules -> the form service
  "values/dates.hpp:4:"                # the value rules -> store
  "tests/forms/screens_test.cpp:5:"    # the forms tests -> store
  "tests/greeting/greeting_test.cpp:8:")  # a program's tests -> another folder's tests

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(failures)
if(result EQUAL 0)
  list(APPEND failures "the check passed a tree with wrong includes")
endif()
set(output "\n${output}")
foreach(where IN LISTS wrong_includes)
  string(FIND "${output}" "\n${where}" found)
  if(found EQUAL -1)
    list(APPEND failures "not reported: ${where}")
  endif()
endforeach()
string(REGEX MATCHALL "\n[^ \n][^\n]*:[0-9]+: " reported "${output}")
list(LENGTH reported reported_count)
list(LENGTH wrong_includes wanted_count)
if(NOT reported_count EQUAL wanted_count)
  list(APPEND failures "${reported_count} lines reported, ${wanted_count} wanted")
endif()
if(failures)
  string(REPLACE ";" "\n  " failures "${failures}")
  message(FATAL_ERROR "the layering check:\n  ${failures}\nits output:\n${output}")
endif()
