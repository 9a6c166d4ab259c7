// The picture of the paper: raster data dot for dot, text, feeds and cuts; the PNG as written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "record_files.h"
#include "test_support.h"

namespace rzsim {
namespace {

using test::Hex;
using test::PrinterBench;

struct InkBox {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  int Width() const { return right - left + 1; }
};

InkBox BlackBox(const Paper& paper) {
  InkBox box;
  for (int y = 0; y < paper.Height(); ++y) {
    for (int x = 0; x < paper.Width(); ++x) {
      if (paper.At(x, y) != Ink::Black) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// Dots of one row as '#' (black), 'r' (second colour), '-' (cut mark) and '.', from x0 on.
std::string Row(const Paper& paper, int y, int x0, int count) {
  std::string row;
  for (int x = x0; x < x0 + count; ++x) {
    const Ink ink = paper.At(x, y);
    row += ink == Ink::Black ? '#' : ink == Ink::Second ? 'r' : ink == Ink::CutMark ? '-' : '.';
  }
  return row;
}

TEST(Paper, RasterImagePrintsEveryDot) {
  PrinterBench bench;
  bench.Send(Hex("1D 76 30 00 02 00 02 00 F0 0F 81 01"));
  const Paper& paper = bench.printer().GetPaper();
  EXPECT_EQ(Row(paper, 0, 0, 17), "####........####.");
  EXPECT_EQ(Row(paper, 1, 0, 17), "#......#.......#.");
  EXPECT_EQ(paper.Height(), 2);
  EXPECT_EQ(paper.Width(), 576);
}

TEST(Paper, RasterImageFollowsAlignmentAndScale) {
  PrinterBench bench;
  bench.Send(Hex("1B 61 01 1D 76 30 03 01 00 01 00 C1"));  // centred, double width and height
  const Paper& paper = bench.printer().GetPaper();
  const int x0 = (576 - 16) / 2;
  EXPECT_EQ(Row(paper, 0, x0, 16), "####..........##");
  EXPECT_EQ(Row(paper, 1, x0, 16), "####..........##");
  EXPECT_EQ(paper.Height(), 2);
}

TEST(Paper, RasterRowsTakeTheLowBitFirstAndTwoColourPlanes) {
  PrinterBench bench;
  bench.Send(Hex("1D 65 76 02 01 01 03"));                                         // x = 2 bytes in
  bench.Send(Hex("1D 65 76 FF 0B 00 02 00 01 01 01 82 00 01 01 81 FF"));           // two colours
  const Paper& paper = bench.printer().GetPaper();
  EXPECT_EQ(Row(paper, 0, 16, 8), "##......");
  EXPECT_EQ(Row(paper, 1, 0, 8), "#......r") << "the first colour wins where both print";
  EXPECT_EQ(paper.Height(), 2);
}

TEST(Paper, TextIsAlignedAndScaled) {
  struct Case {
    const char* bytes;
    int left, width;
  };
  const Case cases[] = {
      {"'A' 0A", 0, 12},
      {"1B 61 01 'A' 0A", 282, 12},
      {"1B 61 02 'A' 0A", 564, 12},
      {"1D 21 10 'A' 0A", 0, 24},
      {"1B 21 20 'A' 0A", 0, 24},
      // The print-setting block: modes and alignment back to normal.
      {"1B 61 02 1D 21 11 1B 45 01 1E 00 00 3C 00 00 00 00 00 40 02 'A' 0A", 0, 12},
  };
  for (const auto& c : cases) {
    PrinterBench bench;
    bench.Send(Hex(c.bytes));
    const InkBox box = BlackBox(bench.printer().GetPaper());
    EXPECT_GE(box.left, c.left) << c.bytes;
    EXPECT_LE(box.right, c.left + c.width) << c.bytes;
    EXPECT_GT(box.Width(), c.width / 2) << c.bytes;
  }
}

// Closing a line's attributes before its end (a print-setting block, or ESC a) changes the
// alignment from the next line on: a line is aligned as it was when its first character came.
TEST(Paper, AlignmentHoldsForTheWholeLine) {
  PrinterBench bench;
  bench.Send(Hex("1B 61 01 'A' 1E 00 00 3C 00 00 00 00 00 40 02 0A 'B' 0A"));
  const Paper& paper = bench.printer().GetPaper();
  const int centre = (576 - 12) / 2;
  EXPECT_EQ(Row(paper, 10, centre, 12).find('#') != std::string::npos, true) << "A centred";
  EXPECT_EQ(Row(paper, 10, 0, 12).find('#'), std::string::npos);
  EXPECT_NE(Row(paper, 40, 0, 12).find('#'), std::string::npos) << "B left";
}

// A page (ESC L) with a 100 x 50-dot area (ESC W, heights in half dots) holding a 16 x 1-dot
// picture whose first 8 dots are black, printed (FF) in each of the four directions (ESC T).
TEST(Paper, PageModePrintsThePageInItsDirection) {
  struct Case {
    int direction;
    int x, y, dx, dy;  // first black dot and the step to the next
  };
  const Case cases[] = {
      {0, 0, 0, 1, 0},    // left to right from the top left
      {1, 0, 49, 0, -1},  // bottom to top from the bottom left
      {2, 99, 49, -1, 0}, // right to left from the bottom right
      {3, 99, 0, 0, 1},   // top to bottom from the top right
  };
  for (const auto& c : cases) {
    PrinterBench bench;
    Bytes job = Hex("1B 4C 1B 54");
    job.push_back(static_cast<std::uint8_t>(c.direction));
    Append(job, Hex("1B 57 00 00 00 00 64 00 64 00 1D 76 30 00 02 00 01 00 FF 00 0C 'Z' 0A"));
    bench.Send(job);
    const Paper& paper = bench.printer().GetPaper();
    int black = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < paper.Width(); ++x) black += paper.At(x, y) == Ink::Black;
    }
    EXPECT_EQ(black, 8) << "direction " << c.direction;
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(paper.At(c.x + i * c.dx, c.y + i * c.dy), Ink::Black) << "direction " << c.direction << " dot " << i;
    }
    const InkBox text = [&] {
      InkBox box;
      for (int y = 50; y < paper.Height(); ++y) {
        for (int x = 0; x < paper.Width(); ++x) {
          if (paper.At(x, y) == Ink::Black) box = {std::min(box.left, x), std::max(box.right, x), std::min(box.top, y),
                                                   std::max(box.bottom, y)};
        }
      }
      return box;
    }();
    EXPECT_LT(text.right, 12) << "standard mode again after FF, below the page";
  }
}

TEST(Paper, PageModeDropsItsPageOnStandardModeAndInitialise) {
  for (const char* leave : {"1B 53", "1B 40"}) {
    PrinterBench bench;
    bench.Send(Hex(std::string("1B 4C 'lost' 0A ") + leave + " 'kept' 0A"));
    const InkBox box = BlackBox(bench.printer().GetPaper());
    EXPECT_LT(box.bottom, 24) << leave << ": only the second line, at the top";
    EXPECT_LT(box.right, 4 * 12) << leave;
  }
}

// Under a Code 128 symbol: no code-set selectors or function characters, "{{" as "{", and
// code set C as pairs of digits.
TEST(Paper, Code128TextShowsOnlyTheData) {
  struct Case {
    const char* data;
    const char* text;
  };
  const Case cases[] = {{"07 '{BAB{1C'", "ABC"}, {"05 '{C' 0C 22 07", "123407"}, {"05 '{B{{1'", "{1"}};
  for (const auto& c : cases) {
    PrinterBench under;
    under.Send(Hex(std::string("1D 68 10 1D 48 02 1D 6B 49 ") + c.data));
    PrinterBench plain;
    plain.Send(Hex(std::string("1D 68 10 '") + c.text + "' 0A"));
    const Paper& paper = under.printer().GetPaper();
    const Paper& text = plain.printer().GetPaper();
    for (int y = 0; y < 24; ++y) {
      EXPECT_EQ(Row(paper, 16 + y, 0, 200), Row(text, y, 0, 200)) << c.data << " row " << y;
    }
  }
}

TEST(Paper, TextWaitsForTheLineEndAndEscInitDropsIt) {
  PrinterBench bench;
  bench.Send(Hex("'lost' 1B 40"));
  EXPECT_EQ(BlackBox(bench.printer().GetPaper()).right, -1);
  bench.Send(Hex("'kept' 0A"));
  EXPECT_GT(BlackBox(bench.printer().GetPaper()).right, 0);
}

TEST(Paper, FeedsInMotionUnitsAndCutsAsDashes) {
  PrinterBench bench;
  const Printer& p = bench.printer();
  bench.Send(Hex("0A"));
  EXPECT_EQ(p.GetPaper().Height(), 30) << "default line spacing";
  bench.Send(Hex("1B 4A 64"));
  EXPECT_EQ(p.GetPaper().Height(), 80) << "ESC J counts half dots by default";
  bench.Send(Hex("1D 50 CB CB 1B 4A 64"));
  EXPECT_EQ(p.GetPaper().Height(), 180) << "after GS P 203 203 it counts dots";
  bench.Send(Hex("1D 56 00"));
  EXPECT_EQ(Row(p.GetPaper(), 180, 0, 14), "--------....--");
}

TEST(Paper, StoredPicturesPrintFromNvMemoryAndTheBuffer) {
  PrinterBench bench;
  bench.Send(Hex("1D 38 4C 0D 00 00 00 30 43 30 'A1' 01 08 00 02 00 31 FF 81"));
  bench.Send(Hex("1D 28 4C 06 00 30 45 'A1' 01 01"));
  bench.Send(Hex("1D 38 4C 0B 00 00 00 30 70 30 01 01 32 08 00 01 00 3C 1D 28 4C 02 00 30 32"));
  const Paper& paper = bench.printer().GetPaper();
  EXPECT_EQ(Row(paper, 0, 0, 8), "########");
  EXPECT_EQ(Row(paper, 1, 0, 8), "#......#");
  EXPECT_EQ(Row(paper, 2, 0, 8), "..rrrr..") << "second colour from the print buffer";
}

TEST(RecordFiles, PngAndFilesHoldWhatWasReceived) {
  PrinterBench bench;
  const Bytes job = Hex("1B 40 1D 76 30 00 01 00 01 00 A0 'Hi' 0A 1D 56 01");
  bench.Send(job);
  const std::string folder = test::TemporaryFolder("record") + "/nested";
  std::string error;
  ASSERT_TRUE(WriteRecordFiles(bench.printer(), folder, error)) << error;

  const test::PngPicture png = test::ReadPng(folder + "/paper.png");
  ASSERT_EQ(png.width, 576);
  ASSERT_EQ(png.height, bench.printer().GetPaper().Height());
  EXPECT_EQ(png.At(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(png.At(1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(png.At(2, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(png.At(0, png.height - 2), (Rgb{128, 128, 128})) << "the cut";

  std::ifstream raw(folder + "/received.bin", std::ios::binary);
  const Bytes received((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
  EXPECT_EQ(received, job);
  std::ifstream lines(folder + "/commands.txt");
  std::string text((std::istreambuf_iterator<char>(lines)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "ESC @\nGS v 0 m=0 x=1 y=1 (1 bytes)\nTEXT \"Hi\"\nLF\nGS V m=1\n");
}

}  // namespace
}  // namespace rzsim
