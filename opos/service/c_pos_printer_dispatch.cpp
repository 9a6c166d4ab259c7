// The dispatch interface of CPOSPrinter: each entry reads its arguments from the caller's
// DISPPARAMS as the control object passes them and calls the method.
#include "opos/service/c_pos_printer_dispatch.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "com/invocation.h"
#include "opos/service/so_ids.h"
#include "win32/text.h"

namespace rz::opos {
namespace {

// One argument as the method takes it.
template <class T>
struct ArgSlot;

template <>
struct ArgSlot<long> {
  long value = 0;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, value); }
  long Value() const { return value; }
};

// Text arrives as a BSTR and is handed over as ANSI text.
template <>
struct ArgSlot<const std::string&> {
  std::string text;
  HRESULT Read(com::Invocation& call, UINT index) {
    std::wstring wide;
    const HRESULT result = call.Get(index, wide);
    if (SUCCEEDED(result)) text = win32::Utf16ToAnsi(wide);
    return result;
  }
  const std::string& Value() const { return text; }
};

// By reference: the caller's own storage.
template <>
struct ArgSlot<long*> {
  long* target = nullptr;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, target); }
  long* Value() const { return target; }
};

template <>
struct ArgSlot<BSTR*> {
  BSTR* target = nullptr;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, target); }
  BSTR* Value() const { return target; }
};

// Text the method only reads: by reference or by value, as the caller passes it.
template <>
struct ArgSlot<const BSTR*> {
  const BSTR* target = nullptr;
  com::Bstr copy;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, target, copy); }
  const BSTR* Value() const { return target; }
};

template <>
struct ArgSlot<IDispatch*> {
  com::ComPtr<IDispatch> object;
  HRESULT Read(com::Invocation& call, UINT index) { return call.Get(index, object); }
  IDispatch* Value() const { return object.Get(); }
};

template <class R, class... A, std::size_t... I>
HRESULT CallWith(CPOSPrinter& self, com::Invocation& call, R (CPOSPrinter::*method)(A...),
                 std::index_sequence<I...>) {
  if (call.Count() != sizeof...(A)) return DISP_E_BADPARAMCOUNT;
  std::tuple<ArgSlot<A>...> slots;
  HRESULT result = S_OK;
  ((result = SUCCEEDED(result) ? std::get<I>(slots).Read(call, static_cast<UINT>(I)) : result), ...);
  if (FAILED(result)) return result;
  if constexpr (std::is_void_v<R>) {
    (self.*method)(std::get<I>(slots).Value()...);
  } else if constexpr (std::is_same_v<R, std::string>) {
    call.Return(win32::AnsiToUtf16((self.*method)(std::get<I>(slots).Value()...)));
  } else {
    call.Return(static_cast<long>((self.*method)(std::get<I>(slots).Value()...)));
  }
  return S_OK;
}

template <class R, class... A>
HRESULT CallMethod(CPOSPrinter& self, com::Invocation& call, R (CPOSPrinter::*method)(A...)) {
  return CallWith(self, call, method, std::index_sequence_for<A...>{});
}

template <class R, class... A>
HRESULT CallMethod(CPOSPrinter& self, com::Invocation& call, R (CPOSPrinter::*method)(A...) const) {
  if (call.Count() != 0) return DISP_E_BADPARAMCOUNT;
  call.Return(static_cast<long>((self.*method)()));
  return S_OK;
}

template <auto Method>
HRESULT Entry(com::DispatchObject& self, com::Invocation& call) {
  return CallMethod(static_cast<PosPrinterComObject&>(self).Printer(), call, Method);
}

using com::MemberKind;

