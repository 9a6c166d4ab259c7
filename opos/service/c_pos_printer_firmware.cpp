// UpdateFirmware and CompareFirmwareVersion of CPOSPrinter, and the version comparison that
// the link's firmware update also uses.
#include <cstdlib>
#include <string>

#include "opos/link/c_comm_device.h"
#include "opos/link/c_comm_device_lan.h"
#include "opos/link/c_printer_device_state.h"
#include "opos/service/c_pos_printer.h"
#include "opos/service/firmware_version.h"
#include "opos/service/method_checks.h"
#include "opos/translate/item_builders.h"

namespace rz::opos {
namespace {

// Sends a firmware file to the printer and compares the file's version with the one the device
// reports. Both public methods first pass CheckFirmwareMethod, and both leave through ExitMethod.
// The update becomes a block that the station sends in the background, with the state set to busy.
// The comparison asks the link for the version, waits on a flag in deviceState_ and then hands
// both version texts to DoFWVersionChk.
constexpr long kExtendedBadFirmwareName = 281;  // ResultCodeExtended of a wrong extension

// Whether the file can be opened for reading.
bool FileOpens(const std::string& fileName) {
  // Only a probe: nothing is read. Sharing is for reading only, so a file that another program
  // holds open for writing counts as not openable.
  HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Claimed, enabled, not busy (whatever the mode) and not in error.
long CheckFirmwareMethod(const CPOSPrinter& printer) {
  if (const long checked = CheckClaimedEnabled(printer); checked != OPOS_SUCCESS) return checked;
  return CheckIdle(printer, true);
}

}  // namespace

long CPOSPrinter::UpdateFirmware(const std::string& fileName) {
  static constexpr std::string_view kName = "CPOSPrinter::UpdateFirmware";
  EnterMethod(kName, {{"FileName", fileName}});
  if (const long checked = CheckFirmwareMethod(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  if (!HasFirmwareExtension(fileName, deviceRegistryName_)) {
    properties_.ResultCodeExtended = kExtendedBadFirmwareName;
    return ExitMethod(OPOS_E_EXTENDED, kName);
  }
  // Tested after the extension, so a missing file with a wrong extension is reported as
  // OPOS_E_EXTENDED, not OPOS_E_NOEXIST.
  if (!FileOpens(fileName)) return ExitMethod(OPOS_E_NOEXIST, kName);
  auto block = station_->CreatePrintData(CRJDevice::kReceipt);
  if (!block) return ExitMethod(OPOS_E_FAILURE, kName);
  AddFirmwareFileItem(*block, fileName);
  long outputId = 0;
  // Goes straight to the station with the asynchronous argument set, whatever AsyncMode says, and
  // past an open transaction or rotated print.
  const std::int32_t sent = station_->Send(std::move(block), 1, 1, &outputId);
  if (sent == 0) {
    properties_.OutputID = static_cast<PrinterProperties::Long>(outputId);
    SetState(OPOS_S_BUSY);
  }
  return ExitMethod(MapSendResult(sent), kName);
}

long CPOSPrinter::CompareFirmwareVersion(const std::string& fileName, long* result) {
  static constexpr std::string_view kName = "CPOSPrinter::CompareFirmwareVersion";
  EnterMethod(kName, {{"FileName", fileName}});
  if (const long checked = CheckFirmwareMethod(*this); checked != OPOS_SUCCESS) return ExitMethod(checked, kName);
  // Raised before the request goes out: raised afterwards, it could overwrite the clearing by a
  // quick reply, and the loop below would run into its timeout.
  deviceState_.SetFirmwareVersionWait(true);
  CCommDeviceLAN* lan = settings_.IsLan() ? link_->LanLink() : nullptr;
  CCommDevice* comm = settings_.IsLan() ? nullptr : link_->SerialLink();
  // A null link leaves sent at 0, which counts as a failed request.
  const int sent = lan != nullptr ? lan->GetFirmwareVersionLAN() : comm != nullptr ? comm->GetFirmwareVersion() : 0;
  if (sent == 0) {
    deviceState_.SetFirmwareVersionWait(false);
    return ExitMethod(OPOS_E_FAILURE, kName);
  }
  const ULONGLONG limit = static_cast<ULONGLONG>(std::atol(settings_.sendTimeout.c_str()));
  const ULONGLONG start = GetTickCount64();
  while (deviceState_.GetFirmwareVersionWait()) {
    // The limit is in milliseconds and must be exceeded: with 3000, a wait of exactly 3000 goes
    // on. The flag is lowered on this way out too, so the method does not return with it raised.
    if (GetTickCount64() - start > limit) {
      deviceState_.SetFirmwareVersionWait(false);
      WriteLog(kLogError, "受信待ちタイムアウト", kKindError);
      return ExitMethod(OPOS_E_TIMEOUT, kName);
    }
    Sleep(10);
  }
  return ExitMethod(DoFWVersionChk(fileName, result), kName);
}

// Runs once the reply is in, since the device's version is read from deviceState_. If the two
// texts cannot be compared, it returns OPOS_E_ILLEGAL and leaves *result untouched; a null result
// is accepted.
long CPOSPrinter::DoFWVersionChk(const std::string& fileName, long* result) {
  WriteLog(kLogInfo, "CPOSPrinter::DoFWVersionChk", kKindEnter);
  WriteLog(kLogInfo, "  Param:   FileName is " + fileName, kKindInfo);
  const std::string fileVersion = FileFirmwareVersion(fileName);
  const std::string deviceVersion = DeviceFirmwareVersion(deviceState_.FirmwareVersion());
  const std::optional<long> compared = CompareFirmwareVersions(fileVersion, deviceVersion);
  if (!compared) {
    WriteLog(kLogError, "６桁数値のバージョン取得が出来ませんでした。file=(" + fileVersion + ") Dev=(" + deviceVersion + ")",
             kKindError);
    return OPOS_E_ILLEGAL;
  }
  WriteLog(kLogInfo, " file=(" + fileVersion + ") Dev=(" + deviceVersion + ")", kKindInfo);
  if (result != nullptr) *result = *compared;
  return OPOS_SUCCESS;
}

}  // namespace rz::opos
