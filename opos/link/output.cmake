# The output path of the link: print data blocks, output requests and their queues, the
# OutputIDs, the grammar of the printer's answers and the bytes read for it. Platform-free.
rz_library(rz_link_output STATIC
  answer_parser.cpp
  output_id.cpp
  output_queues.cpp
  output_request.cpp
  print_data.cpp
  queued_bytes.cpp)
target_include_directories(rz_link_output PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(rz_link_output PUBLIC rz_link_status)
