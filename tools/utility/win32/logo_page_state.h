/*
 * Keeps two lists in step with two list views: the logo entries to be sent and the keys the
 * printer reports. An index in either vector is also a row number in its list view, so code that
 * adds, removes or sorts has to rewrite the rows before handling notifications again. The edit
 * area shows the entry at selected_. Printer runs read keys, capacity and remaining space, then
 * the fill methods refresh the rows, buttons and figures.
 */
#pragma once
// The logo page's own state behind its window.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "file_dialog.h"
#include "logo_entry.h"
#include "logo_list.h"
#include "logo_page.h"
#include "message_texts.h"

namespace rz::utility {

class LogoPage {
 public:
  explicit LogoPage(const LogoPageHost& host) : host_(host) {}

  void Initialise(HWND page);
  void Destroy();
  void ApplyTexts();
  void ShowContents();
  int SaveAtExit();
  void Command(int id);
  void Notify(const NMHDR& header);

  // listChangeHandling gates ListChanged, and registeredSizeKnown decides whether the used figure
  // is shown as digits or dashes.
  LogoPageFlags flags;

 private:
  // Lists and figures (logo_page_lists.cpp).
  void FillLogoFileList(int count);
  void WriteFileRow(int row);
  void FillRegisteredList(int mode, int count);
  void ShowLogoEntry(int number);
  int RecalcLogoSizes(int mode);
  void SetNominalCapacity();
  void TakeChecks();
  bool RowChecked(int row) const;
  void SortAndFill(HWND list, int column);
  void ListChanged(const NMLISTVIEW& change);

  // The file list's commands (logo_page_commands.cpp).
  void AddFile();
  void DeleteEntry();
  void DeleteAllEntries();
  FileDialogRequest ListFileRequest(bool save) const;
  void LoadListFile();
  void SaveListFile();
  void Enter();
  void LoadList(bool userMode, const std::u16string& path);
  int Measure(const std::u16string& path, bool twoColours, bool sixteenLevels, uint32_t& size) const;
  int WriteListFile(const std::wstring& path);

  // The printer's logos (logo_page_printer.cpp).
  void Register();
  void DeleteRegistered();
  void DeleteAllRegistered();
  void PrintRegistered(bool all);
  void GetRegistered();
  void RefreshRegistered(bool emptyOnFailure);
  int ReadRegisteredLogos(int mode, int kind, const std::wstring& fileName, bool finalExchange,
                          std::vector<uint16_t>& keys);
  int RegisterPass(bool onePrinter, size_t lastChecked);
  void ProbeAfterCheck();
  std::vector<int> PrinterRun(bool currentLast) const;
  void BeginPass(int lanIndex);
  void EndRun(int savedLanIndex);
  void ShowReadFailure(int code);
  bool Japanese() const;

  // Messages in the UI language.
  MessageContext Context() const;
  std::wstring Text(std::u16string_view key) const;
  int Show(UINT style, const std::wstring& text, int code = 0) const;
  bool Ask(const std::wstring& text) const;
  std::wstring WithPrinterNotice(std::u16string_view key, const std::wstring& name = {}, int keyCode = -1) const;

  HWND Item(int id) const { return GetDlgItem(page_, id); }
  void Enable(int id, bool enable) const { EnableWindow(Item(id), enable ? TRUE : FALSE); }
  // A missing pointer counts as not connected.
  bool Connected() const { return host_.connected && *host_.connected; }
  bool Converter() const;
  uint32_t NominalCapacity() const;

  LogoPageHost host_;
  HWND page_ = nullptr;
  std::vector<LogoEntry> entries_;
  std::vector<uint16_t> registered_;
  uint32_t capacity_ = 0;
  // Subtracted from capacity_, this gives the used figure, so the two must be set together.
  uint32_t remaining_ = 0;
  uint32_t listSize_ = 0;
  // Zero-based row, whereas ShowLogoEntry takes the row plus one.
  int selected_ = 0;
  int selectedRegistered_ = 0;
  // The direction the next sort takes: first the file list's, then the registered list's.
  int sortDirection_[2] = {0, 0};
  // 1 for sixteen levels and 0 for two, also the combo box index.
  int gradationChoice_ = 0;
  std::wstring pictureFolder_;
  std::wstring listFolder_;
  HIMAGELIST sortMarks_[2] = {nullptr, nullptr};
};

LogoPage* LogoPageOf(HWND page);
std::wstring LogoKeyText(uint16_t key);

}  // namespace rz::utility
