#pragma once
// The rendering engine's part of a Windows print job, as the command plug-in expects it:
// enable, start the document, per page start, bands, end, then end the document.
#include <windows.h>

#include <string>
#include <vector>

#include "command_plugin.h"
#include "devmode_layout.h"
#include "test_pages.h"

namespace rz::standins {

class TestPrinter;

struct EngineOptions {
  driver::DriverDevMode devmode{};
  int bandHeight = 100;
  bool bandsByEscape = true;  // escapes 16000 and 16001, else CmndSendBand
  int endFeed = 0;            // band information: dots fed at each page end
  int failOnPage = 0;         // the spooler job ends before this page's bands are sent
};

struct EngineResult {
  bool enabled = false;
  std::vector<WORD> startPage, endPage;
  int failedBands = 0;
  WORD endDoc = 0;
  bool Succeeded() const;
};

// Runs the job; `printer` may be null (no printer handle for the plug-in).
EngineResult RunEngine(const CommandPlugin& plugin, TestPrinter* printer,
                       const std::vector<PageImage>& pages, const EngineOptions& options);

// The RZ240 fixture driver's default DEVMODE.
driver::DriverDevMode FixtureDevMode();

}  // namespace rz::standins
