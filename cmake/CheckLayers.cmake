# The layering of the libraries, checked over the sources: every #include "FOLDER/FILE" (or
# <FOLDER/FILE>) of one of our folders must be allowed by the table below for the folder of the
# file that holds it.
# Inside a folder the includes go one way too: a header and its source count as one unit, and no
# unit may include, through others, a unit that includes it (the parts of the form service never
# include its facade, which includes them).
# Run as: cmake -DROOT=<source tree> -P CheckLayers.cmake. Prints every offending line as
# FILE:LINE and fails when there is one. Includes of the file's own folder ("harness.hpp") and of
# other projects are not ours to check.

# Each row: a folder of sources, then what its files may include: folders (only the files
# directly in them) or single files. A folder without a row takes the row of its nearest parent
# that has one; tests/X without one, the row of X with X, the test machine and tests/X; any
# other top folder without one is a further program's.
set(layers
  ".                      app platform platform/terminal platform/save_pauses forms"
  "platform               platform"
  "platform/terminal      platform platform/terminal"
  "platform/headless      platform platform/headless"
  "platform/save_pauses   platform platform/save_pauses"
  "platform/session_bus   platform platform/session_bus"
  "values                 platform values"
  "forms                  platform values forms"
  "store                  platform values store"
  "app                    platform values forms store app"
  "app/fuzz               platform platform/headless values forms store app"
  "calendars              platform values store calendars"
  "import                 platform platform/terminal values store app calendars import"
  "sync                   platform values store app calendars sync"
  "sync/main              platform platform/terminal platform/save_pauses values store app calendars sync"
  "tests/forms            platform platform/headless values forms tests/forms tests/support"
  "tests/store            platform platform/headless values store tests/store tests/support"
  "tests/app              platform platform/headless values forms store app greeting tests/app tests/support"
  "tests/platform         platform platform/terminal platform/headless tests/support"
  "tests/options          platform values options"
  "tests/e2e              platform platform/terminal tests/e2e tests/support"
  "tests/support          platform platform/headless values store tests/support"
  "notify                 platform values store app notify"
  "notify/main            platform platform/terminal platform/session_bus values store app notify"
  "bench                  platform platform/terminal platform/headless values forms store app")
# A further program's folder: as app, with the real machine for its entry, and itself.
set(further_program platform platform/terminal values forms store app)

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers.cmake: give the source tree as -DROOT=...")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The table as variables: allowed_<folder> holds the folder's list.
set(rule_folders)
foreach(row IN LISTS layers)
  string(REGEX REPLACE "[ \t]+" ";" row "${row}")
  list(POP_FRONT row folder)
  list(APPEND rule_folders "${folder}")
  set("allowed_${folder}" "${row}")
endforeach()

# Our top folders: an include that starts with one of them is checked.
file(GLOB entries LIST_DIRECTORIES true RELATIVE "${ROOT}" "${ROOT}/*")
set(ours)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${ROOT}/${entry}" AND NOT entry MATCHES "^(\\.|build)")
    list(APPEND ours "${entry}")
  endif()
endforeach()

# The row of a folder: its own, its nearest parent's, or the further program's.
function(rule_of folder out_rule out_allowed)
  set(probe "${folder}")
  while(NOT probe STREQUAL "")
    if(probe IN_LIST rule_folders)
      set(${out_rule} "${probe}" PARENT_SCOPE)
      set(${out_allowed} "${allowed_${probe}}" PARENT_SCOPE)
      return()
    endif()
    if(NOT probe MATCHES "/")
      break()
    endif()
    string(REGEX REPLACE "/[^/]*$" "" probe "${probe}")
  endwhile()
  if(folder MATCHES "^tests/([^/]+)")
    # The tests of a folder without a row: what that folder may use, itself, the test machine,
    # their own folder and the tests' shared support.
    set(tested "${CMAKE_MATCH_1}")
    rule_of("${tested}" tested_rule tested_allowed)
    set(${out_rule} "tests/${tested} (the tests of ${tested})" PARENT_SCOPE)
    set(allowed ${tested_allowed} "${tested}" platform/headless "tests/${tested}" tests/support)
    list(REMOVE_DUPLICATES allowed)
    set(${out_allowed} ${allowed} PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "/.*" "" top "${folder}")
  set(${out_rule} "${top} (a further program)" PARENT_SCOPE)
  set(${out_allowed} ${further_program} "${top}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/*.cpp" "${ROOT}/*.hpp" "${ROOT}/*.h")
