/*
 * Supplies the frame that service methods run in: EnterMethod logs the name and arguments, and
 * ExitMethod logs the outcome, stores it in ResultCode and hands it back. Around that,
 * construction fills the descriptions, InitLog chooses the log file, and LoadDeviceSettings brings
 * the registry entry into settings and properties. Writes to log_ take logLock_, which
 * deviceState_ is also given, so new code touching log_ has to hold it too.
 */
#include "opos/service/c_pos_printer.h"

#include <cstdio>

#include "com/module.h"
#include "opos/link/decimal_text.h"
#include "opos/service/descriptions.h"
#include "opos/service/device_names.h"
#include "opos/service/load_device_settings.h"
#include "opos/service/map_mode.h"
#include "opos/service/registry_device_entry.h"
#include "opos/service/resource_ids.h"
#include "win32/ini_file.h"
#include "win32/module_path.h"

namespace rz::opos {
namespace {

// A string resource of this library; nullopt when it is missing.
std::optional<std::string> LoadResourceText(UINT id) {
  char text[256] = {};
  // Longer resources are cut to 255 characters to fit the buffer. A length of 0 covers both a
  // missing and an empty string.
  const int length = LoadStringA(com::Module::Current().Handle(), id, text, sizeof text);
  if (length <= 0) return std::nullopt;
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace

LogParam::LogParam(const char* name, long value) : text(std::string(name) + " is " + std::to_string(value)) {}

LogParam::LogParam(const char* name, std::string_view value) : text(std::string(name) + " is ") {
  text += value;
}

// MakeDeviceLink receives this object while it is still being built: members declared before link_
// exist by then, but station_ and eventThread_ do not, so the link must not use them during its
// own construction.
CPOSPrinter::CPOSPrinter(std::unique_ptr<DeviceLink> link)
    : link_(link != nullptr ? std::move(link) : MakeDeviceLink(*this)),
      eventThread_([this](const win32::StopFlag& stop) { return DoEventThread(stop); }) {
  LoadDescriptions();
  settings_.port.clear();
  settings_.apartment = -1;
}

// String resources 2, 1, 3 and 4, then the [Printer SO] keys of "oposdef.ini" beside the library.
void CPOSPrinter::LoadDescriptions() {
  // Starts from the current property values, so a missing resource leaves its field as it was.
  ServiceDescriptions descriptions{properties_.ServiceObjectDescription, properties_.ServiceObjectVersion,
                                   properties_.DeviceDescription, properties_.DeviceName};
  if (auto version = LoadResourceText(IDS_SERVICE_OBJECT_VERSION)) descriptions.serviceObjectVersion = ParseDecimal(*version);
  if (auto text = LoadResourceText(IDS_SERVICE_OBJECT_DESCRIPTION)) descriptions.serviceObjectDescription = *text;
  if (auto text = LoadResourceText(IDS_DEVICE_DESCRIPTION)) descriptions.deviceDescription = *text;
  if (auto text = LoadResourceText(IDS_DEVICE_NAME)) descriptions.deviceName = *text;

  const std::string ini = win32::FileBesideThisModuleAnsi(std::string(kOposdefIniName));
  // The reader gets a fallback for each key, so an absent ini entry need not wipe out a
  // description. The ini step has to follow the resources for its entries to take precedence.
  ApplyOposdefIni(descriptions, [&ini](std::string_view key, const std::string& fallback) {
    return win32::ReadIniString(ini, std::string(kOposdefPrinterSection), std::string(key), fallback);
  });
  properties_.ServiceObjectDescription = descriptions.serviceObjectDescription;
  properties_.ServiceObjectVersion = descriptions.serviceObjectVersion;
  properties_.DeviceDescription = descriptions.deviceDescription;
  properties_.DeviceName = descriptions.deviceName;
}

// Both LogFolder and LogFileName are needed; if either is missing, the log's file name is cleared
// and nothing else is changed. The lock is held through the switch so that no other thread writes
// between the new file name and its level.
void CPOSPrinter::InitLog(const std::string& keyPath, const std::string& deviceName) {
  const auto folder = ReadRegistryString(keyPath, "LogFolder");
  const auto fileName = ReadRegistryString(keyPath, "LogFileName");
  win32::Lock lock(logLock_);
  if (!folder || !fileName) {
    log_.SetFileName("");
    return;
  }
  const LogTimestamp now = CurrentLogTimestamp();
  const std::string path = LogFilePath(*folder, deviceName, *fileName, now.day);
  // The path is built from the day but not the month, so 5 May and 5 June can share one file. The
  // old month's file has to go before new lines are written to it.
  DeleteLogFileOfOtherMonth(path, now.month);
  const auto level = ReadRegistryString(keyPath, "LogLevel");
  log_.SetFileName(path);
  // A missing LogLevel is passed as null, leaving the choice of threshold to LogThresholdFromText.
  log_.SetLogLevel(LogThresholdFromText(level ? &*level : nullptr));
}

// deviceRegistryName_ has to be set beforehand, as the key path is built from it.
bool CPOSPrinter::LoadDeviceSettings() {
  const std::string keyPath = PosPrinterKeyPath(deviceRegistryName_);
  const DeviceEntryReading reading =
      opos::LoadDeviceSettings(settings_, RegistryDeviceEntry(keyPath), keyPath, deviceRegistryName_);
  // Applied even when the port contradicts the interface, so a false return does not mean that
  // settings and properties are untouched.
  ApplyEntryProperties(properties_, reading.properties);
  if (!reading.portMatchesInterface) {
    WriteLog(kLogError, "  Port " + settings_.port + " does not match the interface of " + deviceRegistryName_,
             kKindError);
  }
  return reading.portMatchesInterface;
}

void CPOSPrinter::SetModelFeatureFlags(std::string_view deviceName) { capRecMarkFeed_.Set(ModelFeatureFlags(deviceName)); }

// Without opos:: the name would find this member instead of the free function. The result depends
// on MapMode at the time of the call, so a stored length does not follow a later change.
long CPOSPrinter::ConvertFromDots(long dots) const { return opos::ConvertFromDots(properties_.MapMode, dots); }

long CPOSPrinter::ConvertToDots(long value) const { return opos::ConvertToDots(properties_.MapMode, value); }

void CPOSPrinter::WriteLog(std::int32_t level, std::string_view text, std::string_view kind) {
  win32::Lock lock(logLock_);
  log_.Write(level, text, kind);
}

void CPOSPrinter::WriteLogDump(std::int32_t level, const std::uint8_t* data, std::size_t length) {
  win32::Lock lock(logLock_);
  log_.WriteHexDump(level, data, length);
}

// One lock spans both lines, so another thread's output cannot separate a method's name from its
// arguments. Two parameters give "  Param:   Station is 2, Rotation is 1".
void CPOSPrinter::EnterMethod(std::string_view methodName, std::initializer_list<LogParam> params) {
  win32::Lock lock(logLock_);
  log_.Write(kLogInfo, methodName, kKindEnter);
  if (params.size() == 0) return;
  std::string line = "  Param:   ";
  for (const LogParam& param : params) {
    // Comparing addresses finds the first element, which works because the loop variable is a
    // reference into the list.
    if (&param != params.begin()) line += ", ";
    line += param.text;
  }
  log_.Write(kLogInfo, line, kKindEnter);
}

// ResultCodeExtended is not touched here, so a method returning 114 has to set it before leaving.
long CPOSPrinter::ExitMethod(long result, std::string_view methodName) {
  const std::string resultLine = "  ResultCode is " + std::to_string(result);
  {
    win32::Lock lock(logLock_);
    if (result == OPOS_SUCCESS) {
      log_.Write(kLogInfo, resultLine, kKindResult);
      log_.Write(kLogInfo, methodName, kKindExit);
    } else {
      // On failure the method name is logged at error level as well, so a log limited to errors
      // still shows which method failed.
      log_.Write(kLogError, resultLine, kKindError);
      log_.Write(kLogError, methodName, kKindError);
    }
  }
  properties_.ResultCode = result;
  return result;
}

long CPOSPrinter::CheckClaimedAndEnabled() const {
  // The claim is tested first, so a device neither claimed nor enabled reports 103, not 105.
  if (!properties_.Claimed) return OPOS_E_NOTCLAIMED;
  if (!properties_.DeviceEnabled) return OPOS_E_DISABLED;
  return OPOS_SUCCESS;
}

long CPOSPrinter::UnsupportedMethod(std::string_view methodName, std::initializer_list<LogParam> params) {
  EnterMethod(methodName, params);
  const long checked = CheckClaimedAndEnabled();
  // Never returns success: a claimed and enabled device gets 106. Leaving through ExitMethod keeps
  // ResultCode in step with the returned value.
  return ExitMethod(checked != OPOS_SUCCESS ? checked : OPOS_E_ILLEGAL, methodName);
}

}  // namespace rz::opos
