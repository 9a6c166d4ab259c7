rz_test(rz_link_status_tests SOURCES status_block_test.cpp error_types_test.cpp LIBS rz_link_status)
if(RZ_WINDOWS)
  # The test program carries the library's string resources (the error texts).
  rz_test(rz_link_state_tests
    SOURCES c_printer_device_state_test.cpp ${PROJECT_SOURCE_DIR}/opos/service/RZPOSPrinterSO.rc
    LIBS rz_link_state)
  target_include_directories(rz_link_state_tests PRIVATE ${PROJECT_SOURCE_DIR}/opos/service)
endif()
