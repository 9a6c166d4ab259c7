#pragma once
#include <windows.h>
#include <oaidl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "com/com_ptr.h"
#include "com/variant.h"
#include "opos/link/c_log.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/link/device_state_client.h"
#include "opos/link/print_data.h"
#include "opos/service/c_rj_device.h"
#include "opos/service/device_link.h"
#include "opos/service/event_queue.h"
#include "opos/service/hidden_window.h"
#include "opos/service/printer_properties.h"
#include "opos/service/printer_settings.h"
#include "win32/critical_section.h"
#include "win32/guarded.h"
#include "win32/worker_thread.h"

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
// Events reach the control object on the thread that called OpenService, through the
// object's hidden window.
class CPOSPrinter final : public DeviceStateClient, private HiddenWindowHandler {
 public:
  // `link` null: the link of this build (MakeDeviceLink).
  explicit CPOSPrinter(std::unique_ptr<DeviceLink> link = nullptr);
  // Whatever the state: stops the threads, answers pending error events with clear, closes
  // the port, gives back the claim and the semaphores, destroys the window.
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
  // Reads the buffer only: the caller may pass it by value or by reference.
  long ResetStatistics(const BSTR* statisticsBuffer);
  long RetrieveStatistics(BSTR* statisticsBuffer);
  long UpdateFirmware(const std::string& fileName);
  // The file name's version against the printer's stored answer: 0 with `result` written, or
  // 106 when either is not six digits (c_pos_printer_firmware.cpp).
  long DoFWVersionChk(const std::string& fileName, long* result);
  long UpdateStatistics(const std::string& statisticsBuffer);
  long ClearPrintArea();
  long PageModePrint(long control);
  // Reads Data only: the caller may pass it by value or by reference.
  long PrintMemoryBitmap(long station, const BSTR* data, long type, long width, long alignment);
  long DrawRuledLine(long station, const std::string& positionList, long lineDirection, long lineWidth,
                     long lineStyle, long lineColor);

  // The method frame.
  void EnterMethod(std::string_view methodName, std::initializer_list<LogParam> params = {});
  long ExitMethod(long result, std::string_view methodName);
  void WriteLog(std::int32_t level, std::string_view text, std::string_view kind);
  void WriteLogDump(std::int32_t level, const std::uint8_t* data, std::size_t length);
  win32::CriticalSection& LogLock() { return logLock_; }
  CLog& Log() { return log_; }

  // The DeviceEnabled and FreezeEvents writes.
  long DoDeviceEnabled(long enable);
  long DoFreezeEvents(long number);

  // The setters of the writable properties: each logs its entry and value, checks it and
  // leaves through ExitMethod (c_pos_printer_setters.cpp).
  long DoAsyncMode(long number);
  long DoBinaryConversion(long number);
  long DoPowerNotify(long number);
  long DoCharacterSet(long number);
  long DoFlagWhenIdle(long number);
  long DoMapMode(long number);
  long DoRecLetterQuality(long number);
  long DoRecLineChars(long number);
  long DoRecLineSpacing(long number);
  long DoRotateSpecial(long number);
  long DoMapCharacterSet(long number);
  // Features this printer lacks: every value is refused with 106.
  long DoCartridgeNotify(long number);
  long DoJrnLetterQuality(long number);
  long DoJrnLineChars(long number);
  long DoJrnLineHeight(long number);
  long DoJrnLineSpacing(long number);
  long DoJrnCurrentCartridge(long number);
  long DoRecLineHeight(long number);
  long DoRecCurrentCartridge(long number);
  long DoSlpLetterQuality(long number);
  long DoSlpLineChars(long number);
  long DoSlpLineHeight(long number);
  long DoSlpLineSpacing(long number);
  long DoSlpCurrentCartridge(long number);
  long DoPageModeHorizontalPosition(long number);
  long DoPageModePrintDirection(long number);
  long DoPageModeStation(long number);
  long DoPageModeVerticalPosition(long number);
  long DoPageModePrintArea(const std::string& text);
  // CapRec2Color without a log line, for the translation.
  long GetCapRec2Color() const { return properties_.CapRec2Color; }

