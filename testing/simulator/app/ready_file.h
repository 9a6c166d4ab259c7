#pragma once
// The ready file a test polls for: written to a temporary name, then renamed into place.
#include <string>

namespace rzsim {

bool WriteReadyFile(const std::string& path, const std::string& content);

}  // namespace rzsim
