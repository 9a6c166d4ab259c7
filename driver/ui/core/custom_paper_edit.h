#pragma once
// Editing the custom paper list: ids, names, add, update and delete.
#include <cstdint>
#include <string_view>

#include "custom_paper.h"
#include "driver_data.h"

namespace rz::ui {

using driver::CustomPaper;
using driver::CustomPaperList;

// The smallest id from 700 upwards that no record uses; 0 when none is left.
uint16_t NextFreePaperId(const CustomPaperList& list);

// True when `name` equals, ignoring case, the name of a paper of the data file.
bool NameOfDataFilePaper(const driver::DriverData& data, std::u16string_view name);

// The register button in add mode: a name, and none of the list's names exactly.
bool CanRegister(const CustomPaperList& list, std::u16string_view name);

// Appends `values` under `name` with the next free id; the index of the new record, or -1
// when no id is left.
int AddCustomPaper(CustomPaperList& list, const CustomPaper& values, std::u16string_view name);

// The record at `index` takes the values' sizes, margins, kind and layout; name and id stay.
void UpdateCustomPaper(CustomPaperList& list, size_t index, const CustomPaper& values);

// Removes the record at `index`; the index to select next (the previous entry), -1 when the
// list is empty.
int DeleteCustomPaper(CustomPaperList& list, size_t index);

}  // namespace rz::ui
