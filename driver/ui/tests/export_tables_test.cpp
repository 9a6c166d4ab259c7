// The plug-in's exports under Wine, on a printer of the driver package.
#include <gtest/gtest.h>
#include <windows.h>
#include <prsht.h>
#include <compstui.h>
#include <winddiui.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "custom_paper_files.h"
#include "devmode_layout.h"
#include "driver_interface.h"
#include "driver_package.h"
#include "job_events.h"
#include "paper_lookup.h"
#include "rz240_fixture.h"

namespace rz::ui::testing {
namespace {

using win32::DevQueryPrintInfo;
using win32::DocumentPropertyHeader;
using win32::DevicePropertyHeader;

using DocSheets = LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM);
using Capabilities = DWORD(WINAPI*)(HANDLE, PWSTR, WORD, void*, DEVMODEW*);
using QueryPrint = BOOL(WINAPI*)(DevQueryPrintInfo*);
using Convert = BOOL(WINAPI*)(LPWSTR, DEVMODEW*, DEVMODEW*, LONG*, DWORD);
using DocEvent = int(WINAPI*)(HANDLE, HDC, int, ULONG, void*, ULONG, void*);

constexpr wchar_t kDriver[] = L"RZ240 UI Test";

// Calls the plug-in through its exported names, as the spooler and applications do, on the suite's
// shared printer. Tests that need a custom paper store it themselves, because SetUp clears them.
class ExportTest : public PackageSuite<kDriver> {
 protected:
  void SetUp() override {
    PackageSuite::SetUp();
    ASSERT_TRUE(package->Plugin());
  }
  // Uses EXPECT because gtest's ASSERT macros need a function returning void; a missing export is
  // reported by its name.
  template <typename F>
  F Get(const char* name) {
    F f = package->Export<F>(name);
    EXPECT_TRUE(f) << name;
    return f;
  }
  // The driver's default DEVMODE, as the conversion builds it.
  std::vector<uint8_t> DefaultDevMode() {
    std::vector<uint8_t> dm(driver::kDevModeSize);
    LONG size = static_cast<LONG>(dm.size());
    // An input with nothing but its size filled in; ConversionCodes checks that a null input gives
    // the same bytes.
    DEVMODEW in{};
    in.dmSize = sizeof in;
    std::wstring name = package->PrinterName();
    EXPECT_TRUE(Get<Convert>("DrvConvertDevMode")(name.data(), &in,
                                                  reinterpret_cast<DEVMODEW*>(dm.data()), &size,
                                                  win32::kCdmDriverDefault));
    return dm;
  }
  // The reference points into the vector's own bytes, so it holds until the vector is resized or
  // destroyed.
  static driver::DriverDevMode& As(std::vector<uint8_t>& dm) {
    return *reinterpret_cast<driver::DriverDevMode*>(dm.data());
  }
  void StoreCustomPaper(uint16_t id, int16_t kind) {
    driver::CustomPaper c{};
    driver::SetFieldText(c.Name, 32, u"Ticket");
    c.PaperId = id;
    c.PaperKind = kind;
    // Paper width and print width differ on purpose: the size list must answer 560, and 580 would
    // show that the wrong field was taken.
    c.PaperWidth = 580;
    c.PaperLength = 1000;
    c.PrintWidth = 560;
    ASSERT_TRUE(win32::SaveCustomPapers(package->Printer(), kDriver, {c}));
  }
  std::wstring OwnText(UINT id) {
    const wchar_t* text = nullptr;
    // With a buffer length of 0, LoadStringW stores a pointer to the resource text itself and
    // returns its length. That text has no terminator, so the string is built from pointer and
    // length. A missing id gives an empty string.
    const int n = LoadStringW(package->Plugin(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return n > 0 ? std::wstring(text, static_cast<size_t>(n)) : std::wstring();
  }
};

// A null PROPSHEETUI_INFO means a call without any user interface. With no output buffer the
// export answers the bytes needed, 220 public plus 3762 private, 3982 in total; with DM_COPY and a
// buffer it writes the DEVMODE.
TEST_F(ExportTest, DocumentSheetsWithoutInfoAnswerTheSizeOrWriteBack) {
  auto sheets = Get<DocSheets>("DrvDocumentPropertySheets");
  DocumentPropertyHeader header{};
  header.cbSize = sizeof header;
  header.hPrinter = package->Printer();
  EXPECT_EQ(sheets(nullptr, reinterpret_cast<LPARAM>(&header)), 3982);
  EXPECT_EQ(header.cbOut, 3982u);

  // The 0xEE filling makes sure that the fields checked below were written by the call and were
  // not right by chance.
  std::vector<uint8_t> out(driver::kDevModeSize, 0xEE);
  header.pdmOut = reinterpret_cast<DEVMODEW*>(out.data());
  header.fMode = DM_COPY;
  EXPECT_EQ(sheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
  EXPECT_EQ(As(out).pub.dmSize, 220);
  EXPECT_EQ(As(out).pub.dmDriverExtra, 3762);
  EXPECT_EQ(As(out).priv.Signature, driver::kPrivateMark);
}

struct CapabilityCase {
  WORD capability;
  DWORD answer;
};

TEST_F(ExportTest, FixedCapabilitiesIgnoreTheDevMode) {
  auto caps = Get<Capabilities>("DrvDeviceCapabilities");
  std::wstring name = package->PrinterName();
  // Without an output buffer the extents come packed in the return value, width in the low word
  // and length in the high word: 400 by 500 is 500 * 65536 + 400 = 32768400. Capability 99 shows
  // the answer to an unknown number, -1 seen as a DWORD. DC_SIZE and DC_EXTRA must add up to the
  // 3982 bytes that the other exports use.
  const CapabilityCase cases[] = {
      {DC_COPIES, 999}, {DC_ORIENTATION, 270}, {DC_SIZE, 220}, {DC_EXTRA, 3762},
      {DC_VERSION, 0x0401}, {DC_DRIVER, 562}, {DC_DUPLEX, 0}, {20, 1}, {22, 1}, {30, 0},
      {DC_FILEDEPENDENCIES, 0}, {32, 0}, {99, static_cast<DWORD>(-1)},
      {DC_MINEXTENT, MAKELONG(400, 500)}, {DC_MAXEXTENT, MAKELONG(800, 32000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(caps(package->Printer(), name.data(), c.capability, nullptr, nullptr), c.answer)
        << c.capability;
  }
}

// The export is told no buffer size, so a caller first asks for the count with a null output and
// then sizes its buffers by it. The lists share one order: index 4 is the custom paper in ids,
// sizes and names alike.
TEST_F(ExportTest, ListsCountWithNullOutputAndFillOtherwise) {
  StoreCustomPaper(700, 2);
  auto caps = Get<Capabilities>("DrvDeviceCapabilities");
  std::wstring name = package->PrinterName();
  const DWORD count = caps(package->Printer(), name.data(), DC_PAPERS, nullptr, nullptr);
  ASSERT_EQ(count, 5u);  // four data-file papers and the custom paper
  std::vector<uint16_t> ids(count);
  EXPECT_EQ(caps(package->Printer(), name.data(), DC_PAPERS, ids.data(), nullptr), count);
  EXPECT_EQ(ids[0], driver::fixtures::kPaper80);
  EXPECT_EQ(ids[4], 700);

  std::vector<POINT> sizes(count);
  EXPECT_EQ(caps(package->Printer(), name.data(), DC_PAPERSIZE, sizes.data(), nullptr), count);
  EXPECT_EQ(sizes[4].x, 560) << "a custom paper answers its print width";
  EXPECT_EQ(sizes[4].y, 1000);

  // Each name has a fixed slot of 64 characters, so the name of paper 4 starts at character 256.
  std::vector<wchar_t> names(64 * count);
  EXPECT_EQ(caps(package->Printer(), name.data(), DC_PAPERNAMES, names.data(), nullptr), count);
  EXPECT_STREQ(&names[64 * 4], L"Ticket");

  // Given a buffer, the same capability writes width and length as two 32-bit numbers, where
  // FixedCapabilitiesIgnoreTheDevMode sees them packed into one.
  int32_t extent[2] = {};
  caps(package->Printer(), name.data(), DC_MINEXTENT, extent, nullptr);
  EXPECT_EQ(extent[0], 400);
  EXPECT_EQ(extent[1], 500);
  EXPECT_EQ(caps(package->Printer(), name.data(), DC_BINS, nullptr, nullptr), 1u);
  EXPECT_EQ(caps(package->Printer(), name.data(), DC_ENUMRESOLUTIONS, nullptr, nullptr), 1u);
}

struct QueryCase {
  const char* name;
  // Spoils one field of a fresh default DEVMODE; lambdas without captures convert to this plain
  // function pointer.
  void (*change)(driver::DriverDevMode&);
  UINT message;  // 0: passes
};

// Each row differs from the passing default in at most one field, so a message can be traced to
// that field. Copies are tried on both sides of the limit: 999 passes and 1000 gives message 204.
// A wrong size, a wrong extra size and a missing mark share message 200. Paper 999 is known
// nowhere and fails, while 700 passes as the custom paper stored by the test, and 256 passes
// without being stored.
const QueryCase kQueries[] = {
    {"Defaults", [](driver::DriverDevMode&) {}, 0},
    {"Copies999", [](driver::DriverDevMode& d) { d.pub.dmCopies = 999; }, 0},
    {"Copies1000", [](driver::DriverDevMode& d) { d.pub.dmCopies = 1000; }, 204},
    {"ConvertedOlderForm", [](driver::DriverDevMode& d) { d.pub.dmDriverExtra = 136; }, 200},
    {"UnknownSize", [](driver::DriverDevMode& d) { d.pub.dmSize = 100; }, 200},
    {"NoMark", [](driver::DriverDevMode& d) { d.priv.Signature = 0; }, 200},
    {"PaperOfNoId", [](driver::DriverDevMode& d) { d.pub.dmPaperSize = 999; }, 208},
    {"CustomPaperSkipsPaperChecks", [](driver::DriverDevMode& d) { d.pub.dmPaperSize = 700; }, 0},
    {"UserPaper", [](driver::DriverDevMode& d) { d.pub.dmPaperSize = 256; }, 0},
    {"UnknownMediaType", [](driver::DriverDevMode& d) { d.pub.dmMediaType = 9; }, 212},
};

TEST_F(ExportTest, JobCheckAnswersAndMessages) {
  // Must come before the loop: the row with paper 700 relies on this paper being there.
  StoreCustomPaper(700, 0);
  auto query = Get<QueryPrint>("DevQueryPrintEx");
  for (const auto& q : kQueries) {
    // Built anew for each row, so that one row's change does not reach the next.
    auto dm = DefaultDevMode();
    q.change(As(dm));
    wchar_t text[300] = {};
    DevQueryPrintInfo info{sizeof info, 1, package->Printer(), reinterpret_cast<DEVMODEW*>(dm.data()),
                           text, 300, 0};
    EXPECT_EQ(query(&info), q.message == 0 ? TRUE : FALSE) << q.name;
    if (q.message == 0) continue;
    // Compared with the plug-in's own string resource rather than fixed words, so the test does
    // not depend on the language in use.
    EXPECT_EQ(std::wstring(text), OwnText(q.message)) << q.name;
    // The count needed includes the terminator.
    EXPECT_EQ(info.cchNeeded, OwnText(q.message).size() + 1) << q.name;
  }
}

TEST_F(ExportTest, JobCheckNeverWritesANullOrEmptyBufferAndCutsAShortOne) {
  auto query = Get<QueryPrint>("DevQueryPrintEx");
  auto dm = DefaultDevMode();
  As(dm).pub.dmCopies = 1000;
  // A null buffer with a length of 50: the length alone must not lead to a write, yet the needed
  // count is still answered.
  DevQueryPrintInfo info{sizeof info, 1, package->Printer(), reinterpret_cast<DEVMODEW*>(dm.data()),
                         nullptr, 50, 0};
  EXPECT_FALSE(query(&info));
  EXPECT_EQ(info.cchNeeded, OwnText(204).size() + 1);
  wchar_t text[6];
  // The # marks show which characters a call has touched.
  std::fill(std::begin(text), std::end(text), L'#');
  info.pszErrorStr = text;
  info.cchErrorStr = 0;
  EXPECT_FALSE(query(&info));
  EXPECT_EQ(text[0], L'#');
  // One less than the array holds. The text is cut to 4 characters and a terminator, and text[5],
  // just past the stated length, must keep its mark.
  info.cchErrorStr = 5;
  EXPECT_FALSE(query(&info));
  EXPECT_EQ(std::wstring(text), OwnText(204).substr(0, 4));
  EXPECT_EQ(text[5], L'#');
  // Without a DEVMODE there is nothing to object to, so the same query now passes.
  info.pDevMode = nullptr;
  EXPECT_TRUE(query(&info));
}

TEST_F(ExportTest, ConversionCodes) {
  auto convert = Get<Convert>("DrvConvertDevMode");
  std::wstring name = package->PrinterName();
  auto dm = DefaultDevMode();
  auto* in = reinterpret_cast<DEVMODEW*>(dm.data());
  // Larger than the 3982 bytes of the biggest form used here, so the refusals below come from the
  // stated size, not from the real buffer.
  std::vector<uint8_t> out(4000);
  auto* o = reinterpret_cast<DEVMODEW*>(out.data());

  // Clears the thread's last error, so that the code read afterwards was set by this call.
  SetLastError(0);
  EXPECT_FALSE(convert(name.data(), in, o, nullptr, win32::kCdmConvert));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // 3000 is below the 3982 needed. The call fails, but writes the needed size back, so a caller
  // can allocate and try again.
  LONG size = 3000;
  EXPECT_FALSE(convert(name.data(), in, o, &size, win32::kCdmDriverDefault));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 3982);

  // The older form needs 192 public and 136 private bytes, 328 in total. A size of 100 is refused
  // and answers 328; exactly 328 is enough.
  size = 100;
  EXPECT_FALSE(convert(name.data(), in, o, &size, win32::kCdmConvert351));
  EXPECT_EQ(size, 328);
  size = 328;
  EXPECT_TRUE(convert(name.data(), in, o, &size, win32::kCdmConvert351));
  EXPECT_EQ(o->dmSize, 192);
  EXPECT_EQ(o->dmDriverExtra, 136);

  // The output still holds the 192 + 136 form of the step before, and is replaced by a DEVMODE of
  // the current form before the next conversion.
  std::memcpy(out.data(), dm.data(), dm.size());
  size = 3982;
  EXPECT_TRUE(convert(name.data(), in, o, &size, win32::kCdmConvert));
  EXPECT_EQ(size, 3982);

  // Only the conversions read an input; the default is built without one.
  for (DWORD mode : {win32::kCdmConvert, win32::kCdmConvert351}) {
    // Set again in each round to a size that suffices, which leaves the null input as the reason
    // for the failure.
    size = 3982;
    SetLastError(0);
    EXPECT_FALSE(convert(name.data(), nullptr, o, &size, mode)) << mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << mode;
  }
  size = 3000;
  EXPECT_FALSE(convert(name.data(), nullptr, o, &size, win32::kCdmDriverDefault));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 3982);
  // Wipes the DEVMODE copied in above; otherwise the memcmp could match without the call having
  // written anything.
  std::fill(out.begin(), out.end(), uint8_t{0});
  EXPECT_TRUE(convert(name.data(), nullptr, o, &size, win32::kCdmDriverDefault));
  EXPECT_EQ(size, 3982);
  EXPECT_EQ(std::memcmp(out.data(), dm.data(), dm.size()), 0) << "the driver default";
  // Input, output and size are good here, so the refusal is due to the mode 3 alone.
  EXPECT_FALSE(convert(name.data(), in, o, &size, 3));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Before a device context is created, the plug-in sets the top bit of PrivateFlags in its own
// DEVMODE and hands that DEVMODE back through the output. The mark is made in place: the pointer
// returned is the caller's own buffer.
TEST_F(ExportTest, CreateDcPreMarksOnlyThisDriversDevModes) {
  auto event = Get<DocEvent>("DrvDocumentEvent");
  auto dm = DefaultDevMode();
  // Kept so that the check covers the other flag bits too, which must come through unchanged.
  const uint32_t before = As(dm).priv.PrivateFlags;
  DOCEVENT_CREATEDCPRE pre{nullptr, nullptr, reinterpret_cast<DEVMODEW*>(dm.data()), FALSE};
  void* back = nullptr;
  EXPECT_EQ(event(package->Printer(), nullptr, DOCUMENTEVENT_CREATEDCPRE, sizeof pre, &pre,
                  sizeof back, &back), 1);
  EXPECT_EQ(As(dm).priv.PrivateFlags, before | 0x80000000u);
  EXPECT_EQ(back, dm.data());

  // A foreign DEVMODE, a null one and a short output are left alone.
  DEVMODEW foreign{};
  foreign.dmSize = sizeof foreign;
  pre.pdm = &foreign;
  back = nullptr;
  EXPECT_EQ(event(package->Printer(), nullptr, 1, sizeof pre, &pre, sizeof back, &back), 1);
  EXPECT_EQ(back, nullptr);
  pre.pdm = nullptr;
  EXPECT_EQ(event(package->Printer(), nullptr, 1, sizeof pre, &pre, sizeof back, &back), 1);
  pre.pdm = reinterpret_cast<DEVMODEW*>(dm.data());
  // Four bytes cannot hold a 64-bit pointer, so the pattern must survive; a partial write would
  // change it.
  uint32_t shortOut = 0x5A5A5A5A;
  EXPECT_EQ(event(package->Printer(), nullptr, 1, sizeof pre, &pre, sizeof shortOut, &shortOut), 1);
  EXPECT_EQ(shortOut, 0x5A5A5A5Au);
  EXPECT_EQ(event(package->Printer(), nullptr, 1, 0, nullptr, 0, nullptr), 1);

  // In winddiui.h an answer of 1 means success and 0 an unsupported event. The first loop lists
  // events accepted without any data, the second those declined, with 99 as a number that is no
  // event.
  for (int e : {5, 6, 13}) EXPECT_EQ(event(package->Printer(), nullptr, e, 0, nullptr, 0, nullptr), 1) << e;
  for (int e : {3, 7, 8, 9, 10, 11, 12, 14, 99}) {
    EXPECT_EQ(event(package->Printer(), nullptr, e, 0, nullptr, 0, nullptr), 0) << e;
  }
}

// The common property-sheet callback as the sheet host gives it: records the pages added.
struct SheetHost {
  std::vector<HPROPSHEETPAGE> pages;
  std::vector<std::pair<WPARAM, LPARAM>> results;
  static LONG_PTR CALLBACK Callback(HANDLE handle, UINT function, LPARAM lParam, LPARAM wParam) {
    // The handle is whatever the test put into hComPropSheet, here the address of the SheetHost.
    auto* host = static_cast<SheetHost*>(handle);
    if (function == CPSFUNC_ADD_HPROPSHEETPAGE) {
      host->pages.push_back(reinterpret_cast<HPROPSHEETPAGE>(lParam));
      // The running count serves as the page's handle: it starts at 1, so it is not taken for 0,
      // which reports failure.
      return static_cast<LONG_PTR>(host->pages.size());
    }
    if (function == CPSFUNC_SET_RESULT) host->results.emplace_back(wParam, lParam);
    return 1;
  }
  // The pages are not put into a real property sheet, which would destroy them when it closes, so
  // the host has to do it. It runs at the end of the test, after the DESTROY call.
  ~SheetHost() {
    for (auto page : pages) DestroyPropertySheetPage(page);
  }
};

// Takes the sheet through its life as the sheet host would: INIT adds the pages and leaves a
// context in UserData, later calls find that context again, and DESTROY ends it.
TEST_F(ExportTest, DocumentSheetAddsFourPagesAndChecksItsContext) {
  auto sheets = Get<DocSheets>("DrvDocumentPropertySheets");
  SheetHost host;
  DocumentPropertyHeader header{sizeof header, 0, package->Printer(), nullptr, nullptr, nullptr,
                                0, DM_IN_PROMPT};
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.Version = PROPSHEETUI_INFO_VERSION;
  info.hComPropSheet = &host;
  info.pfnComPropSheet = &SheetHost::Callback;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  info.Reason = PROPSHEETUI_REASON_INIT;
  // A value INIT must overwrite, so that the 0 checked below is known to be its answer.
  info.Result = 77;
  ASSERT_EQ(sheets(&info, 0), 1);
  EXPECT_EQ(host.pages.size(), 4u);
  EXPECT_EQ(info.Result, 0);

  PROPSHEETUI_INFO_HEADER infoHeader{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
  EXPECT_EQ(infoHeader.Flags, 6);
  EXPECT_EQ(infoHeader.IconID, 0xFA52u);
  EXPECT_STREQ(infoHeader.pTitle, package->PrinterName().c_str());
  EXPECT_EQ(infoHeader.hInst, package->Plugin());

  // Swaps the context for 64 zero bytes: readable memory, but not a context of this plug-in, which
  // must answer -1. The real one has to be put back before DESTROY, which needs it.
  const ULONG_PTR context = info.UserData;
  std::vector<uint8_t> stranger(64, 0);
  info.UserData = reinterpret_cast<ULONG_PTR>(stranger.data());
  EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), -1);
  info.UserData = context;
  // Refused even with the right context, so this -1 is about the reason and not about UserData.
  info.Reason = PROPSHEETUI_REASON_GET_ICON;
  EXPECT_EQ(sheets(&info, 0), -1);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(sheets(&info, 0), 1);
}

TEST_F(ExportTest, DeviceSheetAddsItsPagesAndStoresThePrinterName) {
  auto sheets = Get<DocSheets>("DrvDevicePropertySheets");
  SheetHost host;
  std::wstring name = package->PrinterName();
  DevicePropertyHeader header{sizeof header, 0, package->Printer(), name.data()};
  PROPSHEETUI_INFO info{};
  info.cbSize = sizeof info;
  info.hComPropSheet = &host;
  info.pfnComPropSheet = &SheetHost::Callback;
  info.lParamInit = reinterpret_cast<LPARAM>(&header);
  info.Reason = PROPSHEETUI_REASON_INIT;
  // Unlike the document sheets, which answer a null info with a size, the device sheets treat it
  // as an error.
  EXPECT_EQ(sheets(nullptr, 0), -1);
  ASSERT_EQ(sheets(&info, 0), 1);
  EXPECT_EQ(host.pages.size(), 2u);

  PROPSHEETUI_INFO_HEADER infoHeader{};
  info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
  EXPECT_EQ(sheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
  EXPECT_EQ(infoHeader.IconID, 0xFA3Eu);
  info.Reason = PROPSHEETUI_REASON_DESTROY;
  EXPECT_EQ(sheets(&info, 0), 1);

  // Read back through the spooler after the sheet is closed. The size is in bytes and counts the
  // terminator: a name of 24 characters takes 25 * 2 = 50 bytes.
  wchar_t stored[600] = {};
  DWORD type = 0, needed = 0;
  ASSERT_EQ(GetPrinterDataW(package->Printer(), const_cast<LPWSTR>(L"PrinterName"), &type,
                            reinterpret_cast<BYTE*>(stored), sizeof stored, &needed),
            static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(needed, (name.size() + 1) * sizeof(wchar_t)) << "stored with its terminator";
  EXPECT_EQ(std::wstring(stored), name);
}

// The plug-in's code linked in: the escapes are recorded where ExtEscape would send them.
TEST_F(ExportTest, DcPostEventsSendTheHandleAndThePluginPath) {
  struct Sent {
    HDC dc;
    int escape;
    // A copy, because the span handed to the seam belongs to the caller and need not outlive the
    // call.
    std::vector<uint8_t> data;
  };
  std::vector<Sent> sent;
  // The lambda holds a reference to sent, so the seam is taken out again below, before sent goes
  // out of scope.
  win32::SetEscapeSeam([&](HDC dc, int escape, std::span<const uint8_t> data) {
    sent.push_back({dc, escape, {data.begin(), data.end()}});
  });
  HDC dc = CreateCompatibleDC(nullptr);
  for (int event : {DOCUMENTEVENT_CREATEDCPOST, DOCUMENTEVENT_RESETDCPOST}) {
    EXPECT_EQ(win32::HandleDocumentEvent(package->Printer(), dc, event, 0, nullptr, 0, nullptr), 1);
  }
  // Without a device context there is nowhere to send an escape, but the event still counts as
  // handled.
  EXPECT_EQ(win32::HandleDocumentEvent(package->Printer(), nullptr, DOCUMENTEVENT_CREATEDCPOST, 0,
                                       nullptr, 0, nullptr), 1);
  win32::SetEscapeSeam(nullptr);
  DeleteDC(dc);

  ASSERT_EQ(sent.size(), 4u) << "two escapes per event, none without a device context";
  // HandleDocumentEvent is linked into the test program here, so the module path it sends is that
  // of the test's executable.
  wchar_t self[260] = {};
  ASSERT_TRUE(GetModuleFileNameW(nullptr, self, 260));
  // The escapes come in pairs per event, first the handle and then the path, hence the step of 2.
  for (size_t i = 0; i < sent.size(); i += 2) {
    EXPECT_EQ(sent[i].escape, 15002);
    ASSERT_EQ(sent[i].data.size(), 8u);
    uint64_t handle = 0;
    std::memcpy(&handle, sent[i].data.data(), 8);
    EXPECT_EQ(handle, reinterpret_cast<uintptr_t>(dc));
    EXPECT_EQ(sent[i + 1].escape, 15003);
    ASSERT_EQ(sent[i + 1].data.size(), 520u);
    // Takes the whole field of 260 characters, 520 bytes, with its nulls, so that the part behind
    // the path can be checked as well.
    std::wstring path(reinterpret_cast<const wchar_t*>(sent[i + 1].data.data()), 260);
    const size_t end = path.find(L'\0');
    EXPECT_EQ(path.substr(0, end), self);
    EXPECT_EQ(path.find_first_not_of(L'\0', end), std::wstring::npos) << "zero-filled";
  }
}

TEST_F(ExportTest, OwnResourcesPerLanguage) {
  // US English and Japanese. FindResourceExW takes the type before the name, so this is resource 1
  // of type 255. Its four bytes hold the language's own id, which shows that the lookup found that
  // language's copy and not another one.
  for (LANGID language : {0x0409, 0x0411}) {
    HRSRC found = FindResourceExW(package->Plugin(), MAKEINTRESOURCEW(255), MAKEINTRESOURCEW(1),
                                  language);
    ASSERT_TRUE(found) << language;
    ASSERT_EQ(SizeofResource(package->Plugin(), found), 4u);
    uint32_t value = 0;
    std::memcpy(&value, LockResource(LoadResource(package->Plugin(), found)), 4);
    EXPECT_EQ(value, language);
  }
  EXPECT_TRUE(FindResourceW(package->Plugin(), MAKEINTRESOURCEW(1), RT_VERSION));
}

}  // namespace
}  // namespace rz::ui::testing
