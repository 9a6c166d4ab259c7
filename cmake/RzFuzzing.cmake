# Fuzz targets (the fuzz tree: clang with libFuzzer, AddressSanitizer and UBSan).
#
# rz_fuzz_target(<name> LIBS ... [SOURCES ...])
#   A libFuzzer program made of fuzz/<name>.cpp (or SOURCES) beside the calling CMakeLists,
#   with its seed corpus in fuzz/corpus/<name>/. Outside the fuzz tree it does nothing. Each
#   target is also a ctest test (label fuzz) that runs it for RZ_FUZZ_SECONDS from its corpus.
set(RZ_FUZZ_SECONDS 10 CACHE STRING "Seconds each fuzz target runs as a ctest test")

if(RZ_FUZZ)
  add_custom_target(rz_fuzz_targets)
endif()

function(rz_fuzz_target name)
  if(NOT RZ_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SOURCES)
    set(F_SOURCES fuzz/${name}.cpp)
  endif()
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${name})
  if(NOT IS_DIRECTORY ${corpus})
    message(FATAL_ERROR "fuzz target ${name}: no seed corpus in ${corpus}")
  endif()
  add_executable(${name} ${F_SOURCES})
  rz_warnings(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(rz_fuzz_targets ${name})
  set_property(GLOBAL APPEND PROPERTY RZ_FUZZ_LIST "${name} ${corpus}")
  # New inputs go to a scratch folder in the tree; the seeds in the repository stay as they are.
  add_test(NAME fuzz.${name}
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz-run $<TARGET_FILE:${name}> ${corpus}
                   ${CMAKE_BINARY_DIR}/corpus/${name} ${RZ_FUZZ_SECONDS})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# fuzz-targets.txt: one line per target, "name corpus", for scripts/fuzz.
function(rz_write_fuzz_list)
  get_property(list GLOBAL PROPERTY RZ_FUZZ_LIST)
  list(JOIN list "\n" text)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
endfunction()
if(RZ_FUZZ)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL rz_write_fuzz_list)
endif()
