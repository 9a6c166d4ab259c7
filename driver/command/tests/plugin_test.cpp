// VELDCMND under Wine: the rendering-engine stand-in drives it; output goes through a Wine
// printer queue to a file or to the printer simulator.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>

#include "png_reader.h"
#include "pump.h"
#include "serial_port.h"
#include "render_engine.h"
#include "simulator_fixture.h"
#include "simulator_process.h"
#include "test_printer.h"

namespace rz::cmnd {
namespace {

using standins::EngineOptions;
using standins::PageImage;
using standins::TestPrinter;

// Each byte becomes one wide character, which is right only for ASCII paths.
std::wstring PluginPath() {
  const std::string path = rz::harness::ZPathFromUnix(VELDCMND_PATH);
  return std::wstring(path.begin(), path.end());
}

std::string ReadFile(const std::string& windowsPath) {
  // Binary mode keeps carriage returns and 0x1A bytes of the printer data as they are. A file that
  // cannot be opened reads as an empty string.
  std::ifstream in(windowsPath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Loads the plug-in afresh for each test and prepares a default device mode and two pages, which
// the tests then alter before they run the engine.
class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Load(PluginPath())) << plugin.Error();
    options.devmode = standins::FixtureDevMode();
    pages = {standins::RenderTestPage(1, 240), standins::RenderTestPage(2, 240)};
  }
  // A queue writing to a fresh file; returns its Windows path.
  std::string FilePrinter(TestPrinter& printer) {
    // Shared by all tests of the process; together with the process id it gives each queue its own
    // file.
    static int counter = 0;
    const std::string unixPath = rz::harness::ScratchFolderUnix() + "/rz-veldcmnd-" + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(++counter) + ".bin";
    const std::string winPath = rz::harness::ZPathFromUnix(unixPath);
    // Removes a leftover of the same name, so the test reads only its own job.
    DeleteFileA(winPath.c_str());
    // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(printer.Create(L"RZ240 VELDCMND test " + std::wstring(unixPath.begin(), unixPath.end()),
                               unixPath))
        << GetLastError();
    return winPath;
  }

  standins::CommandPlugin plugin;
  EngineOptions options;
  std::vector<PageImage> pages;
};

TEST_F(PluginTest, JobReachesThePrinterQueue) {
  TestPrinter printer;
  const std::string file = FilePrinter(printer);
  const auto result = standins::RunEngine(plugin, &printer, pages, options);
  EXPECT_TRUE(result.Succeeded());
  const std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 10u);
  // The same two bytes, ESC @, open and close the job.
  EXPECT_EQ(bytes.substr(0, 2), "\x1B\x40");
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1B\x40");
  DeleteFileA(file.c_str());
}

TEST_F(PluginTest, CopiesFromTemporaryFilesMatchTheFirstPass) {
  TestPrinter once, twice;
  const std::string fileOnce = FilePrinter(once), fileTwice = FilePrinter(twice);
  // With one page, a second copy can differ from the first job only by a cut and the repeated
  // page.
  pages.resize(1);
  ASSERT_TRUE(standins::RunEngine(plugin, &once, pages, options).Succeeded());
  options.devmode.pub.dmCopies = 2;
  ASSERT_TRUE(standins::RunEngine(plugin, &twice, pages, options).Succeeded());
  const std::string a = ReadFile(fileOnce), b = ReadFile(fileTwice);
  // One copy: job start (up to GS e x 0), the page, the end. Two: the page again after a cut.
  const std::string nul(1, '\0');
  // The zero byte is appended as a string of its own, because a literal converted to std::string
  // ends at its first zero.
  const std::string cut = "\x1D\x56\x41" + nul;
  const std::string end = cut + "\x1D\x65\x78" + nul + "\x1D\x65\x7A\x1B\x40";
  // The first match is the one that closes the job start, as the other stands in the end sequence.
  // Adding 4 steps over the command itself: 1D 65 78 00.
  const size_t pageAt = a.find("\x1D\x65\x78" + nul) + 4;
  // Without this check the unsigned subtraction for the page's length could wrap round.
  ASSERT_GT(a.size(), pageAt + end.size());
  const std::string start = a.substr(0, pageAt);
  const std::string page = a.substr(pageAt, a.size() - pageAt - end.size());
  // Compared inside EXPECT_TRUE, so a mismatch prints the two sizes and not the whole binary jobs.
  EXPECT_TRUE(b == start + page + cut + page + end)
      << "one copy " << a.size() << " bytes, two copies " << b.size() << " bytes";
  DeleteFileA(fileOnce.c_str());
  DeleteFileA(fileTwice.c_str());
}

