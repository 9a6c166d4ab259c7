# Compiler settings of the project's own code.
function(rz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

option(RZ_SANITIZE "Native trees: build under AddressSanitizer and UBSan" ON)
option(RZ_FUZZ "Fuzz tree: clang with libFuzzer; builds the fuzz targets, no tests" OFF)
if(NOT RZ_WINDOWS)
  # Native tree: platform-free code under AddressSanitizer and UBSan. The benchmark tree turns
  # them off; the fuzz tree adds libFuzzer's coverage to every object.
  set(RZ_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  if(RZ_FUZZ)
    add_compile_options(${RZ_SANITIZE_FLAGS} -fsanitize=fuzzer-no-link)
    add_link_options(${RZ_SANITIZE_FLAGS})
  elseif(RZ_SANITIZE)
    add_compile_options(${RZ_SANITIZE_FLAGS})
    add_link_options(${RZ_SANITIZE_FLAGS})
  endif()
else()
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
  # Every program and DLL stands alone: the compiler's runtime linked in.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

# A library of the project, with the project's warnings.
function(rz_library name)
  add_library(${name} ${ARGN})
  rz_warnings(${name})
endfunction()

# A shipped program or DLL (Windows trees only).
function(rz_deliverable name kind)
  if(kind STREQUAL "DLL")
    add_library(${name} SHARED ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    add_executable(${name} ${ARGN})
  endif()
  rz_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                                           LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
