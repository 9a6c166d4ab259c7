# Compiler settings of the project's own code.
function(rz_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(RZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(NOT RZ_WINDOWS)
  # Native tree: platform-free code under AddressSanitizer and UBSan.
  set(RZ_SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${RZ_SANITIZE})
  add_link_options(${RZ_SANITIZE})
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
