#pragma once
// The paper as a PNG picture (RGB, 8 bits per channel).
#include <string>

#include "paper.h"

namespace rzsim {

// White paper, black print, red for the second colour, grey dashes where the paper was cut.
struct Rgb {
  unsigned char r, g, b;
  bool operator==(const Rgb&) const = default;
};
Rgb ColourOf(Ink ink);

// Writes the paper (at least one row) to `path`; false with `error` set on failure.
bool WritePaperPng(const Paper& paper, const std::string& path, std::string& error);

}  // namespace rzsim
