/*
 * Turns short text into bytes, drives a printer on a hand-moved clock and reads back the pictures
 * it leaves. Hex builds what a test sends and expects; PrinterBench passes it to the printer and
 * joins the pending output into one string of bytes. Each Send or Wait also empties that output,
 * so a comparison sees only what came since the last call.
 */
#include "test_support.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace rzsim::test {

// "1B 40 'Hi' 0A" becomes 1B 40 48 69 0A. Blanks count only inside quotes, a byte outside them
// needs two digits, and each opening quote needs its closing one.
Bytes Hex(std::string_view text) {
  Bytes bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (text[i] == '\'') {
      const std::size_t end = text.find('\'', i + 1);
      Append(bytes, text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return bytes;
}

Bytes Joined(const std::vector<Output>& outputs) {
  Bytes all;
  for (const auto& output : outputs) Append(all, output.bytes);
  return all;
}

// now_ is declared before printer_ in the class and so is set before the printer receives it.
PrinterBench::PrinterBench(PrinterConfig config) : now_(TimePoint{} + std::chrono::hours(1)), printer_(config, now_) {
  printer_.TakeOutput();  // the notice of the first power-on
}

Bytes PrinterBench::Send(const Bytes& bytes, int link) {
  printer_.Receive(link, bytes);
  return Take();
}

Bytes PrinterBench::Wait(int ms) {
  now_ += Milliseconds(ms);
  printer_.Advance(now_);
  return Take();
}

PngPicture ReadPng(const std::string& path) {
  PngPicture picture;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here. A new empty picture is returned because the other
  // may be half filled.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return PngPicture{};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
  }
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  // Three bytes for each pixel, which holds because other colour types and depths were turned away
  // above.
  std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < picture.width; ++x) picture.pixels.push_back({row[x * 3], row[x * 3 + 1], row[x * 3 + 2]});
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

std::string TemporaryFolder(const std::string& name) {
  static int counter = 0;
  // The process number separates test programs running side by side, and the counter separates
  // folders of the same name within one.
  const auto folder = std::filesystem::temp_directory_path() /
                      ("rzsim-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

}  // namespace rzsim::test