TEST_F(PluginTest, WritePrinterFailureOnPage1StopsTheJob) {
  TestPrinter printer;
  const std::string file = FilePrinter(printer);
  // A black first page: its raster fills the engine's buffer of 0xFFFF bytes and flushes.
  pages[0].height = 1000;
  // Zero bits are black, so no row can shrink to a feed. A row 576 dots wide takes 72 bytes, and
  // 1000 of them make 72000, more than the 65535 the buffer holds.
  pages[0].bits.assign(static_cast<size_t>(pages[0].stride) * 1000, 0x00);
  options.failOnPage = 1;
  const auto result = standins::RunEngine(plugin, &printer, pages, options);
  EXPECT_FALSE(result.Succeeded());
  ASSERT_EQ(result.startPage.size(), 2u);
  // Page 1 still starts, because its failure comes only when the bands overflow the buffer.
  EXPECT_EQ(result.startPage[0], 1);
  EXPECT_EQ(result.startPage[1], 0) << "no page starts after a failed write";
  EXPECT_GT(result.failedBands, 0);
  EXPECT_EQ(result.endDoc, 0);
  // The failure hits the first flush, so not even the job start has reached the file.
  EXPECT_EQ(ReadFile(file), "");
  DeleteFileA(file.c_str());
}

TEST_F(PluginTest, NullPrinterHandleIsAnError) {
  const auto result = standins::RunEngine(plugin, nullptr, pages, options);
  // Enabling succeeds without a printer; the missing sink is reported by the calls that write, and
  // the end of the document still returns 0.
  EXPECT_TRUE(result.enabled);
  EXPECT_EQ(result.endDoc, 0);
}

TEST_F(PluginTest, UnusableDevModesAndRecords) {
  // No device mode reaches the generator as an empty span, from which it is not created.
  EXPECT_EQ(plugin.Enable(nullptr, nullptr, nullptr), nullptr);
  auto dev = options.devmode;
  dev.pub.dmSize = 40;  // shorter than a DEVMODE header
  EXPECT_EQ(plugin.Enable(reinterpret_cast<const DEVMODEW*>(&dev), nullptr, nullptr), nullptr);
  // A null record gives 0 from each export, without a crash.
  EXPECT_EQ(plugin.Disable(nullptr), 0);
  EXPECT_EQ(plugin.EndDoc(nullptr), 0);
  EXPECT_EQ(plugin.ExtEscape(nullptr, 16000, 0, nullptr), 0);
}

TEST_F(PluginTest, EscapesCheckTheDataPassed) {
  void* pdev = plugin.Enable(reinterpret_cast<const DEVMODEW*>(&options.devmode), nullptr, nullptr);
  ASSERT_NE(pdev, nullptr);
  // 2320 bytes is the least that escape 16000 accepts here; one byte fewer, or the right size with
  // null data, is refused.
  std::vector<uint8_t> info(2320, 0);
  EXPECT_EQ(plugin.ExtEscape(pdev, 16000, 2319, info.data()), 0);
  EXPECT_EQ(plugin.ExtEscape(pdev, 16000, 2320, nullptr), 0);
  // The indexes count 32-bit fields, so 1, 6 and 7 are byte offsets 4, 24 and 28. A stride of 72
  // bytes holds exactly 576 one-bit pixels.
  reinterpret_cast<int32_t*>(info.data())[1] = 72;  // stride
  reinterpret_cast<int32_t*>(info.data())[6] = 576;  // right
  reinterpret_cast<int32_t*>(info.data())[7] = 10;   // bottom: ten rows
  EXPECT_EQ(plugin.ExtEscape(pdev, 16000, 2320, info.data()), 1);
  // Ten rows of 72 bytes. Escape 16001 is measured against the band described by the 16000 call
  // before it, so the order of the two matters.
  std::vector<uint8_t> bits(720, 0xFF);
  EXPECT_EQ(plugin.ExtEscape(pdev, 16001, 719, bits.data()), 0) << "fewer bytes than ten rows";
  EXPECT_EQ(plugin.ExtEscape(pdev, 16001, 0, bits.data()), 0);
  const char path[] = "C:\\windows\\system32\\notepad.exe";
  EXPECT_EQ(plugin.ExtEscape(pdev, 15999, sizeof path, path), 1) << "other escapes: no action";
  plugin.Disable(pdev);
}

