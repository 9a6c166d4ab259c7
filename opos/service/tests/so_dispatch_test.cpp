// The service object as a control object sees it: created through the library's class
// factory, every entry bound by name and called with the argument types a control object
// passes, by-reference arguments included.
#include <windows.h>
#include <oaidl.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "com/dispatch_call.h"
#include "com/variant.h"
#include "opos/service/result_codes.h"
#include "so_dll.h"

namespace rz::opos {
namespace {

using com::Variant;
using testing::ServiceObjectDll;

// The 41 names a control object binds. A test below expects as many distinct DISPIDs, so Claim and
// ClaimDevice, or Release and ReleaseDevice, need ids of their own; a new entry means changing
// that number too.
const wchar_t* const kEntries[] = {
    L"GetPropertyNumber", L"SetPropertyNumber", L"GetPropertyString", L"SetPropertyString", L"OpenService",
    L"Close", L"Claim", L"Release", L"CheckHealth", L"DirectIO", L"COFreezeEvents", L"ClearOutput",
    L"BeginInsertion", L"BeginRemoval", L"EndInsertion", L"EndRemoval", L"CutPaper", L"PrintBarCode",
    L"PrintBitmap", L"PrintImmediate", L"PrintNormal", L"PrintTwoNormal", L"RotatePrint", L"SetBitmap",
    L"SetLogo", L"TransactionPrint", L"ValidateData", L"GetOpenResult", L"ClaimDevice", L"ReleaseDevice",
    L"ChangePrintSide", L"MarkFeed", L"CompareFirmwareVersion", L"ResetStatistics", L"RetrieveStatistics",
    L"UpdateFirmware", L"UpdateStatistics", L"ClearPrintArea", L"PageModePrint", L"PrintMemoryBitmap",
    L"DrawRuledLine",
};

// Works on an object made by the DLL's class factory and reached through IDispatch alone, so
// names, argument types and results are tested together. Each test has a fresh object on which
// OpenService has not been called.
class ServiceObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // S_OK is demanded and not just success: S_FALSE would mean that COM was already initialized
    // on this thread, for instance left over from an earlier test.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(dll.Loaded());
    object = dll.Create();
    ASSERT_TRUE(object);
  }
  void TearDown() override {
    // The object must be released before CoUninitialize ends COM for the thread.
    object.Reset();
    CoUninitialize();
  }

  // Calls an entry by name; the result as a long, or nullopt when it has no long result.
  std::optional<long> Call(const wchar_t* name, std::vector<Variant> args) {
    Variant result;
    const HRESULT hr = com::InvokeByName(object.Get(), name, args, &result);
    // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(hr, S_OK) << "calling " << std::string(name, name + wcslen(name));
    if (result.Type() != VT_I4) return std::nullopt;
    return V_I4(&result.Raw());
  }

  // Declared before object: members are destroyed in reverse order, so the pointer is gone before
  // the library it came from.
  ServiceObjectDll dll;
  com::ComPtr<IDispatch> object;
};

// Builds the vector by moving, as an initializer list would copy each Variant. The fold keeps the
// arguments in the order written. std::move takes from lvalues too, so pass temporaries, as the
// calls here do.
template <class... V>
std::vector<Variant> Args(V&&... values) {
  std::vector<Variant> args;
  (args.push_back(std::move(values)), ...);
  return args;
}

Variant Text(const wchar_t* text) { return Variant(std::wstring_view(text)); }
Variant NoObject() { return Variant(static_cast<IDispatch*>(nullptr)); }
Variant Long(long value) { return Variant(value); }

TEST_F(ServiceObjectTest, EveryEntryIsFoundByNameWhateverItsCase) {
  std::set<DISPID> ids;
  for (const wchar_t* name : kEntries) {
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(com::GetDispId(object.Get(), name, id), S_OK);
    ids.insert(id);
    std::wstring lower(name);
    for (wchar_t& c : lower) c = towlower(c);
    DISPID lowerId = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(object.Get(), lower.c_str(), lowerId), S_OK);
    EXPECT_EQ(lowerId, id);
  }
  EXPECT_EQ(ids.size(), 41u);
  DISPID unknown = 0;
  EXPECT_EQ(com::GetDispId(object.Get(), L"PrintSomething", unknown), DISP_E_UNKNOWNNAME);
}

