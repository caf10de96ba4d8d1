# A libFuzzer target named NAME_fuzz built from NAME_fuzz.cpp of the calling folder, linked to
# the given libraries, with one test per file of its checked-in corpus (corpus/NAME/): the target
# runs the file once and fails on any finding.
function(agendor9_fuzz_target name)
  set(target ${name}_fuzz)
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp)
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${target} PRIVATE ${ARGN})
  agendor9_warnings(${target})
  file(GLOB corpus CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name}/*)
  foreach(input ${corpus})
    get_filename_component(file_name ${input} NAME)
    add_test(NAME fuzz.${name}.${file_name} COMMAND ${target} ${input})
    set_tests_properties(fuzz.${name}.${file_name} PROPERTIES LABELS fuzz)
  endforeach()
endfunction()
