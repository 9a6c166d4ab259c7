#pragma once
// The driver data file of the driver package, read from disk with the display names of its
// choices from the resource library.
#include <windows.h>

#include <memory>
#include <string>

#include "driver_data.h"

namespace rz::driver::win32 {

// LoadDriverData: the data file read whole and checked; the display names come from the
// resource library named after `driverFile` in the data file's folder. None when the file
// cannot be read or is not a data file, or when the library or any name is missing.
std::unique_ptr<DriverData> LoadDriverData(const std::wstring& dataFile,
                                           const std::wstring& driverFile,
                                           std::string* error = nullptr);

// AcquireDriverData: the data file and driver file of the printer's driver (level 2
// information), loaded under the process-wide lock. None for a null handle or any failure.
std::unique_ptr<DriverData> AcquireDriverData(HANDLE printer, std::string* error = nullptr);
// ReleaseDriverData: frees under the same lock.
void ReleaseDriverData(std::unique_ptr<DriverData> data);

}  // namespace rz::driver::win32