// Two pages, two copies, through the printer simulator.
class PrintToSimulator : public rz::harness::SimulatorTest,
                         public ::testing::WithParamInterface<bool> {};

// Reduces each line of the simulator's command list to the command's name, dropping its
// parameters.
std::vector<std::string> CommandNames(const std::string& commandsTxt) {
  static const char* const kNames[] = {"ESC @", "GS e u", "ESC =", "GS P", "ESC R", "ESC t",
                                       "GS e y", "GS e x", "GS (", "GS e v", "ESC J", "GS V",
                                       "GS e z", "ESC p"};
  std::vector<std::string> names;
  std::istringstream lines(commandsTxt);
  for (std::string line; std::getline(lines, line);) {
    std::string best;
    for (const char* name : kNames) {
      const std::string n = name;
      // The longest matching name wins, so the order of the table does not matter if one name
      // begins another.
      if (line.compare(0, n.size(), n) == 0 && n.size() > best.size()) best = n;
    }
    // An unknown line is kept whole, so an unexpected command shows up in the comparison.
    names.push_back(best.empty() ? line : best);
  }
  return names;
}

// Collapses runs of one name into "name*" so that the sequence reads as the job's structure.
std::vector<std::string> Runs(const std::vector<std::string>& names) {
  std::vector<std::string> runs;
  for (const auto& n : names) {
    // From the second repeat on, the last entry already carries the star, hence both tests. "GS e
    // v", "GS e v", "ESC J" becomes "GS e v*", "ESC J".
    if (!runs.empty() && (runs.back() == n || runs.back() == n + "*")) {
      runs.back() = n + "*";
    } else {
      runs.push_back(n);
    }
  }
  return runs;
}

