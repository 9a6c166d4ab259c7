// The dispatch table of CPOSPrinterCtrl: the forwarded properties (forwarded_properties.h),
// the control's own properties, the forwarded methods and the service object's callbacks.
#include "opos/control/pos_printer_ctrl_members.h"

#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "opos/control/pos_printer_ctrl.h"
#include "opos/service/result_codes.h"

namespace rz::opos {
namespace {

// A text argument the service object takes by reference although the control's caller
// passes it by value (ResetStatistics, PrintMemoryBitmap).
struct TextByRef {};

// One argument of a forwarded method: read from the control's caller, then handed to the
// service-object wrapper as the type it takes.
template <class T>
struct ForwardArg;

// Numbers start at 0 and are passed by value, so the service object cannot change the caller's
// variable.
template <>
struct ForwardArg<long> {
  long value = 0;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, value); }
  long Pass() const { return value; }
};

template <>
struct ForwardArg<BSTR> {
  com::Bstr text;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, text); }
  // A null BSTR becomes an empty view, so the wrapper never gets a null pointer. The length comes
  // from the string object, not from a search for a terminator.
  std::wstring_view Pass() const { return {text.Get() ? text.Get() : L"", text.Length()}; }
};

// The service object gets the address of this argument's own string. Anything it stores there
// lands in that string and is dropped with it when the forwarded call ends.
template <>
struct ForwardArg<TextByRef> {
  com::Bstr text;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, text); }
  BSTR* Pass() { return text.Ref(); }
};

// The caller's own variable: what the service object stores there reaches the caller.
template <class T>
struct ForwardArg<T*> {
  T* target = nullptr;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, target); }
  T* Pass() const { return target; }
};

template <class... Args, std::size_t... I>
HRESULT ReadArgs(com::Invocation& call, std::tuple<ForwardArg<Args>...>& args, std::index_sequence<I...>) {
  // The count must match exactly: DirectIO is declared with three arguments, so a call with two
  // ends here before any is read.
  if (call.Count() != sizeof...(Args)) return DISP_E_BADPARAMCOUNT;
  // The fold below reads the arguments from left to right and keeps the first failure. If the
  // second of three cannot be read, the third is not tried.
  HRESULT result = S_OK;
  ((result = SUCCEEDED(result) ? std::get<I>(args).Read(call, static_cast<UINT>(I)) : result), ...);
  return result;
}

}  // namespace

// Handles every forwarded method. `Wrapper` selects the driver member, and `Args` gives the kinds
// of its arguments in the order of the control's interface. The definition stands in this source
// file, so the instantiations have to be made here as well, which the table below does.
template <auto Wrapper, class... Args>
HRESULT CPOSPrinterCtrl::Forward(com::Invocation& call) {
  std::tuple<ForwardArg<Args>...> args;
  // Arguments are read before the open check, so a malformed call fails with its HRESULT even
  // while the control is closed.
  if (HRESULT read = ReadArgs<Args...>(call, args, std::index_sequence_for<Args...>{}); FAILED(read)) return read;
  if (!opened_) {
    call.Return(static_cast<long>(OPOS_E_CLOSED));
    return S_OK;
  }
  // The wrapper takes the result as its last parameter. For CutPaper the call becomes
  // `driver_.CutPaper(value, result)`. The tuple owns the argument storage and has to live until
  // this call returns.
  long result = 0;
  HRESULT outcome =
      std::apply([&](ForwardArg<Args>&... arg) { return (driver_.*Wrapper)(arg.Pass()..., result); }, args);
  // A failed HRESULT means that the call did not go through, so `result` is not reported.
  if (FAILED(outcome)) return outcome;
  call.Return(result);
  return S_OK;
}

// `T` selects the driver getter and the form of the answer. Only text and numbers are fetched; a
// Boolean is fetched as a number and converted at the end.
template <long Index, class T>
HRESULT CPOSPrinterCtrl::GetProperty(com::Invocation& call) {
  if (HRESULT read = call.Read(); FAILED(read)) return read;
  if constexpr (std::is_same_v<T, BSTR>) {
    com::Bstr text;
    if (opened_) {
      if (HRESULT outcome = driver_.GetPropertyString(Index, text); FAILED(outcome)) return outcome;
    }
    // Covers both the closed control and a service object that returned null; the caller gets an
    // empty string in either case.
    if (text.Get() == nullptr) text = com::Bstr(L"");
    call.Return(std::move(text));
  } else {
    // The closed value is the starting point and is overwritten only while a service object is
    // open.
    long value = ClosedNumber(Index);
    if (opened_) {
      if (HRESULT outcome = driver_.GetPropertyNumber(Index, value); FAILED(outcome)) return outcome;
    }
    if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
      call.ReturnBool(value != 0);
    } else {
      call.Return(value);
    }
  }
  return S_OK;
}

// Closed, a write does nothing and reports nothing.
template <long Index, class T>
HRESULT CPOSPrinterCtrl::PutProperty(com::Invocation& call) {
  // The value is read even while closed, so a write of the wrong type is still reported as an
  // error.
  HRESULT outcome = S_OK;
  if constexpr (std::is_same_v<T, BSTR>) {
    std::wstring text;
    if (HRESULT read = call.Read(text); FAILED(read)) return read;
    if (opened_) outcome = driver_.SetPropertyString(Index, text);
  } else if constexpr (std::is_same_v<T, VARIANT_BOOL>) {
    bool value = false;
    if (HRESULT read = call.Read(value); FAILED(read)) return read;
    // Booleans travel as 1 or 0, not as the -1 of VARIANT_TRUE, and GetProperty takes any non-zero
    // number as true.
    if (opened_) outcome = driver_.SetPropertyNumber(Index, value ? 1 : 0);
  } else {
    long value = 0;
    if (HRESULT read = call.Read(value); FAILED(read)) return read;
    if (opened_) outcome = driver_.SetPropertyNumber(Index, value);
  }
  if (FAILED(outcome)) return outcome;
  // Only a write that reached the service object and succeeded marks the control as changed.
  if (opened_) SetModified();
  return S_OK;
}

