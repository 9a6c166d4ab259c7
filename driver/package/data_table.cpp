/*
 * Parses a line-based text table into features, columns and rows, checks the paper ids, and lays
 * the result out as a little-endian binary file whose records are chained by file offsets. Parser
 * sends each line to a handler chosen by its first word and keeps one feature open until the next
 * feature line or the end of the text completes it. A row is stored flat, and a column's `first`
 * says where its elements start. CheckDataTable and BuildDataFile both turn rows into bytes
 * through ItemBytes, relying on the ranges, sizes and row lengths that parsing enforced.
 */
#include "data_table.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <utility>

#include "custom_paper.h"

namespace rz::driver::package {
namespace {

constexpr size_t kSmallestItem = 24;  // links, data offset, value and string id
constexpr size_t kFirstField = 16;    // +0 and +8 hold the item's links
constexpr size_t kLargestItem = UINT16_MAX;  // as the size option allows
constexpr size_t kMostItems = UINT16_MAX;    // the feature record counts them in 16 bits
constexpr size_t kHeader = 28, kFeatureRecord = 32;
constexpr uint16_t kPaperFeature = 8;
constexpr size_t kPaperId = 18;

// The views point into the caller's line, so they are valid only while that buffer is unchanged.
// Treating '\r' as a blank lets files with CRLF line ends parse the same way.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string_view::npos) break;
    // The last word has no blank after it; min turns npos into the end of the line.
    const size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// Takes decimal or 0x hexadecimal with an optional minus, and only when the whole text is used up:
// "-0x10" gives -16, while "1x" and an empty text give none. Magnitudes above INT64_MAX are
// refused, so the negation at the end cannot overflow.
std::optional<int64_t> Number(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > INT64_MAX) {
    return std::nullopt;
  }
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

// Two's complement limits for the element's width: i8 takes -128 to 127, u8 takes 0 to 255. Widths
// are at most 4 bytes, so the 64-bit shifts have room.
bool Fits(const TableColumn& c, int64_t v) {
  const int bits = static_cast<int>(c.width * 8);
  if (c.isSigned) return v >= -(int64_t{1} << (bits - 1)) && v < (int64_t{1} << (bits - 1));
  return v >= 0 && v < (int64_t{1} << bits);
}

// Splits NAME@OFFSET:TYPE, where TYPE may end in [N] for an array: pair@22:i8[2] gives offset 22,
// width 1 and count 2. `first` is left at 0, because it depends on the columns before this one;
// Columns sets it.
std::optional<TableColumn> ParseColumn(std::string_view word) {
  const size_t at = word.find('@'), colon = word.find(':');
  if (at == 0 || at == std::string_view::npos || colon == std::string_view::npos || colon < at) {
    return std::nullopt;
  }
  TableColumn c;
  c.name = std::string(word.substr(0, at));
  const auto offset = Number(word.substr(at + 1, colon - at - 1));
  std::string_view type = word.substr(colon + 1);
  if (const size_t open = type.find('['); open != std::string_view::npos) {
    // Once the last character is known to be ']' it lies after the '[', so the length computed for
    // the count below cannot wrap.
    if (type.back() != ']') return std::nullopt;
    const auto count = Number(type.substr(open + 1, type.size() - open - 2));
    if (!count || *count < 1 || *count > 256) return std::nullopt;
    c.count = static_cast<size_t>(*count);
    type = type.substr(0, open);
  }
  static constexpr struct { std::string_view name; unsigned width; bool isSigned; } kTypes[] = {
      {"i8", 1, true}, {"u8", 1, false}, {"i16", 2, true},
      {"u16", 2, false}, {"i32", 4, true}, {"u32", 4, false}};
  const auto* t = std::find_if(std::begin(kTypes), std::end(kTypes),
                               [&](const auto& k) { return k.name == type; });
  if (!offset || *offset < 0 || t == std::end(kTypes)) return std::nullopt;
  c.offset = static_cast<size_t>(*offset);
  c.width = t->width;
  c.isSigned = t->isSigned;
  return c;
}

// Writes the low `width` bytes, lowest first, growing the buffer with zeros if it is too short; a
// write at b.size() therefore appends. Negative values arrive as two's complement, so -2 in two
// bytes becomes FE FF.
void Put(std::vector<uint8_t>& b, size_t at, uint64_t v, size_t width) {
  if (b.size() < at + width) b.resize(at + width);
  for (size_t i = 0; i < width; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes that no column covers stay zero, including the links, which BuildDataFile fills in later.
// For a parsed feature itemSize covers the columns, so Put does not grow the item.
std::vector<uint8_t> ItemBytes(const TableFeature& f, const std::vector<int64_t>& row) {
  std::vector<uint8_t> bytes(f.itemSize);
  for (const auto& c : f.columns) {
    for (size_t i = 0; i < c.count; ++i) {
      Put(bytes, c.offset + i * c.width, static_cast<uint64_t>(row[c.first + i]), c.width);
    }
  }
  return bytes;
}

// Serves one text only: the table, the open feature, the line count and the first error build up
// over the lines, and Run moves the table out at the end.
class Parser {
 public:
  std::optional<DataTable> Run(std::string_view text, std::string* error) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
      ++lineNumber_;
      // Without a '#', find gives npos and the whole line is kept. Blank and comment lines have
      // been counted by then, so reported numbers match the text.
      const std::string_view content = std::string_view(line).substr(0, line.find('#'));
      const auto words = Words(content);
      if (!words.empty() && !Line(words)) break;
    }
    // The last feature has no feature line after it to complete it. This is skipped after an
    // error, so that the first message stands.
    if (error_.empty()) FinishFeature();
    if (error_.empty() && !sawHeader_) error_ = "no header line";
    if (!error_.empty()) {
      if (error) *error = error_;
      return std::nullopt;
    }
    return std::move(table_);
  }

 private:
  // Returns false so that a handler can record the fault and stop the parse in one statement.
  bool Fail(const std::string& what) {
    error_ = "line " + std::to_string(lineNumber_) + ": " + what;
    return false;
  }

  // A line that starts with none of the three keywords is taken as an item, so a mistyped keyword
  // is reported by Row.
  bool Line(const std::vector<std::string_view>& w) {
    if (w[0] == "header") return Header(w);
    if (w[0] == "feature") return Feature(w);
    if (w[0] == "columns") return Columns(w);
    return Row(w);
  }

  // The header may stand anywhere in the text, since Run looks for its absence only at the end.
  bool Header(const std::vector<std::string_view>& w) {
    const auto v = w.size() == 2 ? Number(w[1]) : std::nullopt;
    if (!v || *v < 0 || *v > UINT32_MAX || sawHeader_) return Fail("header takes one 32-bit word, once");
    table_.headerWord = static_cast<uint32_t>(*v);
    sawHeader_ = true;
    return true;
  }

  bool Feature(const std::vector<std::string_view>& w) {
    // The previous feature must move into table_ first, or the duplicate check below would miss
    // it. Faults found while completing it carry the number of this line.
    if (!FinishFeature()) return false;
    const auto number = w.size() >= 3 ? Number(w[1]) : std::nullopt;
    if (!number || *number < 0 || *number > UINT16_MAX) return Fail("feature NUMBER NAME expected");
    if (table_.Feature(static_cast<uint16_t>(*number))) return Fail("feature given twice");
    TableFeature f;
    f.number = static_cast<uint16_t>(*number);
    f.name = std::string(w[2]);
    f.line = lineNumber_;
    for (size_t i = 3; i < w.size(); ++i) {
      const size_t eq = w[i].find('=');
      const auto v = eq == std::string_view::npos ? std::nullopt : Number(w[i].substr(eq + 1));
      const std::string_view key = w[i].substr(0, eq);
      if (!v || *v < 0 || *v > UINT16_MAX) return Fail("size=N or default=I expected");
      // size=0 has the same effect as no size: FinishFeature then works it out from the columns.
      if (key == "size") {
        f.itemSize = static_cast<size_t>(*v);
      } else if (key == "default") {
        f.defaultIndex = static_cast<uint16_t>(*v);
      } else {
        return Fail("unknown feature option " + std::string(key));
      }
    }
    open_ = std::move(f);
    return true;
  }

  bool Columns(const std::vector<std::string_view>& w) {
    if (!open_) return Fail("columns outside a feature");
    if (!open_->columns.empty()) return Fail("columns given twice");
    size_t elements = 0;
    for (size_t i = 1; i < w.size(); ++i) {
      auto c = ParseColumn(w[i]);
      if (!c) return Fail("column NAME@OFFSET:TYPE expected, not " + std::string(w[i]));
      if (c->offset < kFirstField) return Fail("column " + c->name + " lies in the item's links");
      if (c->End() > kLargestItem) return Fail("column " + c->name + " ends beyond the largest item");
      for (const auto& other : open_->columns) {
        // The ranges are half-open: an i32 at 18 ends at 22, so an i16 at 20 overlaps it and one
        // at 22 does not.
        if (c->offset < other.End() && other.offset < c->End()) {
          return Fail("columns " + other.name + " and " + c->name + " overlap");
        }
      }
      // Counts of 1, 1, 2 and 1 give the columns the row positions 0, 1, 2 and 4.
      c->first = elements;
      elements += c->count;
      open_->columns.push_back(std::move(*c));
    }
    if (open_->columns.empty()) return Fail("columns without a column");
    return true;
  }

  bool Row(const std::vector<std::string_view>& w) {
    if (!open_ || open_->columns.empty()) return Fail("item before the feature's columns");
    if (open_->rows.size() == kMostItems) return Fail("feature " + open_->name + " has too many items");
    if (w.size() != open_->columns.size()) {
      return Fail(std::to_string(open_->columns.size()) + " values expected, " +
                  std::to_string(w.size()) + " given");
    }
    std::vector<int64_t> row;
    for (size_t i = 0; i < w.size(); ++i) {
      const TableColumn& c = open_->columns[i];
      std::vector<std::string_view> parts;
      // The <= keeps an empty part after a trailing comma, so "1," splits into "1" and an empty
      // text, which is refused instead of being dropped.
      for (size_t at = 0; at <= w[i].size();) {
        const size_t comma = std::min(w[i].find(',', at), w[i].size());
        parts.push_back(w[i].substr(at, comma - at));
        at = comma + 1;
      }
      if (parts.size() > c.count) return Fail("too many values for " + c.name);
      // Runs over the column's count and not the parts given: "3" in a column of two stores 3 and
      // 0. Each row thus has the full length that ItemBytes and Value index into.
      for (size_t k = 0; k < c.count; ++k) {
        const auto v = k < parts.size() ? Number(parts[k]) : std::optional<int64_t>(0);
        if (!v) return Fail("not a number in " + c.name);
        if (!Fits(c, *v)) return Fail(std::to_string(*v) + " does not fit " + c.name);
        row.push_back(*v);
      }
    }
    open_->rows.push_back(std::move(row));
    return true;
  }

  // Completes the open feature and moves it into the table; with none open it succeeds and does
  // nothing. An omitted size becomes the end of the furthest column but at least 24, so a u32 at
  // 24 gives 28.
  bool FinishFeature() {
    if (!open_) return true;
    TableFeature& f = *open_;
    size_t end = kSmallestItem;
    for (const auto& c : f.columns) end = std::max(end, c.End());
    if (f.itemSize == 0) f.itemSize = end;
    if (f.itemSize < end) return Fail("feature " + f.name + ": its columns need " + std::to_string(end) + " bytes");
    if (f.rows.empty()) return Fail("feature " + f.name + " has no item");
    if (f.defaultIndex >= f.rows.size()) return Fail("feature " + f.name + ": default beyond its items");
    table_.features.push_back(std::move(f));
    // Moving the feature out leaves the optional engaged, so it has to be cleared. `f` refers into
    // it and is dead from here on.
    open_.reset();
    return true;
  }

  DataTable table_;
  std::optional<TableFeature> open_;
  bool sawHeader_ = false;
  int lineNumber_ = 0;
  std::string error_;
};

}  // namespace

const TableColumn* TableFeature::Column(std::string_view wanted) const {
  for (const auto& c : columns) {
    if (c.name == wanted) return &c;
  }
  return nullptr;
}

// An unknown column or an index past its count gives 0, but a row out of range throws from at()
// once the column and index are found.
int64_t TableFeature::Value(size_t row, std::string_view column, size_t index) const {
  const TableColumn* c = Column(column);
  return c && index < c->count ? rows.at(row)[c->first + index] : 0;
}

const TableFeature* DataTable::Feature(uint16_t number) const {
  for (const auto& f : features) {
    if (f.number == number) return &f;
  }
  return nullptr;
}

TableFeature* DataTable::Feature(uint16_t number) {
  // as_const selects the const overload; without it this function would call itself. Dropping
  // const again is allowed because the table is not const here.
  return const_cast<TableFeature*>(std::as_const(*this).Feature(number));
}

std::optional<DataTable> ParseDataTable(std::string_view text, std::string* error) {
  return Parser().Run(text, error);
}

bool CheckDataTable(const DataTable& table, std::string* error) {
  const TableFeature* papers = table.Feature(kPaperFeature);
  for (size_t i = 0; papers && i < papers->rows.size(); ++i) {
    // The id is taken from the laid-out bytes, so the check holds whatever the table calls the
    // column. A table without the paper feature passes.
    const auto bytes = ItemBytes(*papers, papers->rows[i]);
    // Read as a signed 16-bit number, as the cast says: FF FF is -1 and so lies below the custom
    // range.
    const int id = static_cast<int16_t>(bytes[kPaperId] | bytes[kPaperId + 1] << 8);
    if (id >= kFirstCustomPaperId) {
      if (error) {
        *error = "feature " + papers->name + ", item " + std::to_string(i + 1) + ": paper id " +
                 std::to_string(id) + " lies in the custom paper range (from " +
                 std::to_string(kFirstCustomPaperId) + ")";
      }
      return false;
    }
  }
  return true;
}

// Two chains run through the file: each feature record holds the offset of the next one at +0 and
// of its first item at +24, and each item holds the next item's offset at +0. The last link of a
// chain stays 0. The first record lies at 28, so offset 20 holds 28, and its first item at 60, so
// offset 52 holds 60.
std::vector<uint8_t> BuildDataFile(const DataTable& table) {
  std::vector<uint8_t> out(kHeader);
  Put(out, 0, 0xCCCCCCCC, 4);
  Put(out, 8, table.headerWord, 4);
  size_t previousLink = 20;  // where the offset of the next feature record goes
  for (const auto& feature : table.features) {
    const size_t record = out.size();
    out.resize(record + kFeatureRecord);
    Put(out, previousLink, record, 8);
    // From the second record on, the link to fill is the first field of the record before it.
    previousLink = record;
    Put(out, record + 16, feature.number, 2);
    Put(out, record + 18, feature.rows.size(), 2);
    Put(out, record + 20, feature.defaultIndex, 2);
    size_t itemLink = record + 24;
    for (const auto& row : feature.rows) {
      const auto bytes = ItemBytes(feature, row);
      const size_t at = out.size();
      Put(out, itemLink, at, 8);
      out.insert(out.end(), bytes.begin(), bytes.end());
      itemLink = at;
    }
  }
  // The closing mark is appended before the length is written, so that the length includes it.
  Put(out, out.size(), 0xCCCCCCCC, 4);
  Put(out, 4, out.size(), 4);
  return out;
}

}  // namespace rz::driver::package
