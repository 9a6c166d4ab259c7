#pragma once
// The LAN printer search (dialog 142): finds the printers of the network on a worker thread,
// lists each with its device entry or "Unsetting", and sets up one printer or, in a batch, all
// printers without an entry.
#include <windows.h>

#include <atomic>
#include <string>

#include "list_ctrl_ex.h"
#include "modal_dialog.h"
#include "setup_context.h"

namespace rz::setup {

class CSearchLan : public ModalDialog {
 public:
  explicit CSearchLan(SetupContext& context);
  ~CSearchLan() override;
  CSearchLan(const CSearchLan&) = delete;
  CSearchLan& operator=(const CSearchLan&) = delete;

 protected:
  void OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnNotify(NMHDR* header) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  static DWORD WINAPI SearchThread(void* self);
  void StartSearch();
  // On the worker thread.
  void Search();
  void ListFoundPrinters(const std::vector<FoundPrinter>& printers);
  // Shows a box on the dialog's thread, from either thread.
  void Tell(const char* text, UINT icon) const;
  void EnableAfterSearch();  // posts the end of the search to the dialog's thread

  void OnRowChosen(int row);
  void OnPrinterSetting();
  void OnBatchSetting();
  bool RegisterUnsetPrinters();
  void RunMainDialog(const std::string& lanAddress);
  void RefreshDeviceNames() const;
  void OnExit();
  void WaitForSearch();

  std::string DeviceNameOf(const std::string& address) const { return prefix_ + address; }

  SetupContext& context_;
  CListCtrlEx list_;
  std::string prefix_;
  HANDLE worker_ = nullptr;
  std::atomic<bool> searching_{false};
};

}  // namespace rz::setup
