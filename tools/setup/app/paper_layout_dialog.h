#pragma once
// The paper layout dialog (133): paper type, width and margins of a printer whose line width
// follows the paper; on OK the columns are computed and stored and the printer is taught the
// layout.
#include <array>
#include <string>

#include "device_entry.h"
#include "modal_dialog.h"
#include "paper_layout.h"
#include "paper_layout_transfer.h"

namespace rz::setup {

// What the main dialog gives the layout dialog.
struct PaperLayoutRequest {
  CDeviceEntry entry;  // a copy of the entry on screen
  DeviceCode code = 0;
  LayoutTarget target;
  int fontIndex = 0;   // the chosen print-columns entry: 0 Font A, 1 Font B, 2 Font C
};

class CPaperLayoutDlg : public ModalDialog {
 public:
  // `title` is the caption of its message boxes.
  CPaperLayoutDlg(HINSTANCE instance, SetupPrinterLink& link, std::string title, PaperLayoutRequest request);

  // After OK: the columns and the entry copy with the new layout.
  const LayoutColumns& Columns() const { return columns_; }
  const CDeviceEntry& Entry() const { return request_.entry; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnNotify(NMHDR* header) override;

 private:
  static int EditOf(LayoutEdit edit);
  static int SpinOf(LayoutEdit edit);
  LayoutValues ReadEdits() const;
  void ShowValue(LayoutEdit edit, int tenths);
  // Replaces the edit's value by its corrected value.
  void CorrectEdit(LayoutEdit edit);
  void FilterEdit(LayoutEdit edit);
  void ShowPicture();
  std::string PaperType() const;
  void OnOk();
  int Ask(const std::string& text, UINT style) const { return Message(text, title_, style); }

  SetupPrinterLink& link_;
  std::string title_;
  PaperLayoutRequest request_;
  LayoutColumns columns_;
  // Off while the filter writes an edit's text back.
  std::array<bool, 3> filterArmed_{true, true, true};
};

}  // namespace rz::setup
