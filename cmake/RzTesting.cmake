# Test frameworks and the rz_test helper.
if(RZ_WINDOWS)
  # GoogleTest from Debian's sources, built with the cross-compiler.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
endif()
include(GoogleTest)

# rz_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [TIMEOUT s] [RESOURCE_LOCK name ...] [NO_MAIN]
#         [ENVIRONMENT VAR=value ...])
# One GoogleTest program; every test case becomes a ctest test labelled native or wine.
function(rz_test name)
  cmake_parse_arguments(T "NO_MAIN" "TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  rz_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest)
  if(NOT T_NO_MAIN AND RZ_WINDOWS)
    target_link_libraries(${name} PRIVATE rz_test_main)
  elseif(NOT T_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(RZ_WINDOWS)
    set(kind wine)
  else()
    set(kind native)
  endif()
  # gtest_discover_tests (CMake 3.25) expands PROPERTIES seven times, each taking one backslash
  # off an escaped ';'; unescaped, a second label or lock would split the list and lose TIMEOUT.
  string(REPEAT "\\" 7 escape)
  set(labels ${kind} ${T_LABELS})
  list(JOIN labels "${escape};" labels)
  set(lock)
  if(T_RESOURCE_LOCK)
    # Tests that share machine-wide state (a COM registration, the Wine spooler) take turns.
    # One backslash more: ${lock} is expanded unquoted once before the seven.
    list(JOIN T_RESOURCE_LOCK "${escape}\\;" locks)
    set(lock RESOURCE_LOCK "${locks}")
    # The Windows test programs also take each as a lock across processes (test_main.cpp).
    list(JOIN T_RESOURCE_LOCK "," names)
    list(APPEND T_ENVIRONMENT RZ_TEST_LOCKS=${names})
  endif()
  # The time-out, for the hang watchdog of the Windows test programs.
  list(APPEND T_ENVIRONMENT RZ_TEST_TIMEOUT=${T_TIMEOUT})
  list(JOIN T_ENVIRONMENT "${escape};" environment)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT} ${lock} ENVIRONMENT "${environment}")
endfunction()

# rz_wine_benchmark(<name> SOURCES ... [LIBS ...]): a GoogleTest program of the Windows tree that
# measures a path end to end and prints figures; no ctest test. Named *_bench, in bin/ of the
# tree beside the programs it starts, built by the target rz_wine_benchmarks (scripts/bench wine
# runs them all).
if(RZ_WINDOWS)
  add_custom_target(rz_wine_benchmarks)
endif()
function(rz_wine_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT RZ_WINDOWS)
    return()
  endif()
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  rz_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} GTest::gtest rz_test_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  add_dependencies(rz_wine_benchmarks ${name})
endfunction()

# rz_benchmark(<name> SOURCES ... [LIBS ...]): a Google Benchmark program (native trees), in
# bench/ of the tree, built by the target rz_benchmarks (scripts/bench runs them all). A
# benchmark labelled "baseline=<other benchmark>" is reported against that one.
if(NOT RZ_WINDOWS)
  add_custom_target(rz_benchmarks)
endif()
function(rz_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(RZ_WINDOWS)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  rz_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_dependencies(rz_benchmarks ${name})
endfunction()
