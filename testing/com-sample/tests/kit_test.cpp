// The COM kit seen through RZSampleServer.dll's exports: class factory, module counts,
// name lookup and Invoke with its argument rules, and calls by name.
#include <gtest/gtest.h>
#include <objbase.h>

#include <functional>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/com_ptr.h"
#include "com/dispatch_call.h"
#include "com/variant.h"
#include "sample_ids.h"
#include "beside_program.h"

namespace rz::sample {
namespace {

using rz::harness::BesideProgram;
constexpr wchar_t kServerFileName[] = L"RZSampleServer.dll";

using com::Bstr;
using com::ComPtr;
using com::Variant;

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using CanUnloadNowFn = HRESULT(STDAPICALLTYPE*)();

struct ServerExports {
  GetClassObjectFn getClassObject = nullptr;
  CanUnloadNowFn canUnloadNow = nullptr;
};

template <class Function>
Function Export(HMODULE dll, const char* name) {
  // GetProcAddress gives null for a missing export and the casts keep it null, so SetUp can test
  // for it.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(dll, name)));
}

// The DLL stays loaded for the life of the test program.
const ServerExports& Server() {
  // Runs once, on the first call. If the DLL cannot be loaded, both pointers stay null and every
  // test of the fixture stops in SetUp.
  static const ServerExports exports = [] {
    ServerExports found;
    HMODULE dll = LoadLibraryW(BesideProgram(kServerFileName).c_str());
    if (dll != nullptr) {
      found.getClassObject = Export<GetClassObjectFn>(dll, "DllGetClassObject");
      found.canUnloadNow = Export<CanUnloadNowFn>(dll, "DllCanUnloadNow");
    }
    return found;
  }();
  return exports;
}

template <class... V>
std::vector<Variant> Args(V&&... values) {
  // The comma fold pushes from left to right, so the vector holds the arguments in call order;
  // Invoke turns them round.
  std::vector<Variant> args;
  (args.push_back(std::forward<V>(values)), ...);
  return args;
}

// Sets the raw VARIANT to VT_I2 by hand, to give the server an argument that it must widen to
// long.
Variant Short(short value) {
  Variant v;
  VARIANT* raw = v.Out();
  V_VT(raw) = VT_I2;
  V_I2(raw) = value;
  return v;
}

Variant Double(double value) {
  Variant v;
  VARIANT* raw = v.Out();
  V_VT(raw) = VT_R8;
  V_R8(raw) = value;
  return v;
}

struct InvokeOutcome {
  HRESULT hr;
  UINT argError;
};

// One raw Invoke, arguments in call order, optionally with the property-put named argument.
InvokeOutcome Invoke(IDispatch* object, DISPID dispid, WORD flags, const std::vector<Variant>& args,
                     VARIANT* result = nullptr, bool namedPut = false) {
  // IDispatch::Invoke expects the last argument first. With two arguments, the first one therefore
  // has index 1 and the second index 0, which is how argError is to be read in the tests. The
  // copies are shallow: args still owns the strings and must outlive the call.
  std::vector<VARIANTARG> reversed;
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) reversed.push_back(arg->Raw());
  DISPID putName = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), namedPut ? &putName : nullptr, static_cast<UINT>(reversed.size()),
                    namedPut ? 1u : 0u};
  // No test expects 99, so an index that the server never wrote cannot pass for a reported one.
  UINT argError = 99;
  HRESULT hr = object->Invoke(dispid, IID_NULL, LOCALE_SYSTEM_DEFAULT, flags, &params, result, nullptr, &argError);
  return {hr, argError};
}

class SampleServerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Server().getClassObject, nullptr) << "RZSampleServer.dll beside the test program";
    ASSERT_NE(Server().canUnloadNow, nullptr);
  }

  static ComPtr<IClassFactory> Factory() {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(Server().getClassObject(kClassId, IID_IClassFactory, factory.OutVoid()), S_OK);
    return factory;
  }

  // The temporary factory ends with the statement, so the caller is left holding only the object.
  static ComPtr<IDispatch> NewObject() {
    ComPtr<IDispatch> object;
    EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_IDispatch, object.OutVoid()), S_OK);
    return object;
  }

  static HRESULT CanUnloadNow() { return Server().canUnloadNow(); }
};

