/*
 * Calls the service object late-bound: Bind turns each method name into a dispatch id, and later
 * invokes use the id stored in the same slot. The name table, the SoMethod enumerators and the id
 * array share one index, so they must change together. Attach has to come before Bind, and Bind
 * before an invoke, because the ids start at zero.
 */
#include "opos/control/so_driver.h"

#include "com/dispatch_call.h"

namespace rz::opos {
namespace {

// In the order of SoMethod.
constexpr const wchar_t* kMethodNames[kSoMethodCount] = {
    L"GetPropertyNumber", L"SetPropertyNumber", L"GetPropertyString", L"SetPropertyString", L"OpenService",
    L"Close", L"ClaimDevice", L"ReleaseDevice", L"CheckHealth", L"DirectIO", L"COFreezeEvents", L"ClearOutput",
    L"BeginInsertion", L"BeginRemoval", L"EndInsertion", L"EndRemoval", L"CutPaper", L"PrintBarCode",
    L"PrintBitmap", L"PrintImmediate", L"PrintNormal", L"PrintTwoNormal", L"RotatePrint", L"SetBitmap",
    L"SetLogo", L"TransactionPrint", L"ValidateData", L"ChangePrintSide", L"MarkFeed", L"GetOpenResult",
    L"CompareFirmwareVersion", L"ResetStatistics", L"RetrieveStatistics", L"UpdateFirmware", L"UpdateStatistics",
    L"ClearPrintArea", L"PageModePrint", L"PrintMemoryBitmap", L"DrawRuledLine",
};

constexpr LCID kBindLocale = 0x800;

}  // namespace

const wchar_t* CPOSPrinterSODriver::MethodName(SoMethod method) {
  return kMethodNames[static_cast<std::size_t>(method)];
}

HRESULT CPOSPrinterSODriver::Bind() {
  if (!dispatch_) return E_POINTER;
  for (std::size_t slot = 0; slot < kSoMethodCount; ++slot) {
    // GetIDsOfNames takes non-const names but only reads them, so the literal can be cast.
    LPOLESTR name = const_cast<LPOLESTR>(kMethodNames[slot]);
    HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, &name, 1, kBindLocale, &ids_[slot]);
    // Slots after a failing one keep their earlier values, zero at first.
    if (FAILED(result)) return result;
  }
  return S_OK;
}

HRESULT CPOSPrinterSODriver::Invoke(SoMethod method, std::span<const com::Variant> args, com::Variant* result) {
  if (!dispatch_) return E_POINTER;
  return com::InvokeMethod(dispatch_.Get(), ids_[static_cast<std::size_t>(method)], args, result);
}

HRESULT CPOSPrinterSODriver::InvokeLong(SoMethod method, std::span<const com::Variant> args, long& result) {
  com::Variant answer;
  HRESULT outcome = Invoke(method, args, &answer);
  if (FAILED(outcome)) return outcome;
  com::Variant number;
  // The service object may answer in another type: a short 5 becomes the long 5 and an empty
  // answer becomes 0. Text that is no number fails here, and result then keeps its old value.
  outcome = VariantChangeType(number.Out(), answer.Ref(), 0, VT_I4);
  if (FAILED(outcome)) return outcome;
  result = V_I4(&number.Raw());
  return S_OK;
}

HRESULT CPOSPrinterSODriver::SetPropertyNumber(long index, long value) {
  const com::Variant args[] = {com::Variant(index), com::Variant(value)};
  // No result is asked for, so the HRESULT of the invoke is all that reports a failure.
  return Invoke(SoMethod::SetPropertyNumber, args);
}

HRESULT CPOSPrinterSODriver::GetPropertyString(long index, com::Bstr& text) {
  const com::Variant args[] = {com::Variant(index)};
  com::Variant answer;
  HRESULT outcome = Invoke(SoMethod::GetPropertyString, args, &answer);
  if (FAILED(outcome)) return outcome;
  com::Variant converted;
  outcome = VariantChangeType(converted.Out(), answer.Ref(), 0, VT_BSTR);
  if (FAILED(outcome)) return outcome;
  // The converted text belongs to a local variant that ends with this call, so the caller gets a
  // copy of its own.
  text = com::Bstr::Copy(V_BSTR(&converted.Raw()));
  return S_OK;
}

HRESULT CPOSPrinterSODriver::SetPropertyString(long index, std::wstring_view text) {
  const com::Variant args[] = {com::Variant(index), com::Variant(text)};
  return Invoke(SoMethod::SetPropertyString, args);
}

HRESULT CPOSPrinterSODriver::OpenService(std::wstring_view deviceClass, std::wstring_view deviceName,
                                         IDispatch* control, long& result) {
  const com::Variant args[] = {com::Variant(deviceClass), com::Variant(deviceName), com::Variant(control)};
  return InvokeLong(SoMethod::OpenService, args, result);
}

HRESULT CPOSPrinterSODriver::COFreezeEvents(bool freeze, long& result) {
  const com::Variant args[] = {com::Variant::Bool(freeze)};
  return InvokeLong(SoMethod::COFreezeEvents, args, result);
}

}  // namespace rz::opos