  // Print output (c_pos_printer_print.cpp). SendPrintData and SendRawData: 0 when the block
  // went into a buffer or was queued asynchronously, else CRJDevice::Send's result.
  long SendPrintData(long station, std::unique_ptr<CPrintData> block, long rotate, long transaction);
  long SendRawData(long station, std::unique_ptr<CPrintData> block, long asynchronous);
  // Past every buffer onto the normal queue: OutputID set unless refused, busy when asynchronous.
  long QueueOutput(std::unique_ptr<CPrintData> block, long asynchronous);
  // 1 when the block went into the open transaction (it is taken), 0 when none is open.
  long AddToTransaction(long station, std::unique_ptr<CPrintData>& block);
  // PrintNormal's body after decoding: its checks, translation and send; the result code.
  long DoPrintNormal(long station, std::span<const std::uint8_t> bytes, bool unchanged);
  // The enable's initialise command, sent synchronously: 0, 107, or 112 for any other failure.
  long SendInitializeCommand();
  // The receipt station, from OpenService to Close.
  CRJDevice* Station() const { return station_.get(); }

  // Events: queued from any thread, fired on the window's thread one at a time.
  void AddEvent(std::unique_ptr<COPOSEvent> record);
  void FireOutputCompleteEvent(long outputId);
  void FireUpdateFirmwareStatus(long value);
  // ClearOutput: drops queued output events, answering output error events with clear.
  void PurgeOutputEvents();
  // Drops output error events (queued or on their way to the window), answered clear.
  bool FlushOutputErrorEvent();
  std::size_t QueuedEventCount() const { return events_.Size(); }
  // Events are frozen while an error event waits for the application's answer: the link's
  // output waits until the application thaws them.
  bool ErrorHeldByFrozenEvents();

  // The device state's view of this object (called from the link's threads).
  void FireStatusUpdate(std::int32_t internalCode) override;
  void FireDirectIOEvent(std::int32_t value) override;
  std::int32_t RestorePrinter(std::int32_t mode, std::int32_t flags) override;
  void ApplyStatusErrorText(bool anyError, const std::string& text) override;
  std::int32_t GetPowerState() const override { return powerState_.Get(); }
  bool PostErrorEvent(std::unique_ptr<CErrorEventExt> record) override;

  // Called by the link while it opens the device at enable: the device entry again (false
  // when it contradicts the device's interface), then the per-enable state.
  bool ReloadDeviceSettings() { return LoadDeviceSettings(); }
  void PrepareEnable();

  // Guarded and plain accessors for the methods, the link threads and the device state.
  long GetClaimed() const { return properties_.Claimed; }
  long GetDeviceEnabled() const { return deviceEnabled_.load(); }
  void SetState(long state) { state_.Set(state); }
  long GetState() const { return state_.Get(); }
  void SetPowerState(long powerState) { powerState_.Set(powerState); }
  long GetModelFeatureFlags() const { return capRecMarkFeed_.Get(); }
  void SetModelFeatureFlags(std::string_view deviceName);

  // Lengths between the current MapMode and dots.
  long ConvertFromDots(long dots) const;
  long ConvertToDots(long value) const;

  const PrinterProperties& Properties() const { return properties_; }
  PrinterConditions Conditions() const { return conditions_.Get(); }
  const CPrinterSettings& Settings() const { return settings_; }
  // The record the link updates while it opens the device (Port, PrinterSerialNo).
  CPrinterSettings& LinkSettings() { return settings_; }
  const std::string& DeviceRegistryName() const { return deviceRegistryName_; }
  CPrinterDeviceState& DeviceState() { return deviceState_; }
  DeviceLink& Link() { return *link_; }
  bool IsOpen() const { return window_ != nullptr; }
  HWND WindowHandle() const { return windowHandle_.load(); }

 private:
  // The hidden window's messages.
  void OnCOFireEventNotify(WPARAM wParam, LPARAM lParam) override;
  void OnQueryRetry(WPARAM wParam, LPARAM lParam) override;
  void OnDataSendComplete(WPARAM wParam, LPARAM lParam) override;
  void OnWhenIdle(WPARAM wParam, LPARAM lParam) override;
  void OnPowerBroadcast(WPARAM wParam, LPARAM lParam) override;

