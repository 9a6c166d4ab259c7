// Bitmaps and logos against the printer simulator: a BMP file reaches the paper as raster
// (one colour) or graphics-buffer (two colours) commands, and a stored logo prints where the
// print data names it.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "opos/translate/tests/test_bmp.h"
#include "png_reader.h"
#include "printer_on_simulator.h"
#include "pump.h"

namespace rz::opos {
namespace {

using harness::PumpUntil;

// 20 is not a multiple of 8, so a one-bit row takes 3 bytes with the last one only partly used,
// which also exercises the padding at the row's end.
constexpr std::int32_t kImageWidth = 20;
constexpr std::int32_t kImageHeight = 12;

// A 2 x 2 checkerboard with a solid first column band, so a mirror or a shift shows.
bool Dark(std::int32_t x, std::int32_t y) { return x < 3 || (x / 2 + y / 2) % 2 == 0; }

// Each test calls Enabled first, then prints, and then checks the recorded commands, the paper
// picture or both.
class BitmapOnSimulatorTest : public testing::PrinterOnSimulatorTest {
 protected:
  // Sets the colour capability through the registry before enabling the device. It returns void
  // because the ASSERT macros need that.
  void Enabled(bool twoColours) {
    OpenOnSimulator();
    ASSERT_TRUE(win32::WriteStringValue(HKEY_LOCAL_MACHINE, key->KeyPath(), "CapRec2Color", twoColours ? "T" : "F"));
    ASSERT_EQ(Enable(1), OPOS_SUCCESS);
    // Confirms that the registry text, "T" or "F", arrived as 1 or 0, so that a later failure is
    // not down to the setup.
    ASSERT_EQ(printer->Properties().CapRec2Color, twoColours ? 1 : 0);
    ASSERT_EQ(sim.Control("clear"), "OK");
  }
  std::string WriteBmp() {
    testing::BmpShape shape;
    shape.width = kImageWidth;
    shape.height = kImageHeight;
    shape.bitCount = 8;
    shape.pixel = [](std::int32_t x, std::int32_t y) { return Dark(x, y) ? 0 : 1; };
    const auto bytes = testing::MakeBmp(shape);
    const std::string path = folder.Path() + "checker.bmp";
    // Binary mode keeps bytes of value 10 from being expanded to CR LF. The temporary stream is
    // destroyed at the end of the statement, which closes the file before the path is handed to
    // the printer.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  bool ReadPaper(cmnd::testing::Picture& paper) {
    if (sim.Control("record") != "OK") return false;
    const std::string png = sim.RecordDir() + "\\paper.png";
    // The picture may not be complete as soon as the simulator answers, so reading is retried
    // until it succeeds or the wait runs out.
    return PumpUntil([&] { return cmnd::testing::ReadPng(std::wstring(png.begin(), png.end()), paper); },
                     testing::kWaitMs);
  }
  // The image, left-aligned, from the paper's first dark row on; nothing dark beside it.
  static void ExpectImageOnPaper(const cmnd::testing::Picture& paper) {
    // -1 means that no dark row was found yet, and it also keeps the outer loop going. Every image
    // row starts with three dark dots, so the first dark row on the paper is row 0 of the image.
    int top = -1;
    for (int y = 0; y < paper.height && top < 0; ++y) {
      for (int x = 0; x < paper.width; ++x) {
        if (paper.Black(x, y)) {
          top = y;
          break;
        }
      }
    }
    ASSERT_GE(top, 0) << "no dots on the paper";
    ASSERT_LE(top + kImageHeight, paper.height);
    int mismatches = 0;
    for (int y = 0; y < kImageHeight; ++y) {
      // Scans twice the image width: columns 20 to 39 must be blank, which catches stray dots to
      // the right. The width test comes before Dark, whose pattern has no right edge.
      for (int x = 0; x < 2 * kImageWidth; ++x) {
        if (paper.Black(x, top + y) != (x < kImageWidth && Dark(x, y))) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  bool Received(const std::string& head) {
    const std::string commands = RecordedCommands();
    return commands.find(head) != std::string::npos;
  }

  testing::TempFolder folder{"bitmap_e2e"};
};

TEST_F(BitmapOnSimulatorTest, OneColourBitmapPrintsAsRasterImage) {
  Enabled(false);
  ASSERT_EQ(printer->PrintBitmap(2, WriteBmp(), -11, -1), OPOS_SUCCESS);
  EXPECT_TRUE(Received("GS v 0")) << RecordedCommands();
  cmnd::testing::Picture paper;
  ASSERT_TRUE(ReadPaper(paper));
  ExpectImageOnPaper(paper);
}

// Prints the same picture as the one-colour test and expects the same dots; only the command that
// carries them differs.
TEST_F(BitmapOnSimulatorTest, TwoColourBitmapPrintsThroughTheGraphicsBuffer) {
  Enabled(true);
  ASSERT_EQ(printer->PrintBitmap(2, WriteBmp(), -11, -1), OPOS_SUCCESS);
  EXPECT_TRUE(Received("GS 8 L")) << RecordedCommands();
  cmnd::testing::Picture paper;
  ASSERT_TRUE(ReadPaper(paper));
  ExpectImageOnPaper(paper);
}

TEST_F(BitmapOnSimulatorTest, StoredLogoPrintsWhereTheDataNamesIt) {
  Enabled(false);
  ASSERT_EQ(printer->SetLogo(1, "TOPLOGO\n"), OPOS_SUCCESS);
  ASSERT_EQ(printer->SetLogo(2, "BOTTOMLOGO\n"), OPOS_SUCCESS);
  ASSERT_EQ(printer->PrintNormal(2, "\x1b|tLBody\n\x1b|bL"), OPOS_SUCCESS);
  const std::string commands = RecordedCommands();
  const std::size_t top = commands.find("TEXT \"TOPLOGO\"");
  const std::size_t body = commands.find("TEXT \"Body\"");
  const std::size_t bottom = commands.find("TEXT \"BOTTOMLOGO\"");
  // npos is the largest size_t, so a missing bottom logo would pass the order check below; hence
  // the explicit assertion. A missing body needs none, as npos fails the comparison with bottom.
  ASSERT_NE(top, std::string::npos) << commands;
  ASSERT_NE(bottom, std::string::npos) << commands;
  EXPECT_LT(top, body);
  EXPECT_LT(body, bottom);
}

// Centred into the NV image: a 24-dot plane behind a (576 - 24) / 2 = 276-dot margin makes
// rows of 38 bytes (304 dots).
TEST_F(BitmapOnSimulatorTest, SetBitmapDefinesTheImageInNvMemory) {
  Enabled(false);
  ASSERT_EQ(printer->SetBitmap(1, 2, WriteBmp(), -11, -2), OPOS_SUCCESS);
  const std::string commands = RecordedCommands();
  const std::size_t deleted = commands.find(" delete key=");
  const std::size_t defined = commands.find(" define key=");
  ASSERT_NE(defined, std::string::npos) << commands;
  // Also fails if no delete was recorded, since npos is not less than a real position.
  EXPECT_LT(deleted, defined) << commands;
  // Cuts out the rest of the define line, so that the size is matched against this definition and
  // no other command.
  const std::string line = commands.substr(defined, commands.find('\n', defined) - defined);
  EXPECT_NE(line.find("x=304 y=12"), std::string::npos) << line;
}

// 12 rows of 3 bytes and the definition's overhead need 60 bytes.
TEST_F(BitmapOnSimulatorTest, SetBitmapThatDoesNotFitTheNvMemoryIsTooBig) {
  Enabled(false);
  // One byte less than the 60 needed, so the refusal is tested right at the limit.
  ASSERT_EQ(sim.Control("nv-capacity 59"), "OK");
  EXPECT_EQ(printer->SetBitmap(2, 2, WriteBmp(), -11, -1), OPOS_E_EXTENDED) << RecordedCommands();
  EXPECT_EQ(printer->Properties().ResultCodeExtended, 206);
  // The image must be refused before any definition reaches the printer.
  EXPECT_EQ(RecordedCommands().find(" define key="), std::string::npos);
}

}  // namespace
}  // namespace rz::opos