struct ClosedCall {
  const wchar_t* name;
  // A plain function pointer, so the lambdas cannot capture; that is why the tests keep their
  // by-reference variables static.
  std::vector<Variant> (*args)();
  std::optional<long> result;
};

// Before OpenService nothing is claimed: device methods answer 103; the lifecycle and event
// methods answer that the object is closed (101) or not claimed (106); COFreezeEvents works
// in any state.
TEST_F(ServiceObjectTest, EveryEntryAnswersByNameBeforeOpenService) {
  static long number = 7;
  static BSTR text = nullptr;
  // Allocated on each run and not in the static's initializer, which runs once, whereas the string
  // is freed at the end of the test.
  text = SysAllocString(L"keep");
  // Order matters at the end: OpenService follows the calls that expect an unopened object, and
  // GetOpenResult comes after it because it reports why that attempt failed. The four property
  // entries are left to a test of their own, which makes 37 rows for the other names.
  const std::vector<ClosedCall> calls = {
      {L"Close", [] { return Args(); }, OPOS_E_CLOSED},
      {L"Claim", [] { return Args(Long(1000)); }, OPOS_E_CLOSED},
      {L"ClaimDevice", [] { return Args(Long(1000)); }, OPOS_E_CLOSED},
      {L"Release", [] { return Args(); }, OPOS_E_ILLEGAL},
      {L"ReleaseDevice", [] { return Args(); }, OPOS_E_ILLEGAL},
      {L"COFreezeEvents", [] { return Args(Variant::Bool(true)); }, OPOS_SUCCESS},
      {L"CheckHealth", [] { return Args(Long(1)); }, OPOS_E_NOTCLAIMED},
      {L"DirectIO", [] { return Args(Long(1), Variant::Ref(&number), Variant::Ref(&text)); },
       OPOS_E_NOTCLAIMED},
      {L"ClearOutput", [] { return Args(); }, OPOS_E_NOTCLAIMED},
      {L"BeginInsertion", [] { return Args(Long(0)); }, OPOS_E_NOTCLAIMED},
      {L"BeginRemoval", [] { return Args(Long(0)); }, OPOS_E_NOTCLAIMED},
      {L"EndInsertion", [] { return Args(); }, OPOS_E_NOTCLAIMED},
      {L"EndRemoval", [] { return Args(); }, OPOS_E_NOTCLAIMED},
      {L"CutPaper", [] { return Args(Long(100)); }, OPOS_E_NOTCLAIMED},
      {L"PrintBarCode",
       [] {
         // Seven arguments of the right types are needed to reach the method at all; a wrong count
         // or type would come back as a failed HRESULT and not as OPOS_E_NOTCLAIMED.
         return Args(Long(2), Text(L"123"), Long(101), Long(80), Long(2), Long(-2), Long(-13));
       },
       OPOS_E_NOTCLAIMED},
      {L"PrintBitmap", [] { return Args(Long(2), Text(L"a.bmp"), Long(-11), Long(-2)); },
       OPOS_E_NOTCLAIMED},
      {L"PrintImmediate", [] { return Args(Long(2), Text(L"x")); }, OPOS_E_NOTCLAIMED},
      {L"PrintNormal", [] { return Args(Long(2), Text(L"x\n")); }, OPOS_E_NOTCLAIMED},
      {L"PrintTwoNormal", [] { return Args(Long(3), Text(L"a"), Text(L"b")); }, OPOS_E_NOTCLAIMED},
      {L"RotatePrint", [] { return Args(Long(2), Long(1)); }, OPOS_E_NOTCLAIMED},
      {L"SetBitmap", [] { return Args(Long(1), Long(2), Text(L"a.bmp"), Long(-11), Long(-1)); },
       OPOS_E_NOTCLAIMED},
      {L"SetLogo", [] { return Args(Long(1), Text(L"logo")); }, OPOS_E_NOTCLAIMED},
      {L"TransactionPrint", [] { return Args(Long(2), Long(11)); }, OPOS_E_NOTCLAIMED},
      {L"ValidateData", [] { return Args(Long(2), Text(L"x")); }, OPOS_E_NOTCLAIMED},
      {L"ChangePrintSide", [] { return Args(Long(0)); }, OPOS_E_NOTCLAIMED},
      {L"MarkFeed", [] { return Args(Long(1)); }, OPOS_E_NOTCLAIMED},
      {L"CompareFirmwareVersion", [] { return Args(Text(L"f.hx1"), Variant::Ref(&number)); },
       OPOS_E_NOTCLAIMED},
      {L"ResetStatistics", [] { return Args(Variant::Ref(&text)); }, OPOS_E_NOTCLAIMED},
      {L"RetrieveStatistics", [] { return Args(Variant::Ref(&text)); }, OPOS_E_NOTCLAIMED},
      {L"UpdateFirmware", [] { return Args(Text(L"f.hx1")); }, OPOS_E_NOTCLAIMED},
      {L"UpdateStatistics", [] { return Args(Text(L"")); }, OPOS_E_NOTCLAIMED},
      {L"ClearPrintArea", [] { return Args(); }, OPOS_E_NOTCLAIMED},
      {L"PageModePrint", [] { return Args(Long(1)); }, OPOS_E_NOTCLAIMED},
      {L"PrintMemoryBitmap",
       [] { return Args(Long(2), Variant::Ref(&text), Long(0), Long(-11), Long(-2)); },
       OPOS_E_NOTCLAIMED},
      {L"DrawRuledLine",
       [] { return Args(Long(2), Text(L"0,10"), Long(1), Long(1), Long(1), Long(0)); },
       OPOS_E_NOTCLAIMED},
      {L"OpenService",
       [] { return Args(Text(L"POSPrinter"), Text(L"NoSuchDevicePRT"), NoObject()); },
       OPOS_E_NOEXIST},
      {L"GetOpenResult", [] { return Args(); }, OPOS_OR_REGBADNAME},
  };
  for (const ClosedCall& call : calls) {
    EXPECT_EQ(Call(call.name, call.args()), call.result) << std::string(call.name, call.name + wcslen(call.name));
  }
  EXPECT_EQ(number, 7) << "by-reference arguments stay as they were";
  EXPECT_STREQ(text, L"keep");
  SysFreeString(text);
}