const com::DispatchMember kMembers[] = {
    {L"GetPropertyNumber", 1, MemberKind::Method, Entry<&CPOSPrinter::GetPropertyNumber>},
    {L"SetPropertyNumber", 2, MemberKind::Method, Entry<&CPOSPrinter::SetPropertyNumber>},
    {L"GetPropertyString", 3, MemberKind::Method, Entry<&CPOSPrinter::GetPropertyString>},
    {L"SetPropertyString", 4, MemberKind::Method, Entry<&CPOSPrinter::SetPropertyString>},
    {L"OpenService", 5, MemberKind::Method, Entry<&CPOSPrinter::OpenService>},
    {L"Close", 6, MemberKind::Method, Entry<&CPOSPrinter::Close>},
    {L"Claim", 7, MemberKind::Method, Entry<&CPOSPrinter::Claim>},
    {L"Release", 8, MemberKind::Method, Entry<&CPOSPrinter::Release>},
    {L"CheckHealth", 9, MemberKind::Method, Entry<&CPOSPrinter::CheckHealth>},
    {L"DirectIO", 10, MemberKind::Method, Entry<&CPOSPrinter::DirectIO>},
    {L"COFreezeEvents", 11, MemberKind::Method, Entry<&CPOSPrinter::COFreezeEvents>},
    {L"ClearOutput", 12, MemberKind::Method, Entry<&CPOSPrinter::ClearOutput>},
    {L"BeginInsertion", 13, MemberKind::Method, Entry<&CPOSPrinter::BeginInsertion>},
    {L"BeginRemoval", 14, MemberKind::Method, Entry<&CPOSPrinter::BeginRemoval>},
    {L"EndInsertion", 15, MemberKind::Method, Entry<&CPOSPrinter::EndInsertion>},
    {L"EndRemoval", 16, MemberKind::Method, Entry<&CPOSPrinter::EndRemoval>},
    {L"CutPaper", 17, MemberKind::Method, Entry<&CPOSPrinter::CutPaper>},
    {L"PrintBarCode", 18, MemberKind::Method, Entry<&CPOSPrinter::PrintBarCode>},
    {L"PrintBitmap", 19, MemberKind::Method, Entry<&CPOSPrinter::PrintBitmap>},
    {L"PrintImmediate", 20, MemberKind::Method, Entry<&CPOSPrinter::PrintImmediate>},
    {L"PrintNormal", 21, MemberKind::Method, Entry<&CPOSPrinter::PrintNormal>},
    {L"PrintTwoNormal", 22, MemberKind::Method, Entry<&CPOSPrinter::PrintTwoNormal>},
    {L"RotatePrint", 23, MemberKind::Method, Entry<&CPOSPrinter::RotatePrint>},
    {L"SetBitmap", 24, MemberKind::Method, Entry<&CPOSPrinter::SetBitmap>},
    {L"SetLogo", 25, MemberKind::Method, Entry<&CPOSPrinter::SetLogo>},
    {L"TransactionPrint", 26, MemberKind::Method, Entry<&CPOSPrinter::TransactionPrint>},
    {L"ValidateData", 27, MemberKind::Method, Entry<&CPOSPrinter::ValidateData>},
    {L"GetOpenResult", 28, MemberKind::Method, Entry<&CPOSPrinter::GetOpenResult>},
    {L"ClaimDevice", 29, MemberKind::Method, Entry<&CPOSPrinter::ClaimDevice>},
    {L"ReleaseDevice", 30, MemberKind::Method, Entry<&CPOSPrinter::ReleaseDevice>},
    {L"ChangePrintSide", 31, MemberKind::Method, Entry<&CPOSPrinter::ChangePrintSide>},
    {L"MarkFeed", 32, MemberKind::Method, Entry<&CPOSPrinter::MarkFeed>},
    {L"CompareFirmwareVersion", 33, MemberKind::Method, Entry<&CPOSPrinter::CompareFirmwareVersion>},
    {L"ResetStatistics", 34, MemberKind::Method, Entry<&CPOSPrinter::ResetStatistics>},
    {L"RetrieveStatistics", 35, MemberKind::Method, Entry<&CPOSPrinter::RetrieveStatistics>},
    {L"UpdateFirmware", 36, MemberKind::Method, Entry<&CPOSPrinter::UpdateFirmware>},
    {L"UpdateStatistics", 37, MemberKind::Method, Entry<&CPOSPrinter::UpdateStatistics>},
    {L"ClearPrintArea", 38, MemberKind::Method, Entry<&CPOSPrinter::ClearPrintArea>},
    {L"PageModePrint", 39, MemberKind::Method, Entry<&CPOSPrinter::PageModePrint>},
    {L"PrintMemoryBitmap", 40, MemberKind::Method, Entry<&CPOSPrinter::PrintMemoryBitmap>},
    {L"DrawRuledLine", 41, MemberKind::Method, Entry<&CPOSPrinter::DrawRuledLine>},
};

}  // namespace

PosPrinterComObject::PosPrinterComObject() : DispatchObject(kMembers, kPosPrinterSoDispatchId) {}

}  // namespace rz::opos
