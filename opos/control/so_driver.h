#pragma once
#include <windows.h>
#include <oaidl.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "com/bstr.h"
#include "com/com_ptr.h"
#include "com/variant.h"

namespace rz::opos {

// The service-object methods the control calls, in the order their dispatch ids are bound.
// The claim pair bound is ClaimDevice and ReleaseDevice.
enum class SoMethod : std::size_t {
  GetPropertyNumber, SetPropertyNumber, GetPropertyString, SetPropertyString, OpenService, Close,
  ClaimDevice, ReleaseDevice, CheckHealth, DirectIO, COFreezeEvents, ClearOutput, BeginInsertion,
  BeginRemoval, EndInsertion, EndRemoval, CutPaper, PrintBarCode, PrintBitmap, PrintImmediate,
  PrintNormal, PrintTwoNormal, RotatePrint, SetBitmap, SetLogo, TransactionPrint, ValidateData,
  ChangePrintSide, MarkFeed, GetOpenResult, CompareFirmwareVersion, ResetStatistics,
  RetrieveStatistics, UpdateFirmware, UpdateStatistics, ClearPrintArea, PageModePrint,
  PrintMemoryBitmap, DrawRuledLine,
};
inline constexpr std::size_t kSoMethodCount = 39;

// The service object as the control sees it: its IDispatch and the dispatch ids of its
// methods, resolved by name. Every call is one DISPATCH_METHOD invoke; a failing invoke
// comes back as its HRESULT, which the control hands to its own caller.
class CPOSPrinterSODriver {
 public:
  void Attach(com::ComPtr<IDispatch> serviceObject) { dispatch_ = std::move(serviceObject); }
  void ReleaseDispatch() { dispatch_.Reset(); }
  bool Attached() const { return static_cast<bool>(dispatch_); }

  // Resolves every method name in order (IID_NULL, one name, LCID 0x800); the first failure
  // stops and is returned.
  HRESULT Bind();

  HRESULT Invoke(SoMethod method, std::span<const com::Variant> args, com::Variant* result = nullptr);
  // A method whose result is a long.
  HRESULT InvokeLong(SoMethod method, std::span<const com::Variant> args, long& result);

  HRESULT GetPropertyNumber(long index, long& value);
  HRESULT SetPropertyNumber(long index, long value);
  HRESULT GetPropertyString(long index, com::Bstr& text);
  HRESULT SetPropertyString(long index, std::wstring_view text);
  HRESULT OpenService(std::wstring_view deviceClass, std::wstring_view deviceName, IDispatch* control, long& result);
  HRESULT Close(long& result);
  HRESULT COFreezeEvents(bool freeze, long& result);
  HRESULT GetOpenResult(long& result);

  static const wchar_t* MethodName(SoMethod method);

 private:
  com::ComPtr<IDispatch> dispatch_;
  std::array<DISPID, kSoMethodCount> ids_{};
};

}  // namespace rz::opos
