// VELDCMND exports: one per-device record per device context, driven by the rendering engine.
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "cmnd_exports.h"
#include "command_generator.h"
#include "debug_trace.h"
#include "spool_output.h"
#include "temp_page_store.h"

namespace {

HMODULE g_module = nullptr;

// The generator holds plain pointers to sink and pages. Members are destroyed in reverse order, so
// it must stay declared last to go first.
struct ExtPDEV {
  std::unique_ptr<rz::cmnd::SpoolOutput> sink;
  rz::cmnd::TempPageStore pages;
  std::unique_ptr<rz::cmnd::CommandGenerator> generator;
};

// A DEVMODE within its own dmSize + dmDriverExtra; empty for none.
std::span<const uint8_t> DevModeBytes(const DEVMODEW* devmode) {
  if (!devmode) return {};
  return {reinterpret_cast<const uint8_t*>(devmode),
          size_t{devmode->dmSize} + devmode->dmDriverExtra};
}

rz::cmnd::CommandGenerator* Generator(void* pdev) {
  return pdev ? static_cast<ExtPDEV*>(pdev)->generator.get() : nullptr;
}

// Runs one export: 0 for a null record or when anything throws.
template <typename Call>
WORD Run(void* pdev, Call&& call) {
  // Looked up before the try block; a null record and a record without a generator both end in 0.
  auto* generator = Generator(pdev);
  if (!generator) return 0;
  try {
    return call(*generator) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // DllMain does nothing for threads, so their attach and detach calls are switched off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

void* WINAPI CmndEnableExtPDEV(const DEVMODEW* devmode, HANDLE printer, BYTE* outputBuffer) {
  // No exception may cross the C interface into the engine, so a failure of any kind becomes a
  // null record.
  try {
    auto pdev = std::make_unique<ExtPDEV>();
    // Without a printer handle the sink stays null and the record is still created; the error
    // appears once output has to be written.
    if (printer) pdev->sink = std::make_unique<rz::cmnd::SpoolOutput>(printer);
    rz::cmnd::GeneratorEnvironment env;
    env.sink = pdev->sink.get();
    env.pages = &pdev->pages;
    env.bufferCapacity = rz::cmnd::Output::kDefaultCapacity;
    env.buffer = outputBuffer;
    env.trace = rz::cmnd::DebugLog;
    pdev->generator = rz::cmnd::CommandGenerator::Create(DevModeBytes(devmode), std::move(env));
    // Ownership passes to the caller, who gives it back through CmndDisableExtPDEV. If no
    // generator was made, the unique_ptr frees the record here.
    return pdev->generator ? pdev.release() : nullptr;
  } catch (...) {
    return nullptr;
  }
}

WORD WINAPI CmndDisableExtPDEV(void* pdev) {
  if (!pdev) return 0;
  delete static_cast<ExtPDEV*>(pdev);
  return 1;
}

WORD WINAPI CmndStartDoc(void* pdev, void*, void*, DWORD jobId) {
  return Run(pdev, [&](auto& g) { return g.StartDocument(jobId); });
}

WORD WINAPI CmndStartPage(void* pdev, const DEVMODEW* devmode, const LONG* pageSize,
                          const LONG* pageRect, ULONGLONG, LONG pageFlag) {
  // The LONG arrays are handed on as int32_t pointers, which needs equal element sizes.
  static_assert(sizeof(LONG) == sizeof(int32_t));
  return Run(pdev, [&](auto& g) {
    return g.StartPage(DevModeBytes(devmode), reinterpret_cast<const int32_t*>(pageSize),
                       reinterpret_cast<const int32_t*>(pageRect), pageFlag);
  });
}

WORD WINAPI CmndEndPage(void* pdev) {
  return Run(pdev, [](auto& g) { return g.EndPage(); });
}

WORD WINAPI CmndEndDoc(void* pdev) {
  return Run(pdev, [](auto& g) { return g.EndDoc(); });
}

WORD WINAPI CmndSendBand(void* pdev, const BYTE* bits, const void* bandInfo, ULONG_PTR, ULONG_PTR,
                         ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR, ULONG_PTR) {
  return Run(pdev, [&](auto& g) {
    if (!bandInfo) return false;
    rz::cmnd::BandInfo info;
    // Copied out because the engine's pointer is untyped and need not be aligned for BandInfo.
    std::memcpy(&info, bandInfo, sizeof info);
    return g.SendBand(bits, std::numeric_limits<size_t>::max(), info);
  });
}

// Null data becomes an empty span whatever size says, so the generator sees a length of 0 and not
// a length with nothing behind it.
WORD WINAPI CmndExtEscape(void* pdev, DWORD escape, DWORD size, const void* data) {
  return Run(pdev, [&](auto& g) {
    // Escape data is only ever bytes of a band: nothing in it names anything to open or run.
    const std::span<const uint8_t> bytes =
        data ? std::span(static_cast<const uint8_t*>(data), size) : std::span<const uint8_t>();
    return g.Escape(static_cast<int>(escape), bytes);
  });
}

}  // extern "C"