// Prints two pages twice, checks the structure of the command list, then compares the simulated
// paper with the source pages pixel by pixel.
TEST_P(PrintToSimulator, CommandsAndPaperMatchTheSource) {
  const bool collate = GetParam();
  standins::CommandPlugin plugin;
  ASSERT_TRUE(plugin.Load(PluginPath())) << plugin.Error();
  EngineOptions options;
  options.devmode = standins::FixtureDevMode();
  options.devmode.pub.dmCopies = 2;
  options.devmode.pub.dmCollate = collate ? 1 : 0;
  options.devmode.priv.Logo_Top = 1;
  options.devmode.priv.Drawer1_Timing = 2;
  options.bandHeight = 64;
  const std::vector<PageImage> pages = {standins::RenderTestPage(1), standins::RenderTestPage(2)};

  // The queue's port is a file; its bytes then go to the simulator through a serial port in
  // raw mode, as a port monitor would send them.
  const std::string unixPath = rz::harness::ScratchFolderUnix() + "/rz-veldcmnd-e2e-" + std::to_string(GetCurrentProcessId()) +
                               (collate ? "-c" : "-u") + ".bin";
  const std::string file = rz::harness::ZPathFromUnix(unixPath);
  DeleteFileA(file.c_str());
  {
    // The printer object goes out of scope before the job file is read.
    TestPrinter printer;
    ASSERT_TRUE(printer.Create(L"RZ240 VELDCMND e2e " + std::wstring(unixPath.begin(), unixPath.end()),
                               unixPath));
    ASSERT_TRUE(standins::RunEngine(plugin, &printer, pages, options).Succeeded());
  }
  const std::string job = ReadFile(file);
  DeleteFileA(file.c_str());
  ASSERT_FALSE(job.empty());
  rz::harness::SerialPort port(sim.PortName());
  ASSERT_TRUE(port.IsOpen());
  ASSERT_TRUE(port.Write(std::vector<unsigned char>(job.begin(), job.end())));
  // Quitting earlier would cut the job short, so the test waits until the simulator has counted
  // each byte sent.
  ASSERT_TRUE(rz::harness::PumpUntil(
      [&] { return sim.Query("received") == std::to_string(job.size()); }, 30000))
      << sim.Query("received") << " of " << job.size();
  ASSERT_EQ(sim.Control("quit"), "OK") << "ends the simulator and writes its record";

  // The record is complete once its command list ends with the closing reset.
  std::vector<std::string> names;
  // The result is not checked here: after a timeout, names holds the last list read and the
  // comparisons below fail with its contents.
  rz::harness::PumpUntil(
      [&] {
        names = Runs(CommandNames(ReadFile(sim.RecordDir() + "\\commands.txt")));
        return !names.empty() && names.back() == "ESC @";
      },
      10000);
  const std::vector<std::string> start = {"ESC @", "GS e u", "ESC =", "GS P", "ESC R", "ESC t",
                                          "GS e y", "GS e x", "GS (", "ESC J", "GS e v*"};
  // Guards the iterator arithmetic below; the end list is shorter than the start list, so this
  // covers both.
  ASSERT_GE(names.size(), start.size());
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + start.size()), start)
      << "job start, top logo, then the first blank rows";
  const std::vector<std::string> end = {"GS V", "GS e x", "GS e z", "ESC p", "ESC @"};
  EXPECT_EQ(std::vector<std::string>(names.end() - end.size(), names.end()), end)
      << "end cut, drawer pulse, reset";
  // Four printed pages have three cuts between them and one at the end. Two cuts in a row would
  // have become "GS V*" and lowered the count.
  EXPECT_EQ(std::count(names.begin(), names.end(), "GS V"), 4) << "three page cuts, one end cut";
  // Runs of raster commands carry a star, so this counts those standing alone between other
  // commands.
  EXPECT_GT(std::count(names.begin(), names.end(), "GS e v"), 0);

  rz::cmnd::testing::Picture paper;
  const std::string png = sim.RecordDir() + "\\paper.png";
  // The picture may still be in the making, so reading is repeated until it succeeds or ten
  // seconds have passed.
  const bool pictureRead = rz::harness::PumpUntil(
      [&] { return rz::cmnd::testing::ReadPng(std::wstring(png.begin(), png.end()), paper); },
      10000);
  ASSERT_TRUE(pictureRead) << png;
  // Indexes into pages: collated copies repeat the whole set, uncollated ones repeat each page
  // before the next.
  const std::vector<int> order = collate ? std::vector<int>{0, 1, 0, 1} : std::vector<int>{0, 0, 1, 1};
  int y = 0;
  for (int copy = 0; copy < 4; ++copy) {
    const PageImage& page = pages[order[copy]];
    // The two extra rows are the cut mark; the check keeps the pixel lookups below inside the
    // picture.
    ASSERT_LE(y + page.height + 2, paper.height);
    int mismatches = 0;
    for (int row = 0; row < page.height; ++row) {
      for (int x = 0; x < page.width; ++x) {
        // y is where this copy starts on the paper, so row 0 of the page is compared with paper
        // row y.
        if (page.Black(x, row) != paper.Black(x, y + row)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << "printed page " << copy;
    y += page.height;
    EXPECT_TRUE(paper.Grey(0, y)) << "cut mark after printed page " << copy;
    y += 2;
  }
  // Nothing may follow the last cut mark: four pages of height h make 4h + 8 rows.
  EXPECT_EQ(y, paper.height);
}

// Names the two runs by their parameter; false comes first, so the uncollated job is the first
// one.
INSTANTIATE_TEST_SUITE_P(Copies, PrintToSimulator, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Collated" : "Uncollated"; });

}  // namespace
}  // namespace rz::cmnd
