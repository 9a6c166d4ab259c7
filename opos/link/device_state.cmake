# Printer device state: status blocks and error types are platform-free, the record with
# its claim semaphore and error events is Win32.
rz_library(rz_link_status STATIC status_block.cpp error_types.cpp)
target_include_directories(rz_link_status PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(rz_link_status PUBLIC rz_service_core)

if(RZ_WINDOWS)
  rz_library(rz_link_state STATIC c_printer_device_state.cpp log_text.cpp)
  target_link_libraries(rz_link_state PUBLIC rz_link_status rz_link_log rz_win32)
endif()