// The reference control objects pass ResetStatistics' buffer and PrintMemoryBitmap's Data by
// value; this system's control object passes them by reference. Both reach the method; the
// arguments a method writes stay by reference only.
TEST_F(ServiceObjectTest, ReadOnlyTextArrivesByValueOrByReference) {
  static BSTR text = nullptr;
  text = SysAllocString(L"keep");
  // OPOS_E_NOTCLAIMED is the proof of arrival: it comes from the method, while a rejected argument
  // would fail the HRESULT check in Call(). The last row passes the number 5 as Data, so a Data
  // that is not text gets through as well.
  const struct {
    const wchar_t* name;
    std::vector<Variant> (*args)();
  } calls[] = {
      {L"ResetStatistics", [] { return Args(Text(L"")); }},
      {L"ResetStatistics", [] { return Args(Variant::Ref(&text)); }},
      {L"PrintMemoryBitmap", [] { return Args(Long(2), Text(L"BM"), Long(99), Long(-11), Long(-2)); }},
      {L"PrintMemoryBitmap", [] { return Args(Long(2), Variant::Ref(&text), Long(99), Long(-11), Long(-2)); }},
      {L"PrintMemoryBitmap", [] { return Args(Long(2), Long(5), Long(99), Long(-11), Long(-2)); }},
  };
  for (const auto& call : calls) {
    EXPECT_EQ(Call(call.name, call.args()), OPOS_E_NOTCLAIMED) << std::string(call.name, call.name + wcslen(call.name));
  }
  EXPECT_STREQ(text, L"keep");
  SysFreeString(text);
  std::vector<Variant> byValue;
  byValue.push_back(Text(L""));
  EXPECT_EQ(com::InvokeByName(object.Get(), L"RetrieveStatistics", byValue), DISP_E_TYPEMISMATCH);
  byValue.clear();
  byValue.push_back(Text(L"f.hx1"));
  // The file name is passed as in the accepted call above, so the mismatch comes from the by-value
  // number.
  byValue.push_back(Long(0));
  EXPECT_EQ(com::InvokeByName(object.Get(), L"CompareFirmwareVersion", byValue), DISP_E_TYPEMISMATCH);
}

