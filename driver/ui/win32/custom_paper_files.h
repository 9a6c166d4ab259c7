#pragma once
// Where the custom paper list is kept: a file named after the driver in the common
// application-data folder on Windows 6.1 and later, a registry value before.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "custom_paper.h"

namespace rz::ui::win32 {

using driver::CustomPaperList;

// True on Windows 6.1 and later (GetVersionExW). Tests replace the test; null restores it.
bool UsesPaperFile();
void SetPaperFileTest(std::function<bool()> test);

// "<common application data>\<driver name>.FCP".
std::wstring PaperFilePath(const std::wstring& driverName);
// "Software\<driver name>\PrinterDriverData" under HKEY_LOCAL_MACHINE.
std::wstring DriverDataKey(const std::wstring& driverName);

std::optional<std::vector<uint8_t>> ReadPaperFile(const std::wstring& driverName);
// Written to a temporary file beside the list that then replaces it: a failure leaves the old
// file whole. The file's DACL grants Everyone full access.
bool WritePaperFile(const std::vector<uint8_t>& data, const std::wstring& driverName);
std::optional<std::vector<uint8_t>> ReadPaperValue(const std::wstring& driverName);
bool WritePaperValue(const std::wstring& driverName, const std::vector<uint8_t>& data);

// LoadCustomPapers: 1 with the list filled, 0 with an empty list.
int LoadCustomPapers(HANDLE printer, const std::wstring& driverName, CustomPaperList& list);
// SaveCustomPapers: 1 when stored.
int SaveCustomPapers(HANDLE printer, const std::wstring& driverName,
                     const CustomPaperList& list);
// MigrateCustomPapers: the registry value carried into the file; 1 unless the write fails.
int MigrateCustomPapers(HANDLE printer);

}  // namespace rz::ui::win32
