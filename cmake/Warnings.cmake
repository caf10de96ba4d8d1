# One warning set for every target of the project.
function(agendor9_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
  # Clang's -Wconversion also counts changes of signedness, which GCC's leaves out for C++: the
  # same set means the same under both compilers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  # GCC 12 may report std::string concatenations as overlapping copies in optimised builds (a
  # false positive of that version). Only GCC's optimised builds get the flag, so that the debug
  # build's compile_commands.json, which clang-tidy reads, holds no option clang does not know.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
  endif()
endfunction()

# A library made of every source file of a folder, so that adding a file needs no edit here.
# A folder that has only headers so far gives an interface library.
function(agendor9_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    agendor9_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# Links a library made by agendor9_library to its dependencies, whichever kind it is.
function(agendor9_link name)
  get_target_property(kind ${name} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${ARGN})
  else()
    target_link_libraries(${name} PUBLIC ${ARGN})
  endif()
endfunction()

# Code that runs once or once a key (set-up, screens, fields, messages, frames) is compiled for
# size in the release build: at start the program pages in each 64 KiB of its code that it
# touches, and most of its code is touched once. agendor9_fast_sources keeps the loops over all
# the notes (loading, sorting, saving) compiled for speed.
function(agendor9_compact name)
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-Os>)
endfunction()

function(agendor9_fast_sources)
  set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Release>:-O3>)
endfunction()
