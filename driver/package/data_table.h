#pragma once
// The driver data file as a readable table (VELD.DAT.table): parsed, checked and laid out in
// the binary form the driver reads.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rz::driver::package {

struct TableColumn {
  std::string name;
  size_t offset = 0;      // in the item
  unsigned width = 2;     // bytes per element: 1, 2 or 4
  bool isSigned = true;
  size_t count = 1;       // elements (an array when above 1)
  size_t first = 0;       // index of its first element in a row's values
  size_t End() const { return offset + width * count; }
};

struct TableFeature {
  uint16_t number = 0;
  std::string name;
  size_t itemSize = 0;
  uint16_t defaultIndex = 0;
  std::vector<TableColumn> columns;
  std::vector<std::vector<int64_t>> rows;  // per item, every column's elements in order
  int line = 0;                            // where the feature begins in the table

  const TableColumn* Column(std::string_view name) const;
  // The element `index` of the named column in row `row`; 0 for a column it does not have.
  int64_t Value(size_t row, std::string_view column, size_t index = 0) const;
};

struct DataTable {
  uint32_t headerWord = 0;
  std::vector<TableFeature> features;

  const TableFeature* Feature(uint16_t number) const;
  TableFeature* Feature(uint16_t number);
};

// The table, or none with `error` ("line N: ...") telling what is wrong.
std::optional<DataTable> ParseDataTable(std::string_view text, std::string* error);

// What the driver relies on beyond the layout: paper ids (feature 8, +18) below 700, the first
// custom paper id, since the driver looks ids from 700 on up among the custom papers only.
bool CheckDataTable(const DataTable& table, std::string* error);

// The driver data file: marks, length, header word, the features in table order and their
// items, every offset counted from the start of the file.
std::vector<uint8_t> BuildDataFile(const DataTable& table);

}  // namespace rz::driver::package
