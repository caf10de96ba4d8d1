# clang-tidy with the checks of .clang-tidy over every source of the product (the programs and
# their libraries: every source of the build outside tests/, bench/ and the fuzz targets), each
# once, as one test (clang_tidy.product_sources, label tidy) that runs clang-tidy over them in
# parallel from the build's compile database, one a processor. It runs alone (RUN_SERIAL), so
# that the processors are its own, and names every finding by file and line. Only when clang-tidy
# is installed, and only in the debug build: the sanitizer and release builds compile the same
# sources.
function(agendor9_clang_tidy_test)
  find_program(AGENDOR9_CLANG_TIDY NAMES clang-tidy clang-tidy-14)
  find_program(AGENDOR9_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
  if(NOT AGENDOR9_CLANG_TIDY OR NOT AGENDOR9_RUN_CLANG_TIDY OR AGENDOR9_SANITIZE
     OR NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  set(sources)
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(target_sources ${target} SOURCES)
      get_target_property(target_folder ${target} SOURCE_DIR)
      foreach(source IN LISTS target_sources)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${target_folder})
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${source})
        if(name MATCHES "\\.cpp$" AND NOT name MATCHES "^(\\.\\./|build|tests/|bench/)"
           AND NOT name MATCHES "(^|/)fuzz/")
          list(APPEND sources ${source})
        endif()
      endforeach()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES sources)
  list(SORT sources)
  # run-clang-tidy takes the files as regular expressions over the compile database's paths.
  set(patterns)
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" escaped "${source}")
    list(APPEND patterns "^${escaped}$")
  endforeach()
  add_test(NAME clang_tidy.product_sources
           COMMAND sh -c "tidy=$0 binary=$1 build=$2; shift 2; exec \"$tidy\" -clang-tidy-binary \"$binary\" -p \"$build\" -quiet -j \"$(nproc)\" \"$@\""
                   ${AGENDOR9_RUN_CLANG_TIDY} ${AGENDOR9_CLANG_TIDY} ${PROJECT_BINARY_DIR}
                   ${patterns})
  set_tests_properties(clang_tidy.product_sources PROPERTIES LABELS tidy RUN_SERIAL TRUE
                       TIMEOUT 900)
endfunction()