// IUnknown is requested because COM allows an aggregated object to be created only through it; the
// refusal is then due to the outer object alone, not to the interface asked for.
TEST_F(SampleServerTest, FactoryRefusesAggregationAndUnknownClasses) {
  ComPtr<IClassFactory> factory = Factory();
  ComPtr<IDispatch> outerObject = NewObject();
  // A non-null start value shows that the failing call itself clears the out pointer.
  IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(factory->CreateInstance(outerObject.Get(), IID_IUnknown, reinterpret_cast<void**>(&out)),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  ComPtr<IClassFactory> other;
  // An interface id serves as a class id the server does not have.
  EXPECT_EQ(Server().getClassObject(kDispatchIid, IID_IClassFactory, other.OutVoid()), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_FALSE(other);

  ComPtr<IUnknown> own;
  EXPECT_EQ(outerObject->QueryInterface(kDispatchIid, own.OutVoid()), S_OK);
  ComPtr<IClassFactory> notAFactory;
  EXPECT_EQ(outerObject->QueryInterface(IID_IClassFactory, notAFactory.OutVoid()), E_NOINTERFACE);
}

// The counts belong to the DLL, which stays loaded between tests, so the first check also fails
// when an earlier test has left an object, factory or lock behind.
TEST_F(SampleServerTest, CanUnloadOnlyWithoutObjectsFactoriesOrLocks) {
  ASSERT_EQ(CanUnloadNow(), S_OK);
  ComPtr<IClassFactory> factory = Factory();
  EXPECT_EQ(CanUnloadNow(), S_FALSE) << "a held factory";

  ComPtr<IDispatch> first;
  ComPtr<IDispatch> second;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, first.OutVoid()), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, second.OutVoid()), S_OK);
  EXPECT_NE(first.Get(), second.Get());
  // If this unlock were counted, the lock would go to -1 and the next LockServer(TRUE) only back
  // to 0, and the "server locked" check below would see S_OK.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK) << "an unlock without a lock is ignored";
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();

  first.Reset();
  EXPECT_EQ(CanUnloadNow(), S_FALSE) << "second object alive";
  second.Reset();
  EXPECT_EQ(CanUnloadNow(), S_FALSE) << "server locked";
  // The lock belongs to the server, not to the factory that set it, so a new factory can release
  // it. That factory must go too before the module may unload.
  factory = Factory();
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  factory.Reset();
  EXPECT_EQ(CanUnloadNow(), S_OK);
}

// Case is ignored, but the whole name must match: "Ad" does not find Add, and an empty name finds
// nothing.
TEST_F(SampleServerTest, NamesResolveWithoutRegardToCase) {
  ComPtr<IDispatch> object = NewObject();
  struct Case {
    const wchar_t* name;
    DISPID expected;
    HRESULT hr;
  } cases[] = {
      {L"Add", kAdd, S_OK},     {L"add", kAdd, S_OK},       {L"ECHO", kEcho, S_OK},
      {L"sWaP", kSwap, S_OK},   {L"value", kValue, S_OK},   {L"Subtract", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
      {L"Ad", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},          {L"", DISPID_UNKNOWN, DISP_E_UNKNOWNNAME},
  };
  for (const Case& c : cases) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
    // An arbitrary start value, so that DISPID_UNKNOWN in the failing cases must have been written
    // by the call.
    DISPID id = 12345;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), c.hr) << c.name;
    EXPECT_EQ(id, c.expected) << c.name;
  }
}