  // Firing, on the window's thread.
  void DoFireDirectIOEventToCO(CDirectIOEvent& record);
  void DoFireErrorEventToCO(CErrorEventExt& record);
  void DoFireOutputCompleteEventToCO(const COutputCompleteEvent& record);
  void DoFireStatusUpdateEventToCO(const CStatusUpdateEvent& record);
  HRESULT CallControlObject(int callback, std::span<const com::Variant> args);

  // The event thread.
  DWORD DoEventThread(const win32::StopFlag& stop);
  void DoFireEventToCO(std::uint32_t cookie);
  void DoDequeueEvent();
  bool StartEventThread();
  void StopEventThread();
  bool TakePendingErrors();

  // The lifecycle.
  long OpenWindowAndCallbacks(IDispatch* controlObject);
  long EnableDevice();
  long DisableDevice();
  void CloseOpenedObject();
  void SetDeviceEnabled(bool enabled);
  void LoadDescriptions();
  // The value of a numeric property this build answers; nullopt for the others.
  std::optional<long> NumberPropertyValue(long propIndex) const;
  // RecLinesToPaperCut and the sideways limits, computed at each read.
  std::optional<long> ComputedPropertyValue(long propIndex);
  // The enable applies the configured RecLineChars through its setter.
  void ApplyConfiguredRecLineChars();
  long RefuseSetter(std::string_view setterName, long number);
  void InitLog(const std::string& keyPath, const std::string& deviceName);
  // Reads the device entry into the settings and the properties; false (logged) when the
  // entry contradicts the interface of the device name.
  bool LoadDeviceSettings();
  // ResultCodeExtended of a send's result; the result code.
  long MapSendResult(std::int32_t sendResult);
  // Not claimed: 103; not enabled: 105; else 0.
  long CheckClaimedAndEnabled() const;
  // The frame of a method this service object does not support: 103, 105, else 106.
  long UnsupportedMethod(std::string_view methodName, std::initializer_list<LogParam> params = {});

  // RotatePrint and TransactionPrint (c_pos_printer_rotation.cpp). ChangeRotation: the
  // rotation fields a Rotation value sets; 106 (nothing changed) when it is refused.
  long ChangeRotation(long rotation);
  long DoRotatePrint(long rotation);
  long SendUpsideDownBlock(bool upsideDown);
  long FinishEndedOutput(std::int32_t ended, long outputId);
  long BeginTransactionPrint();
  long EndTransactionPrint();
  // DirectIO's byte and QR-level commands (c_pos_printer_directio.cpp).
  long DirectIOBytes(const char* name, bool hexText, bool asynchronous, BSTR* string);
  long DirectIOQrLevel(long command, long* data);
  // CheckHealth's levels (c_pos_printer_health.cpp).
  long DoCheckHealthInternal();
  long DoCheckHealthExternal();
  long DoCheckHealthInteractive();
  void SetCheckHealthText(const std::string& text);
  bool IsPrinterPresent();

  PrinterProperties properties_;
  std::atomic<long> deviceEnabled_{0};  // DeviceEnabled, as the link's threads read it
  win32::Guarded<PrinterConditions> conditions_;
  win32::Guarded<long> state_{OPOS_S_CLOSED};
  win32::Guarded<std::int32_t> powerState_{OPOS_PS_UNKNOWN};
  win32::Guarded<long> capRecMarkFeed_{0};
  // The control object that opened this one, held without a reference: it closes this object
  // before it goes, and Close ends every callback into it.
  IDispatch* controlObject_ = nullptr;
  std::array<DISPID, 4> callbackIds_{};  // SODirectIO, SOError, SOOutputComplete, SOStatusUpdate
  CPrinterSettings settings_;
  CLog log_;
  win32::CriticalSection logLock_;
  std::string deviceRegistryName_;
  CPrinterDeviceState deviceState_{settings_, log_, logLock_};
  EventQueue events_;
  // Error records posted to the window, by cookie, until the window queues them.
  std::mutex pendingErrorsMutex_;
  std::map<std::uint32_t, std::unique_ptr<CErrorEventExt>> pendingErrors_;
  std::uint32_t nextErrorCookie_ = 1;
  std::unique_ptr<HiddenWindow> window_;
  std::atomic<HWND> windowHandle_{nullptr};
  std::unique_ptr<DeviceLink> link_;
  std::unique_ptr<CRJDevice> station_;  // destroyed before the link it sends through
  win32::WorkerThread eventThread_;
};

}  // namespace rz::opos
