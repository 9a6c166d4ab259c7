// rzrender: prints test pages through VELDCMND to a Unix path (a file or the simulator's
// terminal) by way of a Wine printer queue.
//   rzrender PLUGIN UNIX-PORT [PAGES [COPIES [collate]]]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render_engine.h"
#include "test_printer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: rzrender PLUGIN UNIX-PORT [PAGES [COPIES [collate]]]\n");
    return 2;
  }
  rz::standins::CommandPlugin plugin;
  const std::string path = argv[1];
  if (!plugin.Load(std::wstring(path.begin(), path.end()))) {
    std::fprintf(stderr, "%s\n", plugin.Error().c_str());
    return 1;
  }
  const int pageCount = argc > 3 ? std::atoi(argv[3]) : 2;
  rz::standins::EngineOptions options;
  options.devmode = rz::standins::FixtureDevMode();
  options.devmode.pub.dmCopies = static_cast<short>(argc > 4 ? std::atoi(argv[4]) : 1);
  options.devmode.pub.dmCollate = argc > 5 && std::string(argv[5]) == "collate" ? 1 : 0;
  std::vector<rz::standins::PageImage> pages;
  for (int i = 1; i <= pageCount; ++i) pages.push_back(rz::standins::RenderTestPage(i));
  rz::standins::TestPrinter printer;
  if (!printer.Create(L"RZ240 rzrender " + std::to_wstring(GetCurrentProcessId()), argv[2])) {
    std::fprintf(stderr, "cannot create the printer queue (error %lu)\n", GetLastError());
    return 1;
  }
  const auto result = rz::standins::RunEngine(plugin, &printer, pages, options);
  std::printf("%s\n", result.Succeeded() ? "printed" : "failed");
  return result.Succeeded() ? 0 : 1;
}
