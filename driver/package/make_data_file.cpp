// make_data_file TABLE OUTPUT: builds the driver data file of the driver package from its table.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "data_table.h"

// Exits with 2 for wrong usage, 1 when reading, parsing, checking or writing fails, and 0 once
// OUTPUT is in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_data_file TABLE OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto table = rz::driver::package::ParseDataTable(text.str(), &error);
  // The check runs only if parsing gave a table, and both report through the same `error`.
  if (!table || !rz::driver::package::CheckDataTable(*table, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const auto bytes = rz::driver::package::BuildDataFile(*table);
  // The bytes go to a neighbouring file that is renamed at the end, so a failed write leaves
  // OUTPUT as it was.
  const std::string temporary = std::string(argv[2]) + ".new";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Closing flushes the stream, so the state tested here also covers errors in the last buffered
  // bytes.
  if (!out || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