list(FILTER sources EXCLUDE REGEX "^(build[^/]*|tests/data|\\.[^/]*)/")
list(SORT sources)

# The line number of the first line of the file that is the text (only for the lines reported).
function(line_number file text out)
  file(READ "${file}" content)
  # List separators and brackets would split or join the lines; they never occur in an include
  # of ours.
  string(REGEX REPLACE "[][;\\]" "_" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  list(FIND lines "${text}" index)
  math(EXPR number "${index} + 1")
  set(${out} "${number}" PARENT_SCOPE)
endfunction()

set(offences 0)
set(units)
foreach(source IN LISTS sources)
  get_filename_component(folder "${source}" DIRECTORY)
  if(folder STREQUAL "")
    set(folder ".")
  endif()
  rule_of("${folder}" rule allowed)
  string(REGEX REPLACE "\\.[^./]*$" "" unit "${source}")
  list(APPEND units "${unit}")
  file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS includes)
    # The unit it includes, when the file is ours: for the circles below.
    if(line MATCHES "\"([^\"]+)\\.(hpp|h)\"")
      set(target "${CMAKE_MATCH_1}")
      set(extension "${CMAKE_MATCH_2}")
      if(NOT target MATCHES "/" AND NOT folder STREQUAL ".")
        set(target "${folder}/${target}")
      endif()
      if(EXISTS "${ROOT}/${target}.${extension}" AND NOT target STREQUAL unit)
        list(APPEND "uses_${unit}" "${target}")
        set("line_${unit}+${target}" "${source}|${line}")
      endif()
    endif()
    # "FOLDER/FILE" or <FOLDER/FILE>: system headers have no folder of ours.
    if(NOT line MATCHES "[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(NOT included MATCHES "^([^/]+)/" OR NOT CMAKE_MATCH_1 IN_LIST ours)
      continue()
    endif()
    get_filename_component(included_folder "${included}" DIRECTORY)
    if(included_folder IN_LIST allowed OR included IN_LIST allowed)
      continue()
    endif()
    line_number("${ROOT}/${source}" "${line}" number)
    string(REPLACE ";" ", " allowed_text "${allowed}")
    message("${source}:${number}: ${line}\n  ${rule} may include: ${allowed_text}")
    math(EXPR offences "${offences} + 1")
  endforeach()
endforeach()


# The units a unit reaches through its includes, itself left out unless it lies on a circle.
function(reached_from start out)
  set(seen)
  set(queue ${uses_${start}})
  while(queue)
    list(POP_FRONT queue unit)
    if(unit IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${unit}")
    list(APPEND queue ${uses_${unit}})
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

# An include of a unit that reaches back to the including one closes a circle.
list(REMOVE_DUPLICATES units)
foreach(unit IN LISTS units)
  reached_from("${unit}" "reach_${unit}")
endforeach()
foreach(unit IN LISTS units)
  list(REMOVE_DUPLICATES "uses_${unit}")
  foreach(target IN LISTS "uses_${unit}")
    if(NOT unit IN_LIST "reach_${target}")
      continue()
    endif()
    string(REPLACE "|" ";" where "${line_${unit}+${target}}")
    list(GET where 0 source)
    list(GET where 1 line)
    line_number("${ROOT}/${source}" "${line}" number)
    message("${source}:${number}: ${line}\n  ${target} includes ${unit} in its turn: a circle")
    math(EXPR offences "${offences} + 1")
  endforeach()
endforeach()

if(offences GREATER 0)
  message(FATAL_ERROR "${offences} include(s) against the layering of the libraries")
endif()
