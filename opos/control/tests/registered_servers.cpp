/*
 * Runs regsvr32 as a child process to register the two DLLs beside the test program, and to
 * unregister them again when the object goes.
 */
#include "registered_servers.h"

#include "beside_program.h"

namespace rz::opos::testing {
namespace {

constexpr DWORD kRegsvr32TimeoutMs = 60000;
constexpr const wchar_t* kDlls[] = {L"RZPOSPrinterCO.dll", L"RZPOSPrinterSO.dll"};

}  // namespace

harness::ChildOutcome Regsvr32(const std::wstring& options, const wchar_t* dll) {
  return harness::RunChild(harness::SystemProgram(L"regsvr32.exe") + L" " + options + L" \"" +
                               harness::BesideProgram(dll) + L"\"",
                           kRegsvr32TimeoutMs);
}

RegisteredServers::RegisteredServers() {
  for (const wchar_t* dll : kDlls) {
    // Run before ok_ is considered, so the second DLL is still tried after the first has failed.
    harness::ChildOutcome outcome = Regsvr32(L"/s", dll);
    ok_ = ok_ && outcome.finished && outcome.exitCode == 0;
  }
}

RegisteredServers::~RegisteredServers() {
  for (const wchar_t* dll : kDlls) Regsvr32(L"/u /s", dll);
}

}  // namespace rz::opos::testing
