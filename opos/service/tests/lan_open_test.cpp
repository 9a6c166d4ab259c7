// OpenService of a LAN device with the service object in a folder of its own: KwLink32 is
// taken from beside it (or the system directory), never from the current directory, and a
// library that lacks an entry point fails OpenService and is freed again.
#include <windows.h>
#include <oaidl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beside_program.h"
#include "com/dispatch_call.h"
#include "com/variant.h"
#include "device_entry_key.h"
#include "opos/service/result_codes.h"
#include "so_dll.h"

namespace rz::opos {
namespace {

using com::Variant;
using testing::DeviceEntryKey;
using testing::ServiceObjectDll;
using testing::TempFolder;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool CopyFromBin(const wchar_t* name, const TempFolder& folder, const wchar_t* as) {
  return CopyFileW(harness::BesideProgram(name).c_str(), (Wide(folder.Path()) + as).c_str(), FALSE) != FALSE;
}

class LanOpenServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(CopyFromBin(L"RZPOSPrinterSO.dll", soFolder_, L"RZPOSPrinterSO.dll"));
    ASSERT_TRUE(CopyFromBin(L"KwLink32.dll", currentFolder_, L"KwLink32.dll"));
    GetCurrentDirectoryW(MAX_PATH, previousDirectory_);
    SetCurrentDirectoryW(Wide(currentFolder_.Path()).c_str());
  }
  void TearDown() override {
    SetCurrentDirectoryW(previousDirectory_);
    CoUninitialize();
  }

  // OpenService of the LAN device by the copy of the service object; its result and OpenResult.
  std::pair<long, long> Open() {
    ServiceObjectDll dll(Wide(soFolder_.Path()) + L"RZPOSPrinterSO.dll");
    EXPECT_TRUE(dll.Loaded());
    com::ComPtr<IDispatch> object = dll.Create();
    EXPECT_TRUE(object);
    if (!object) return {-1, -1};
    std::vector<Variant> args;
    args.emplace_back(std::wstring_view(L"POSPrinter"));
    args.emplace_back(std::wstring_view(Wide(entry_.DeviceName())));
    args.emplace_back(static_cast<IDispatch*>(nullptr));
    Variant result;
    Variant openResult;
    EXPECT_EQ(com::InvokeByName(object.Get(), L"OpenService", args, &result), S_OK);
    EXPECT_EQ(com::InvokeByName(object.Get(), L"GetOpenResult", {}, &openResult), S_OK);
    return {V_I4(&result.Raw()), V_I4(&openResult.Raw())};
  }

  TempFolder soFolder_{"lanso"};
  TempFolder currentFolder_{"lancurrent"};
  DeviceEntryKey entry_{"RZ240LANPRT", {{"IPAddress", "10.202.0.1"}, {"Apartment", "1"}}};
  wchar_t previousDirectory_[MAX_PATH] = {};
};

TEST_F(LanOpenServiceTest, ALibraryOnlyInTheCurrentFolderIsNeverLoaded) {
  const auto [result, openResult] = Open();
  EXPECT_EQ(result, OPOS_E_FAILURE);
  EXPECT_EQ(openResult, 304);
  EXPECT_EQ(GetModuleHandleW(L"KwLink32.dll"), nullptr);
}

TEST_F(LanOpenServiceTest, ALibraryBesideTheServiceObjectLackingAnEntryPointIsFreed) {
  ASSERT_TRUE(CopyFromBin(L"KwLink32Incomplete.dll", soFolder_, L"KwLink32.dll"));
  const auto [result, openResult] = Open();
  EXPECT_EQ(result, OPOS_E_FAILURE);
  EXPECT_EQ(openResult, 304);
  EXPECT_EQ(GetModuleHandleW(L"KwLink32.dll"), nullptr);
}

}  // namespace
}  // namespace rz::opos