// The first name is the member, the second one of its arguments. One unknown name fails the call,
// yet both ids are filled in, so the caller can see which name was not found.
TEST_F(SampleServerTest, NamedArgumentNamesAreUnknown) {
  ComPtr<IDispatch> object = NewObject();
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"Add"), const_cast<LPOLESTR>(L"a")};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 2, LOCALE_SYSTEM_DEFAULT, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], kAdd);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);

  // The interface id parameter is reserved and must be IID_NULL; another value is refused even
  // though the name "Add" is known.
  const GUID notNull = kDispatchIid;
  EXPECT_EQ(object->GetIDsOfNames(notNull, names, 1, LOCALE_SYSTEM_DEFAULT, ids), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(SampleServerTest, HasNoTypeInformation) {
  ComPtr<IDispatch> object = NewObject();
  // Both start values here, 7 and the non-null pointer, differ from the expected results, so the
  // calls must really write them.
  UINT count = 7;
  EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
  EXPECT_EQ(object->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
}

// One row of the Add table. args is a function so that the Variants are built when the test runs,
// not when the table is set up.
struct AddCase {
  const char* label;
  std::function<std::vector<Variant>()> args;
  HRESULT hr;
  long sum;         // when hr is S_OK
  UINT argError;    // rgvarg index, when the argument is at fault
};

// GoogleTest finds this by argument-dependent lookup and shows the label instead of the bytes of
// the struct.
void PrintTo(const AddCase& c, std::ostream* out) { *out << c.label; }

class AddTest : public SampleServerTest, public testing::WithParamInterface<AddCase> {};

TEST_P(AddTest, CoercesByValueArgumentsOrNamesTheFaultyOne) {
  const AddCase& c = GetParam();
  ComPtr<IDispatch> object = NewObject();
  Variant result;
  InvokeOutcome outcome = Invoke(object.Get(), kAdd, DISPATCH_METHOD, c.args(), result.Out());
  ASSERT_EQ(outcome.hr, c.hr);
  if (c.hr == S_OK) {
    EXPECT_EQ(result.Type(), VT_I4);
    EXPECT_EQ(V_I4(&result.Raw()), c.sum);
  } else {
    // A failed call must leave the result empty.
    EXPECT_EQ(result.Type(), VT_EMPTY);
  }
  // Only these two errors point at one argument. For a wrong argument count the index is not
  // compared, so the 0 in those rows has no meaning.
  if (c.hr == DISP_E_TYPEMISMATCH || c.hr == DISP_E_OVERFLOW) {
    EXPECT_EQ(outcome.argError, c.argError);
  }
}

// The expected indexes count from the last argument: "abc" in first place gives 1, "x" in second
// place gives 0. 1e12 is a valid number but beyond the 2147483647 that a long can hold, hence
// overflow and not a type mismatch.
INSTANTIATE_TEST_SUITE_P(
    Invoke, AddTest,
    testing::Values(
        AddCase{"longs", [] { return Args(Variant(40L), Variant(2L)); }, S_OK, 42, 0},
        AddCase{"short and text", [] { return Args(Short(40), Variant(std::wstring_view(L"2"))); }, S_OK, 42, 0},
        AddCase{"double rounds",
                [] {
                  // Static because the reference made from it outlives the lambda. 2.6 rounds to 3
                  // and the referenced short adds 1, giving 4; cutting off the fraction would give
                  // 3.
                  static Variant scriptVariable = Short(1);  // as a script passes its variable
                  return Args(Double(2.6), Variant::Ref(scriptVariable.Ref()));
                },
                S_OK, 4, 0},
        AddCase{"first is no number", [] { return Args(Variant(std::wstring_view(L"abc")), Variant(1L)); },
                DISP_E_TYPEMISMATCH, 0, 1},
        AddCase{"second is no number", [] { return Args(Variant(1L), Variant(std::wstring_view(L"x"))); },
                DISP_E_TYPEMISMATCH, 0, 0},
        AddCase{"too large", [] { return Args(Variant(1L), Double(1e12)); }, DISP_E_OVERFLOW, 0, 0},
        AddCase{"one argument", [] { return Args(Variant(1L)); }, DISP_E_BADPARAMCOUNT, 0, 0},
        AddCase{"three arguments", [] { return Args(Variant(1L), Variant(2L), Variant(3L)); },
                DISP_E_BADPARAMCOUNT, 0, 0}),
    [](const testing::TestParamInfo<AddCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "short and
      // text" becomes "short_and_text". Labels must also stay unique.
      std::string name = info.param.label;
      for (char& ch : name) {
        if (ch == ' ') ch = '_';
      }
      return name;
    });

TEST_F(SampleServerTest, EchoReturnsTheWholeString) {
  ComPtr<IDispatch> object = NewObject();
  // The explicit length 4 keeps the embedded null and what follows it; without it the string would
  // end after "a". A BSTR carries its own length, so all four characters must come back.
  const std::wstring text(L"a\0b\x65E5", 4);
  Variant result;
  ASSERT_EQ(com::InvokeByName(object.Get(), L"echo", Args(Variant(std::wstring_view(text))), &result), S_OK);
  ASSERT_EQ(result.Type(), VT_BSTR);
  EXPECT_EQ(Bstr::Text(V_BSTR(&result.Raw())), text);
}

// Swap(number, text): number <- length of text, text <- decimal text of number.
TEST_F(SampleServerTest, SwapChangesTypedReferences) {
  ComPtr<IDispatch> object = NewObject();
  long number = 123;
  Bstr text(L"four");
  // The references point at the local variables themselves. Swap frees the old string and stores a
  // new one in its place, which text then owns.
  ASSERT_EQ(com::InvokeByName(object.Get(), L"Swap", Args(Variant::Ref(&number), Variant::Ref(text.Ref()))), S_OK);
  EXPECT_EQ(number, 4);
  EXPECT_EQ(text.Text(), L"123");
}

// Here the references lead to whole VARIANTs, whose type may change: whatever they held, they end
// as VT_I4 and VT_BSTR. In the second case 1234 is first turned into "1234", so the length is 4,
// and the short 5 becomes "5". Empty variables count as 0 and an empty string, giving 0 and "0".
TEST_F(SampleServerTest, SwapConvertsScriptVariablesInPlace) {
  ComPtr<IDispatch> object = NewObject();
  struct Case {
    const char* label;
    std::function<void(VARIANT*, VARIANT*)> fill;
    long number;
    std::wstring text;
  } cases[] = {
      {"typed",
       [](VARIANT* n, VARIANT* t) {
         V_VT(n) = VT_I4;
         V_I4(n) = -7;
         V_VT(t) = VT_BSTR;
         V_BSTR(t) = SysAllocString(L"ab");
       },
       2, L"-7"},
      {"short and number",
       [](VARIANT* n, VARIANT* t) {
         V_VT(n) = VT_I2;
         V_I2(n) = 5;
         V_VT(t) = VT_I4;
         V_I4(t) = 1234;
       },
       4, L"5"},
      {"empty", [](VARIANT*, VARIANT*) {}, 0, L"0"},
  };
  for (const Case& c : cases) {
    Variant number;
    Variant text;
    c.fill(number.Ref(), text.Ref());
    ASSERT_EQ(Invoke(object.Get(), kSwap, DISPATCH_METHOD, Args(Variant::Ref(number.Ref()), Variant::Ref(text.Ref())))
                  .hr,
              S_OK)
        << c.label;
    ASSERT_EQ(number.Type(), VT_I4) << c.label;
    EXPECT_EQ(V_I4(&number.Raw()), c.number) << c.label;
    ASSERT_EQ(text.Type(), VT_BSTR) << c.label;
    EXPECT_EQ(Bstr::Text(V_BSTR(&text.Raw())), c.text) << c.label;
  }
}

// Three ways to fail: a plain value where a reference is needed, a variable whose text is no
// number, and a reference to the wrong type. The first two concern the number, index 1, the last
// the text, index 0.
TEST_F(SampleServerTest, SwapRefusesWhatIsNoReference) {
  ComPtr<IDispatch> object = NewObject();
  long number = 1;
  Variant notANumber(std::wstring_view(L"abc"));
  Bstr text(L"x");
  InvokeOutcome byValue = Invoke(object.Get(), kSwap, DISPATCH_METHOD, Args(Variant(1L), Variant::Ref(text.Ref())));
  EXPECT_EQ(byValue.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(byValue.argError, 1u);
  InvokeOutcome wrongType =
      Invoke(object.Get(), kSwap, DISPATCH_METHOD, Args(Variant::Ref(notANumber.Ref()), Variant::Ref(text.Ref())));
  EXPECT_EQ(wrongType.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(wrongType.argError, 1u);
  // A typed reference to a long has room for a long only, so unlike a VARIANT it cannot be
  // converted in place to hold a string.
  InvokeOutcome textAsNumber =
      Invoke(object.Get(), kSwap, DISPATCH_METHOD, Args(Variant::Ref(&number), Variant::Ref(&number)));
  EXPECT_EQ(textAsNumber.hr, DISP_E_TYPEMISMATCH);
  EXPECT_EQ(textAsNumber.argError, 0u);
  // The number was readable in the last call, but Swap writes only after both arguments have been
  // read.
  EXPECT_EQ(number, 1) << "nothing changed";
  EXPECT_EQ(text.Text(), L"x");
}

TEST_F(SampleServerTest, PropertyGetAndPutUseTheirOwnKinds) {
  ComPtr<IDispatch> object = NewObject();
  // The new value travels as an argument named DISPID_PROPERTYPUT, which the last parameter adds.
  // The text "17" is converted to a long on the way, as the get below shows.
  EXPECT_EQ(Invoke(object.Get(), kValue, DISPATCH_PROPERTYPUT, Args(Variant(std::wstring_view(L"17"))), nullptr, true).hr,
            S_OK);
  Variant value;
  ASSERT_EQ(Invoke(object.Get(), kValue, DISPATCH_PROPERTYGET, {}, value.Out()).hr, S_OK);
  EXPECT_EQ(V_I4(&value.Raw()), 17);

  EXPECT_EQ(Invoke(object.Get(), kValue, DISPATCH_PROPERTYPUT, Args(Variant(3L))).hr, DISP_E_PARAMNOTFOUND)
      << "no DISPID_PROPERTYPUT";
  // The dispatch id alone is not enough: the kind of call must fit too, so Value cannot be called
  // as a method and Add cannot be assigned to.
  EXPECT_EQ(Invoke(object.Get(), kValue, DISPATCH_METHOD, {}).hr, DISP_E_MEMBERNOTFOUND) << "no such method";
  EXPECT_EQ(Invoke(object.Get(), kAdd, DISPATCH_PROPERTYPUT, Args(Variant(3L)), nullptr, true).hr,
            DISP_E_MEMBERNOTFOUND)
      << "no such property";
}

TEST_F(SampleServerTest, InvokeRefusesUnknownMembersAndNamedArguments) {
  ComPtr<IDispatch> object = NewObject();
  EXPECT_EQ(Invoke(object.Get(), 999, DISPATCH_METHOD, Args(Variant(1L))).hr, DISP_E_MEMBERNOTFOUND);
  // The arguments suit Add; it is the attached property-put name that a method call must not
  // carry.
  EXPECT_EQ(Invoke(object.Get(), kAdd, DISPATCH_METHOD, Args(Variant(1L), Variant(2L)), nullptr, true).hr,
            DISP_E_NONAMEDARGS);
  // This fails at the name lookup, before any Invoke takes place.
  EXPECT_EQ(com::InvokeByName(object.Get(), L"Multiply", Args(Variant(1L))), DISP_E_UNKNOWNNAME);

  Variant result;
  // With both flags set, it is enough that one of them fits the member, here the method.
  ASSERT_EQ(Invoke(object.Get(), kAdd, DISPATCH_METHOD | DISPATCH_PROPERTYGET, Args(Variant(1L), Variant(2L)),
                   result.Out())
                .hr,
            S_OK)
      << "as a script calls a method for its result";
  EXPECT_EQ(V_I4(&result.Raw()), 3);
}

}  // namespace
}  // namespace rz::sample