TEST_F(ServiceObjectTest, PropertyEntriesAnswerUnknownIndexesQuietly) {
  EXPECT_EQ(Call(L"GetPropertyNumber", Args(Long(2))), 0);
  Variant result;
  std::vector<Variant> args;
  // The type alone is checked: this index still yields a BSTR, so a caller can read the result as
  // text.
  args.push_back(Long(1000002));
  ASSERT_EQ(com::InvokeByName(object.Get(), L"GetPropertyString", args, &result), S_OK);
  EXPECT_EQ(result.Type(), VT_BSTR);
  // A setter has no result, hence nullopt; Call() still checks that the HRESULT is S_OK, so such
  // an index is no error to the caller.
  EXPECT_EQ(Call(L"SetPropertyNumber", Args(Long(8011), Long(1))), std::nullopt);
  EXPECT_EQ(Call(L"SetPropertyString", Args(Long(1008012), Text(L"0,0,10,10"))), std::nullopt);
}

TEST_F(ServiceObjectTest, WrongArgumentCountIsRefused) {
  std::vector<Variant> none;
  EXPECT_EQ(com::InvokeByName(object.Get(), L"PrintNormal", none), DISP_E_BADPARAMCOUNT);
  // The rest is about type, not count: DirectIO gets its three arguments, but the second and third
  // are by value where the method takes references.
  std::vector<Variant> byValue;
  byValue.push_back(Long(1));
  byValue.push_back(Long(2));
  byValue.push_back(Text(L"not a reference"));
  EXPECT_EQ(com::InvokeByName(object.Get(), L"DirectIO", byValue), DISP_E_TYPEMISMATCH);
}

TEST_F(ServiceObjectTest, ObjectsAreIndependentAndKeepTheLibraryLoaded) {
  com::ComPtr<IDispatch> second = dll.Create();
  ASSERT_TRUE(second);
  // Fails on the first object; the second one's open result must remain 0, which shows that this
  // code is kept per object and not shared through the library.
  EXPECT_EQ(Call(L"OpenService", Args(Text(L"POSPrinter"), Text(L"NoSuchDevicePRT"), NoObject())), OPOS_E_NOEXIST);
  Variant openResult;
  ASSERT_EQ(com::InvokeByName(second.Get(), L"GetOpenResult", {}, &openResult), S_OK);
  EXPECT_EQ(V_I4(&openResult.Raw()), 0);
  // S_FALSE is expected while an object lives: first with both, then with the second alone. S_OK
  // comes after the last release.
  EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
  object.Reset();
  EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
  second.Reset();
  EXPECT_EQ(dll.CanUnloadNow(), S_OK);
}

// With HKEY_CLASSES_ROOT redirected to a volatile key, under which no lasting key can be
// created, every registry write of the registration fails: so must the registration.
TEST_F(ServiceObjectTest, RegistrationReportsAFailedWrite) {
  // The process id keeps parallel runs from sharing, and deleting, each other's key.
  const std::string path = "Software\\RZ240Test\\VolatileClasses" + std::to_string(GetCurrentProcessId());
  HKEY classes = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &classes, nullptr),
            ERROR_SUCCESS);
  // The override applies to the whole process, not just to the DLL, so it is undone right after
  // RegisterServer, before other code here can use HKEY_CLASSES_ROOT.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes), ERROR_SUCCESS);
  const HRESULT registered = dll.RegisterServer();
  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  RegCloseKey(classes);
  RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
  EXPECT_TRUE(FAILED(registered)) << std::hex << registered;
}

}  // namespace
}  // namespace rz::opos
