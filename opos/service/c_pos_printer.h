#pragma once
#include <windows.h>
#include <oaidl.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "com/com_ptr.h"
#include "opos/link/c_log.h"
#include "opos/service/printer_properties.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"

namespace rz::opos {

// One argument of a method as its entry line shows it: "Station is 2".
struct LogParam {
  LogParam(const char* name, long value);
  LogParam(const char* name, std::string_view value);
  std::string text;
};

// The POSPrinter service object: one per control object. Every OPOS method is logged on
// entry and leaves through ExitMethod, which logs, stores and returns the result code.
// Its COM identity is PosPrinterComObject (c_pos_printer_dispatch.h), which owns it.
class CPOSPrinter {
 public:
  CPOSPrinter();
  ~CPOSPrinter();
  CPOSPrinter(const CPOSPrinter&) = delete;
  CPOSPrinter& operator=(const CPOSPrinter&) = delete;

  // The dispatch interface, in the order of its entries.
  long GetPropertyNumber(long propIndex);
  void SetPropertyNumber(long propIndex, long number);
  std::string GetPropertyString(long propIndex);
  void SetPropertyString(long propIndex, const std::string& text);
  long OpenService(const std::string& deviceClass, const std::string& deviceName, IDispatch* controlObject);
  long Close();
  long Claim(long timeout);
  long Release();
  long CheckHealth(long level);
  long DirectIO(long command, long* data, BSTR* string);
  long COFreezeEvents(long freeze);
  long ClearOutput();
  long BeginInsertion(long timeout);
  long BeginRemoval(long timeout);
  long EndInsertion();
  long EndRemoval();
  long CutPaper(long percentage);
  long PrintBarCode(long station, const std::string& data, long symbology, long height, long width, long alignment,
                    long textPosition);
  long PrintBitmap(long station, const std::string& fileName, long width, long alignment);
  long PrintImmediate(long station, const std::string& data);
  long PrintNormal(long station, const std::string& data);
  long PrintTwoNormal(long stations, const std::string& data1, const std::string& data2);
  long RotatePrint(long station, long rotation);
  long SetBitmap(long bitmapNumber, long station, const std::string& fileName, long width, long alignment);
  long SetLogo(long location, const std::string& data);
  long TransactionPrint(long station, long control);
  long ValidateData(long station, const std::string& data);
  long GetOpenResult() const { return properties_.OpenResult; }
  long ClaimDevice(long timeout);
  long ReleaseDevice();
  long ChangePrintSide(long side);
  long MarkFeed(long type);
  long CompareFirmwareVersion(const std::string& fileName, long* result);
  long ResetStatistics(BSTR* statisticsBuffer);
  long RetrieveStatistics(BSTR* statisticsBuffer);
  long UpdateFirmware(const std::string& fileName);
  long UpdateStatistics(const std::string& statisticsBuffer);
  long ClearPrintArea();
  long PageModePrint(long control);
  long PrintMemoryBitmap(long station, BSTR* data, long type, long width, long alignment);
  long DrawRuledLine(long station, const std::string& positionList, long lineDirection, long lineWidth,
                     long lineStyle, long lineColor);

  // The method frame.
  void EnterMethod(std::string_view methodName, std::initializer_list<LogParam> params = {});
  long ExitMethod(long result, std::string_view methodName);
  void WriteLog(std::int32_t level, std::string_view text, std::string_view kind);
  void WriteLogDump(std::int32_t level, const std::uint8_t* data, std::size_t length);
  win32::CriticalSection& LogLock() { return logLock_; }
  CLog& Log() { return log_; }

  // Guarded and plain accessors for the methods, the link threads and the device state.
  long GetClaimed() const { return properties_.Claimed; }
  long GetDeviceEnabled() const { return properties_.DeviceEnabled; }
  void SetState(long state) { state_.Set(state); }
  long GetState() const { return state_.Get(); }
  void SetPowerState(long powerState) { powerState_.Set(powerState); }
  long GetPowerState() const { return powerState_.Get(); }
  long GetModelFeatureFlags() const { return capRecMarkFeed_.Get(); }
  void SetModelFeatureFlags(std::string_view deviceName);

  // Lengths between the current MapMode and dots.
  long ConvertFromDots(long dots) const;
  long ConvertToDots(long value) const;

  const PrinterProperties& Properties() const { return properties_; }
  const CPrinterSettings& Settings() const { return settings_; }
  const std::string& DeviceRegistryName() const { return deviceRegistryName_; }

 private:
  void LoadDescriptions();
  void InitLog(const std::string& keyPath, const std::string& deviceName);
  // Reads the device entry into the settings and the properties; false (logged) when the
  // entry contradicts the interface of the device name.
  bool LoadDeviceSettings();
  // Not claimed: 103; not enabled: 105; else 0.
  long CheckClaimedAndEnabled() const;
  // The result of a method whose checks have passed but whose work this build lacks.
  long WorkUnavailable();
  // The frame of a method that needs a claimed, enabled device and whose work this build
  // lacks: 103, 105, else the failure of WorkUnavailable.
  long UnavailableDeviceMethod(std::string_view methodName, std::initializer_list<LogParam> params = {});
  // The frame of a method this service object does not support: 103, 105, else 106.
  long UnsupportedMethod(std::string_view methodName, std::initializer_list<LogParam> params = {});

  PrinterProperties properties_;
  win32::Guarded<long> state_{OPOS_S_CLOSED};
  win32::Guarded<long> powerState_{OPOS_PS_UNKNOWN};
  win32::Guarded<long> capRecMarkFeed_{0};
  com::ComPtr<IDispatch> controlObject_;
  CPrinterSettings settings_;
  CLog log_;
  win32::CriticalSection logLock_;
  std::string deviceRegistryName_;
};

}  // namespace rz::opos
