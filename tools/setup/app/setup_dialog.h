#pragma once
// The main setup dialog (102): one device entry shown in controls laid out for the model,
// written to the registry and sent to the printer on OK.
#include <memory>
#include <vector>

#include "device_entry.h"
#include "dialog_choices.h"
#include "modal_dialog.h"
#include "setting_transfers.h"
#include "setup_context.h"

namespace rz::setup {

class CQRNPrinterSetupDlg : public ModalDialog {
 public:
  explicit CQRNPrinterSetupDlg(SetupContext& context);

  const CDeviceEntry& Entry() const { return entry_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id, int code) override;

 private:
  Model CurrentModel() const { return ModelOf(context_.deviceCode); }
  std::string DeviceName() const { return ComboText(1000); }
  bool Usb() const;
  bool Lan() const;

  void FillFixedCombos();
  void LayOutForModel();
  void MoveGroupsTogether();
  void MoveRowsTogether();
  void FitToContent();
  void OnDeviceChange();
  void ShowBuzzerAndLanguage();
  void FillPrintSpeed();
  void ShowDeviceEntry(const CDeviceEntry& entry);
  void ShowColumns(const CDeviceEntry& entry);
  DialogChoices Choices() const;
  void FillUsbSerialList();
  void SelectSerialOfPort();
  void UpdateOkForSerial(bool byText);
  void OnLanguageChange();
  void OnLayoutSetting();
  // The device path of the listed USB printer of `serialNumber`; empty when none is listed.
  std::string ListedUsbPath(const std::string& serialNumber) const;
  void OnPlay();
  void OnOk();
  void OnCancel();
  void DisableSettingsForBatch();
  int Ask(const std::string& text, UINT style) const { return Message(text, context_.title, style); }

  SetupContext& context_;
  SetupPrinterLink link_;
  SettingTransfers transfers_;
  CDeviceEntry entry_;
  std::vector<UsbListedPrinter> usbPrinters_;
  std::string km66dChars_, km66dList_, km66dWidth_;
  std::vector<int> templateRowTops_;
};

}  // namespace rz::setup
