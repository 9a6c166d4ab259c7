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
// methods, resolved by name, with one typed wrapper per method. Each wrapper is one
// DISPATCH_METHOD invoke with the method's arguments in order: numbers and texts by value,
// `long*` and `BSTR*` by reference to the caller's own variables, so what the service object
// stores there reaches the caller. A failing invoke comes back as its HRESULT, which the
// control hands to its own caller; otherwise `result` holds the method's result.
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

  HRESULT GetPropertyNumber(long index, long& value) { return Call(SoMethod::GetPropertyNumber, value, index); }
  HRESULT SetPropertyNumber(long index, long value);
  HRESULT GetPropertyString(long index, com::Bstr& text);
  HRESULT SetPropertyString(long index, std::wstring_view text);
  HRESULT OpenService(std::wstring_view deviceClass, std::wstring_view deviceName, IDispatch* control, long& result);
  HRESULT Close(long& result) { return Call(SoMethod::Close, result); }
  HRESULT COFreezeEvents(bool freeze, long& result);
  HRESULT GetOpenResult(long& result) { return Call(SoMethod::GetOpenResult, result); }

  HRESULT ClaimDevice(long timeout, long& result) { return Call(SoMethod::ClaimDevice, result, timeout); }
  HRESULT ReleaseDevice(long& result) { return Call(SoMethod::ReleaseDevice, result); }
  HRESULT CheckHealth(long level, long& result) { return Call(SoMethod::CheckHealth, result, level); }
  HRESULT DirectIO(long command, long* data, BSTR* text, long& result) {
    return Call(SoMethod::DirectIO, result, command, data, text);
  }
  HRESULT ClearOutput(long& result) { return Call(SoMethod::ClearOutput, result); }
  HRESULT BeginInsertion(long timeout, long& result) { return Call(SoMethod::BeginInsertion, result, timeout); }
  HRESULT BeginRemoval(long timeout, long& result) { return Call(SoMethod::BeginRemoval, result, timeout); }
  HRESULT EndInsertion(long& result) { return Call(SoMethod::EndInsertion, result); }
  HRESULT EndRemoval(long& result) { return Call(SoMethod::EndRemoval, result); }
  HRESULT CutPaper(long percentage, long& result) { return Call(SoMethod::CutPaper, result, percentage); }
  HRESULT PrintBarCode(long station, std::wstring_view data, long symbology, long height, long width, long alignment,
                       long textPosition, long& result) {
    return Call(SoMethod::PrintBarCode, result, station, data, symbology, height, width, alignment, textPosition);
  }
  HRESULT PrintBitmap(long station, std::wstring_view fileName, long width, long alignment, long& result) {
    return Call(SoMethod::PrintBitmap, result, station, fileName, width, alignment);
  }
  HRESULT PrintImmediate(long station, std::wstring_view data, long& result) {
    return Call(SoMethod::PrintImmediate, result, station, data);
  }
  HRESULT PrintNormal(long station, std::wstring_view data, long& result) {
    return Call(SoMethod::PrintNormal, result, station, data);
  }
  HRESULT PrintTwoNormal(long stations, std::wstring_view data1, std::wstring_view data2, long& result) {
    return Call(SoMethod::PrintTwoNormal, result, stations, data1, data2);
  }
  HRESULT RotatePrint(long station, long rotation, long& result) {
    return Call(SoMethod::RotatePrint, result, station, rotation);
  }
  HRESULT SetBitmap(long bitmapNumber, long station, std::wstring_view fileName, long width, long alignment,
                    long& result) {
    return Call(SoMethod::SetBitmap, result, bitmapNumber, station, fileName, width, alignment);
  }
  HRESULT SetLogo(long location, std::wstring_view data, long& result) {
    return Call(SoMethod::SetLogo, result, location, data);
  }
  HRESULT TransactionPrint(long station, long control, long& result) {
    return Call(SoMethod::TransactionPrint, result, station, control);
  }
  HRESULT ValidateData(long station, std::wstring_view data, long& result) {
    return Call(SoMethod::ValidateData, result, station, data);
  }
  HRESULT ChangePrintSide(long side, long& result) { return Call(SoMethod::ChangePrintSide, result, side); }
  HRESULT MarkFeed(long type, long& result) { return Call(SoMethod::MarkFeed, result, type); }
  HRESULT CompareFirmwareVersion(std::wstring_view fileName, long* compareResult, long& result) {
    return Call(SoMethod::CompareFirmwareVersion, result, fileName, compareResult);
  }
  HRESULT ResetStatistics(BSTR* statistics, long& result) {
    return Call(SoMethod::ResetStatistics, result, statistics);
  }
  HRESULT RetrieveStatistics(BSTR* statistics, long& result) {
    return Call(SoMethod::RetrieveStatistics, result, statistics);
  }
  HRESULT UpdateFirmware(std::wstring_view fileName, long& result) {
    return Call(SoMethod::UpdateFirmware, result, fileName);
  }
  HRESULT UpdateStatistics(std::wstring_view statistics, long& result) {
    return Call(SoMethod::UpdateStatistics, result, statistics);
  }
  HRESULT ClearPrintArea(long& result) { return Call(SoMethod::ClearPrintArea, result); }
  HRESULT PageModePrint(long control, long& result) { return Call(SoMethod::PageModePrint, result, control); }
  HRESULT PrintMemoryBitmap(long station, BSTR* data, long type, long width, long alignment, long& result) {
    return Call(SoMethod::PrintMemoryBitmap, result, station, data, type, width, alignment);
  }
  HRESULT DrawRuledLine(long station, std::wstring_view positionList, long lineDirection, long lineWidth,
                        long lineStyle, long lineColor, long& result) {
    return Call(SoMethod::DrawRuledLine, result, station, positionList, lineDirection, lineWidth, lineStyle,
                lineColor);
  }

  static const wchar_t* MethodName(SoMethod method);

 private:
  // One argument as the service object receives it.
  static com::Variant Pass(long value) { return com::Variant(value); }
  static com::Variant Pass(std::wstring_view text) { return com::Variant(text); }
  static com::Variant Pass(long* target) { return com::Variant::Ref(target); }
  static com::Variant Pass(BSTR* target) { return com::Variant::Ref(target); }

  // Invokes a method whose result is a long, with its arguments in call order.
  template <class... Args>
  HRESULT Call(SoMethod method, long& result, Args... args) {
    const std::array<com::Variant, sizeof...(Args)> passed{Pass(args)...};
    return InvokeLong(method, passed, result);
  }

  com::ComPtr<IDispatch> dispatch_;
  std::array<DISPID, kSoMethodCount> ids_{};
};

}  // namespace rz::opos
