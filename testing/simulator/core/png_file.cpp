/*
 * Turns the paper picture into an RGB file: each ink value is mapped to a colour, and the rows go
 * to libpng one at a time through a single row buffer. The file handle closes itself on every
 * return, while the libpng structures are freed by hand on each path.
 */
#include "png_file.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace rzsim {

Rgb ColourOf(Ink ink) {
  switch (ink) {
    case Ink::Black: return {0, 0, 0};
    case Ink::Second: return {200, 0, 0};
    case Ink::CutMark: return {128, 128, 128};
    case Ink::White: break;
  }
  return {255, 255, 255};
}

bool WritePaperPng(const Paper& paper, const std::string& path, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = "cannot create " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "libpng could not start";
    return false;
  }
  const int width = paper.Width();
  // A PNG may not have zero rows, so empty paper still gives a picture one row high.
  const int height = std::max(1, paper.Height());
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // libpng reports errors by jumping back here. The row buffer is built before this point so that
  // the jump skips no destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = ColourOf(paper.At(x, y));
      row[x * 3] = c.r;
      row[x * 3 + 1] = c.g;
      row[x * 3 + 2] = c.b;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace rzsim
