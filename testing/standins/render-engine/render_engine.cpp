/*
 * Plays the print engine: it takes the plug-in through one job, from Enable to Disable, and cuts
 * each page into horizontal bands. Return codes are gathered for the caller to judge; only a
 * failed Enable ends the run early.
 */
#include "render_engine.h"

#include <algorithm>
#include <cstring>

#include "band_info.h"
#include "default_devmode.h"
#include "driver_data.h"
#include "rz240_fixture.h"
#include "test_printer.h"

namespace rz::standins {
namespace {

WORD SendBand(const CommandPlugin& plugin, void* pdev, const PageImage& page, int top,
              int rows, const EngineOptions& options) {
  cmnd::BandInfo info{};
  info.stride = page.stride;
  info.width = page.width;
  info.height = rows;
  info.left = 0;
  info.top = top;
  info.right = page.width;
  // Exclusive: a band of 64 rows from row 128 ends at 192.
  info.bottom = top + rows;
  info.rangeMode = 1;
  info.endFeed = options.endFeed;
  // Rows lie stride bytes apart, so with a stride of 30 a band from row 100 starts at byte 3000.
  const BYTE* bits = page.bits.data() + static_cast<size_t>(top) * page.stride;
  if (!options.bandsByEscape) {
    return plugin.SendBand(pdev, bits, &info, 0, 0, 0, 0, 0, 0, 0, 0);
  }
  // The escape route needs two calls in this order, the band's description first and then its
  // bits.
  if (!plugin.ExtEscape(pdev, 16000, sizeof info, &info)) return 0;
  return plugin.ExtEscape(pdev, 16001, static_cast<DWORD>(rows * page.stride), bits);
}

}  // namespace

// A job without pages passes too if Enable and EndDoc succeeded, as all_of is true for an empty
// list.
bool EngineResult::Succeeded() const {
  auto ok = [](WORD r) { return r == 1; };
  return enabled && failedBands == 0 && endDoc == 1 &&
         std::all_of(startPage.begin(), startPage.end(), ok) &&
         std::all_of(endPage.begin(), endPage.end(), ok);
}

EngineResult RunEngine(const CommandPlugin& plugin, TestPrinter* printer,
                       const std::vector<PageImage>& pages, const EngineOptions& options) {
  EngineResult result;
  HANDLE handle = printer ? printer->StartJob(L"Render engine stand-in") : nullptr;
  const auto* devmode = reinterpret_cast<const DEVMODEW*>(&options.devmode);
  // Has to stay alive until Disable, because the plug-in is given only a pointer.
  std::vector<BYTE> outputBuffer(0xFFFF);  // the engine's, lent to the plug-in
  void* pdev = plugin.Enable(devmode, handle, outputBuffer.data());
  result.enabled = pdev != nullptr;
  if (!pdev) return result;
  plugin.StartDoc(pdev, nullptr, nullptr, printer ? printer->JobId() : 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageImage& page = pages[i];
    const LONG size[2] = {page.width, page.height};
    const LONG rect[4] = {0, 0, page.width, page.height};
    const LONG lastPage = i + 1 == pages.size() ? 1 : 0;
    result.startPage.push_back(plugin.StartPage(pdev, devmode, size, rect, 0, lastPage));
    // Pages count from 1 here. The job ends after StartPage, so the failure falls in the middle of
    // the page.
    if (options.failOnPage == static_cast<int>(i + 1) && printer) printer->EndJob();
    for (int top = 0; top < page.height; top += options.bandHeight) {
      // The last band takes what is left: 100 rows in bands of 64 give 64 and 36. A band height of
      // 0 would never finish.
      const int rows = std::min(options.bandHeight, page.height - top);
      if (!SendBand(plugin, pdev, page, top, rows, options)) ++result.failedBands;
    }
    result.endPage.push_back(plugin.EndPage(pdev));
  }
  result.endDoc = plugin.EndDoc(pdev);
  plugin.Disable(pdev);
  if (printer) printer->EndJob();
  return result;
}

driver::DriverDevMode FixtureDevMode() {
  driver::fixtures::TableStrings texts(driver::fixtures::Rz240Texts());
  driver::fixtures::TableIni ini(driver::fixtures::Rz240Ini());
  auto data = driver::DriverData::Load(driver::fixtures::Rz240DataFile(), texts);
  driver::DriverDevMode dev{};
  // If the data file does not load, the caller gets a zeroed device mode.
  if (data) driver::BuildDefaultDevMode(dev, u"RZ240", *data, ini, &texts);
  return dev;
}

}  // namespace rz::standins