namespace {

using com::Bind;
using com::MemberKind;
using Ctrl = CPOSPrinterCtrl;

// One property line gives a getter row and, through the pasted `access_` word, a setter row for
// WRITE or nothing for READ. Both rows bring their own trailing comma, so property lines need no
// separator between them.
#define RZ_PROPERTY(dispid_, name_, type_, index_, access_)                                            \
  {L"" #name_, dispid_, MemberKind::PropertyGet, Bind<&Ctrl::GetProperty<index_, type_>>},             \
      RZ_PROPERTY_PUT_##access_(dispid_, name_, type_, index_)
#define RZ_PROPERTY_PUT_READ(dispid_, name_, type_, index_)
#define RZ_PROPERTY_PUT_WRITE(dispid_, name_, type_, index_) \
  {L"" #name_, dispid_, MemberKind::PropertyPut, Bind<&Ctrl::PutProperty<index_, type_>>},

// The name serves twice: as the dispatch name and as the driver member to call. `__VA_OPT__` drops
// the comma when a method has no arguments, so ReleaseDevice becomes
// `Forward<&CPOSPrinterSODriver::ReleaseDevice>`.
#define RZ_FORWARD(dispid_, name_, ...)      \
  {L"" #name_, dispid_, MemberKind::Method, \
   Bind<&Ctrl::Forward<&CPOSPrinterSODriver::name_ __VA_OPT__(, ) __VA_ARGS__>>}

// The numbers are dispatch ids, which clients may have stored at compile time, so changing one
// breaks them. The argument kinds of a row must fit the parameters of its wrapper. Ids of the
// callback methods are separate from event ids: SODirectIO is method 2 but fires event 1.
const com::DispatchMember kMembers[] = {
#include "opos/control/forwarded_properties.h"
    {L"ControlObjectDescription", 25, MemberKind::PropertyGet, Bind<&Ctrl::GetControlObjectDescription>},
    {L"ControlObjectVersion", 26, MemberKind::PropertyGet, Bind<&Ctrl::GetControlObjectVersion>},
    {L"OpenResult", 49, MemberKind::PropertyGet, Bind<&Ctrl::GetOpenResult>},

    {L"Open", 37, MemberKind::Method, Bind<&Ctrl::Open>},
    {L"Close", 35, MemberKind::Method, Bind<&Ctrl::CloseDevice>},
    RZ_FORWARD(32, ClaimDevice, long),
    RZ_FORWARD(38, ReleaseDevice),
    RZ_FORWARD(31, CheckHealth, long),
    RZ_FORWARD(34, ClearOutput),
    RZ_FORWARD(36, DirectIO, long, long*, BSTR*),
    RZ_FORWARD(41, ResetStatistics, TextByRef),
    RZ_FORWARD(42, RetrieveStatistics, BSTR*),
    RZ_FORWARD(43, UpdateStatistics, BSTR),
    RZ_FORWARD(46, CompareFirmwareVersion, BSTR, long*),
    RZ_FORWARD(47, UpdateFirmware, BSTR),
    RZ_FORWARD(160, BeginInsertion, long),
    RZ_FORWARD(161, BeginRemoval, long),
    RZ_FORWARD(162, CutPaper, long),
    RZ_FORWARD(163, EndInsertion),
    RZ_FORWARD(164, EndRemoval),
    RZ_FORWARD(165, PrintBarCode, long, BSTR, long, long, long, long, long),
    RZ_FORWARD(166, PrintBitmap, long, BSTR, long, long),
    RZ_FORWARD(167, PrintImmediate, long, BSTR),
    RZ_FORWARD(168, PrintNormal, long, BSTR),
    RZ_FORWARD(169, PrintTwoNormal, long, BSTR, BSTR),
    RZ_FORWARD(170, RotatePrint, long, long),
    RZ_FORWARD(171, SetBitmap, long, long, BSTR, long, long),
    RZ_FORWARD(172, SetLogo, long, BSTR),
    RZ_FORWARD(173, TransactionPrint, long, long),
    RZ_FORWARD(174, ValidateData, long, BSTR),
    RZ_FORWARD(175, ChangePrintSide, long),
    RZ_FORWARD(176, MarkFeed, long),
    RZ_FORWARD(177, ClearPrintArea),
    RZ_FORWARD(178, PageModePrint, long),
    RZ_FORWARD(179, PrintMemoryBitmap, long, TextByRef, long, long, long),
    RZ_FORWARD(180, DrawRuledLine, long, BSTR, long, long, long, long),

    {L"SODirectIO", 2, MemberKind::Method, Bind<&Ctrl::SODirectIO>},
    {L"SOError", 3, MemberKind::Method, Bind<&Ctrl::SOError>},
    {L"SOOutputComplete", 4, MemberKind::Method, Bind<&Ctrl::SOOutputComplete>},
    {L"SOStatusUpdate", 5, MemberKind::Method, Bind<&Ctrl::SOStatusUpdate>},
};

#undef RZ_FORWARD
#undef RZ_PROPERTY_PUT_WRITE
#undef RZ_PROPERTY_PUT_READ
#undef RZ_PROPERTY

}  // namespace

// The array has static storage, so a table that merely refers to it stays valid for every control.
com::DispatchTable PosPrinterCtrlMembers() { return kMembers; }

}  // namespace rz::opos
