/*
 * Publishes text in one step: a polling reader finds either no new file or the whole content,
 * never part of it.
 */
#include "ready_file.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace rzsim {

bool WriteReadyFile(const std::string& path, const std::string& content) {
  const std::string temporary = path + ".tmp." + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << content;
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace rzsim
