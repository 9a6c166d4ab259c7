/*
 * Carries out print commands by drawing dots on the current paper and moving y_, the row where the
 * next output starts. Text is first collected in line_ with a copy of the style each character
 * had, and PrintLine draws it when a feed, cut, picture or symbol needs the line finished.
 * PrintLine leaves y_ alone, so its callers add the height it returns. In page mode paper_, y_,
 * the margin and the width refer to the page, and the roll's own values wait in standard_. Feeds
 * are kept in motion units and turned into dots on use.
 */
#include "print_engine.h"

#include <algorithm>

#include "font.h"

namespace rzsim {
namespace {

constexpr unsigned kDefaultLineSpacing = 60;     // units of 1/406 inch: 30 dots
constexpr unsigned kDefaultVerticalUnits = 406;  // per inch
constexpr int kDotsPerInch = 203;

int Param(const Command& c, std::size_t at) { return c.At(at); }

// Parameters given either as a number or as its digit character ('0', '1', ...).
int Choice(std::uint8_t n) { return n >= '0' ? n - '0' : n; }

constexpr int kCode128 = 73;

// The text under a bar code. Code 128 data carries code-set selectors and function
// characters ("{A", "{B", "{C", "{S", "{1" ...) that are not printed, "{{" for a "{", and in
// code set C one byte per pair of digits.
Bytes HriText(int symbology, ByteView data) {
  // Other symbologies print their data unchanged. For Code 128 a brace uses up the byte after it,
  // so a selector such as "{B" leaves no text, while "{{" leaves one brace.
  if (symbology != kCode128) return Bytes(data.begin(), data.end());
  Bytes text;
  bool setC = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '{' && i + 1 < data.size()) {
      const std::uint8_t next = data[++i];
      if (next == '{') text.push_back('{');
      if (next == 'A' || next == 'B' || next == 'C') setC = next == 'C';
    } else if (setC) {
      // In code set C the byte is a number, not a character: the value 42 gives "42" and 5 gives
      // "05".
      text.push_back(static_cast<std::uint8_t>('0' + data[i] / 10 % 10));
      text.push_back(static_cast<std::uint8_t>('0' + data[i] % 10));
    } else {
      text.push_back(data[i]);
    }
  }
  return text;
}

}  // namespace

// The right spacing is added after scaling, so it does not grow with the character. Font B at
// double width with a spacing of 3 takes 9 * 2 + 3 = 21 dots.
int PrintEngine::Style::CellWidth() const { return (font == 0 ? 12 : 9) * widthScale + rightSpacing; }
int PrintEngine::Style::CellHeight() const { return (font == 0 ? 24 : 17) * heightScale; }

// The groups are tried in turn until one accepts the command. A group must return false for what
// it does not handle, because GsExtended is shared: the text group takes only its colour form and
// leaves the others to the graphics group.
bool PrintEngine::Execute(const Command& c) {
  return ExecuteText(c) || ExecuteFeedOrCut(c) || ExecuteLayout(c) || ExecutePageMode(c) || ExecuteGraphics(c);
}

void PrintEngine::Initialise() {
  // Page mode has to end first: this points paper_ back at the roll, whose width is read below,
  // and brings back the roll's row. Motion units and the stored symbol data are left as they are
  // here; Restart resets those as well.
  if (pageMode_) LeavePageMode(false);
  style_ = Style{};
  align_ = 0;
  lineStarted_ = false;
  leftMargin_ = 0;
  printWidth_ = paper_->Width();
  lineSpacing_ = kDefaultLineSpacing;
  line_.clear();
  lineX_ = lineHeight_ = 0;
  buffer_.clear();
  barHeight_ = 162;
  barWidth_ = 3;
  hriPosition_ = 0;
}

void PrintEngine::Restart() {
  Initialise();
  verticalUnits_ = kDefaultVerticalUnits;
  symbolData_.clear();
}

bool PrintEngine::ExecuteText(const Command& c) {
  const std::uint8_t n = c.At(2);
  switch (c.id) {
    case CommandId::Text:
      // Each byte is a character. Nothing reaches the paper until the line is full or another
      // command finishes it.
      for (const auto b : c.bytes) AddGlyph(b);
      return true;
    case CommandId::Tab: Tab(); return true;
    // Accepted without effect, so a carriage return followed by a line feed moves the paper only
    // once.
    case CommandId::CarriageReturn: return true;
    case CommandId::EscInit: Initialise(); return true;
    // Both commands drive the same flag, so the later one decides. Only the lowest bit counts.
    case CommandId::EscEmphasis: case CommandId::EscDoubleStrike: style_.emphasis = n & 1; return true;
    case CommandId::EscPrintMode: PrintMode(n); return true;
    case CommandId::EscUnderline: style_.underline = std::min(Choice(n), 2); return true;
    case CommandId::EscFont: style_.font = Choice(n) == 1 ? 1 : 0; return true;
    case CommandId::EscCharSpacing: style_.rightSpacing = n; return true;
    case CommandId::EscColour: style_.ink = Choice(n) == 1 ? Ink::Second : Ink::Black; return true;
    case CommandId::GsReverse: style_.reverse = n & 1; return true;
    case CommandId::GsCharSize:
      // The high half of the byte holds the width and the low half the height, each as scale minus
      // one: 0x21 gives triple width and double height.
      style_.widthScale = ((n >> 4) & 7) + 1;
      style_.heightScale = (n & 7) + 1;
      return true;
    case CommandId::GsExtended:
      if (c.At(2) != 'N' || c.At(5) != 0x30) return false;
      style_.ink = c.At(6) == 0x32 ? Ink::Second : Ink::Black;
      return true;
    default: return false;
  }
}

// Sets five attributes at once, so a clear bit switches its attribute off: 0x30 means double width
// and height, and also font A with no emphasis or underline. Reverse, colour and right spacing
// stay as they were.
void PrintEngine::PrintMode(std::uint8_t n) {
  style_.font = n & 0x01;
  style_.emphasis = n & 0x08;
  style_.heightScale = (n & 0x10) ? 2 : 1;
  style_.widthScale = (n & 0x20) ? 2 : 1;
  style_.underline = (n & 0x80) ? 1 : 0;
}

bool PrintEngine::ExecuteFeedOrCut(const Command& c) {
  const std::uint8_t n = c.At(2);
  switch (c.id) {
    case CommandId::LineFeed: LineFeed(VerticalDots(lineSpacing_)); return true;
    case CommandId::FormFeed:
      // The pending line must be drawn before the page is left, since LeavePageMode discards
      // whatever is still in the line buffer.
      y_ += PrintLine();
      if (pageMode_) LeavePageMode(true);
      return true;
    case CommandId::EscFeedDots: LineFeed(VerticalDots(n)); return true;
    case CommandId::EscFeedLines: LineFeed(static_cast<int>(n) * VerticalDots(lineSpacing_)); return true;
    // Accepted but not carried out: y_ stays where it is.
    case CommandId::EscReverseFeedLines: case CommandId::EscReverseFeedDots: return true;
    case CommandId::EscFullCut: case CommandId::EscPartialCut: Cut(); return true;
    case CommandId::GsCut:
      // Only the four-byte form carries a feed amount, which is applied before the cut.
      if (c.length == 4) LineFeed(VerticalDots(c.At(3)));
      Cut();
      return true;
    // Kept in motion units and converted at each feed, so a later change of the units also changes
    // the distance this gives.
    case CommandId::EscLineSpacing: lineSpacing_ = n; return true;
    case CommandId::EscDefaultLineSpacing: lineSpacing_ = kDefaultLineSpacing; return true;
    // Zero selects the default, which also keeps VerticalDots from dividing by zero.
    case CommandId::GsMotionUnits: verticalUnits_ = c.At(3) ? c.At(3) : kDefaultVerticalUnits; return true;
    default: return false;
  }
}

bool PrintEngine::ExecuteLayout(const Command& c) {
  // Commands shorter than four bytes have no 16-bit parameter at offset 2, so it counts as 0.
  const unsigned n16 = c.length >= 4 ? Le16(c.bytes, 2) : 0;
  switch (c.id) {
    case CommandId::EscAlign: align_ = std::clamp(Choice(c.At(2)), 0, 2); return true;
    // The margin stays at least one dot inside the current paper.
    case CommandId::GsLeftMargin: leftMargin_ = std::min<int>(n16, paper_->Width() - 1); return true;
    case CommandId::GsPrintWidth: printWidth_ = n16 ? std::min<int>(n16, paper_->Width()) : paper_->Width(); return true;
    case CommandId::EscAbsolutePosition: lineX_ = std::min<int>(n16, printWidth_); return true;
    case CommandId::EscRelativePosition:
      // The parameter is signed: 0xFFF6 moves 10 dots to the left. The position is held between 0
      // and the print width.
      lineX_ = std::clamp(lineX_ + static_cast<std::int16_t>(n16), 0, printWidth_);
      return true;
    case CommandId::RsSetting: {  // the print settings: character modes and alignment back to normal
      style_ = Style{};
      style_.font = c.At(1) == 0 ? 0 : 1;
      align_ = 0;
      lineSpacing_ = c.At(3);
      // In page mode the margin and width belong to the page, and LeavePageMode puts the roll's
      // values back, so they are only taken over in standard mode.
      if (!pageMode_) {
        leftMargin_ = std::min<int>(Le16(c.bytes, 7), paper_->Width() - 1);
        const int width = static_cast<int>(Le16(c.bytes, 9));
        printWidth_ = width ? std::min(width, paper_->Width()) : paper_->Width();
      }
      return true;
    }
    default: return false;
  }
}

bool PrintEngine::ExecutePageMode(const Command& c) {
  switch (c.id) {
    case CommandId::EscPageMode:
      if (!pageMode_) EnterPageMode();
      return true;
    case CommandId::EscStandardMode:
      if (pageMode_) LeavePageMode(false);
      return true;
    case CommandId::EscPrintDirection:
      if (!pageMode_) return true;
      page_.SetDirection(Choice(c.At(2)) & 3);
      break;
    case CommandId::EscPrintArea: {
      if (!pageMode_) return true;
      const int width = static_cast<int>(Le16(c.bytes, 6));
      // Horizontal values are used as dots, while vertical ones are motion units and need
      // converting. A width of 0 stands for the full roll.
      page_.SetArea({static_cast<int>(Le16(c.bytes, 2)), VerticalDots(Le16(c.bytes, 4)),
                     width > 0 ? width : roll_.Width(), VerticalDots(Le16(c.bytes, 8))});
      break;
    }
    case CommandId::GsVerticalPosition:
      if (pageMode_) y_ = VerticalDots(Le16(c.bytes, 2));
      return true;
    case CommandId::GsRelativeVertical: {
      const int units = static_cast<std::int16_t>(Le16(c.bytes, 2));
      // VerticalDots takes unsigned units, so a negative move is converted by its size and then
      // negated. This makes moves up and down round alike. The position cannot rise above the top
      // of the page.
      if (pageMode_) y_ = std::max(0, y_ + (units < 0 ? -VerticalDots(-units) : VerticalDots(units)));
      return true;
    }
    default: return false;
  }
  // A new direction or area starts the page afresh.
  paper_ = &page_.Content();
  // Only the direction and area cases get this far. The row and print width are set again because
  // they are measured on the page's content.
  y_ = 0;
  printWidth_ = paper_->Width();
  return true;
}

void PrintEngine::EnterPageMode() {
  // Text collected so far belongs to the roll, so it is drawn before the switch, and the row saved
  // in standard_ already includes its height.
  y_ += PrintLine();
  standard_ = {y_, leftMargin_, printWidth_};
  pageMode_ = true;
  page_.Begin(roll_.Width());
  paper_ = &page_.Content();
  y_ = 0;
  leftMargin_ = 0;
  printWidth_ = paper_->Width();
}

// Call this only in page mode, as standard_ is filled in by EnterPageMode. Text still in the line
// buffer is dropped, even when the page is printed.
void PrintEngine::LeavePageMode(bool print) {
  line_.clear();
  lineX_ = lineHeight_ = 0;
  lineStarted_ = false;
  paper_ = &roll_;
  pageMode_ = false;
  // PrintOnto returns how many rows to move on. Without printing, the roll continues from the row
  // where page mode began.
  y_ = standard_.y + (print ? page_.PrintOnto(roll_, standard_.y) : 0);
  leftMargin_ = standard_.leftMargin;
  printWidth_ = standard_.printWidth;
}

bool PrintEngine::ExecuteGraphics(const Command& c) {
  switch (c.id) {
    case CommandId::GsRaster: RasterImage(c); return true;
    case CommandId::RasterRows: RasterRows(c); return true;
    case CommandId::TwoColourRaster: TwoColourRows(c); return true;
    case CommandId::EscBitImage: BitImage(c); return true;
    case CommandId::GsGraphics: ExecuteGraphicsFunction(c.Tail(7)); return true;
    case CommandId::GsBarHeight: barHeight_ = std::max(1, Param(c, 2)); return true;
    case CommandId::GsBarWidth: barWidth_ = std::clamp(Param(c, 2), 1, 6); return true;
    case CommandId::GsHriPosition: hriPosition_ = Choice(c.At(2)) & 3; return true;
    case CommandId::GsHriFont: return true;
    case CommandId::GsBarcode: Barcode(c); return true;
    case CommandId::GsExtended:
      // The two command forms have headers of different length. Cutting them at 5 and 7 bytes
      // gives ExecuteGraphicsFunction the same layout, with the function number in its second
      // byte.
      if (c.At(2) == 'L') ExecuteGraphicsFunction(c.Tail(5));
      else if (c.At(2) == 'k') Symbol(c);
      else return false;
      return true;
    default: return false;
  }
}

void PrintEngine::ExecuteGraphicsFunction(ByteView body) {
  if (body.size() < 2) return;
  switch (static_cast<GraphicsFunction>(body[1])) {
    case GraphicsFunction::StoreBuffer:
      if (auto plane = ParseBufferedPlane(body)) {
        // A plane stored again replaces the earlier one of the same colour, so the buffer holds at
        // most one entry per plane number.
        std::erase_if(buffer_, [&](const BufferedPlane& p) { return p.plane == plane->plane; });
        buffer_.push_back(std::move(*plane));
      }
      break;
    case GraphicsFunction::PrintBuffer: {
      if (buffer_.empty()) break;
      // The first stored plane sets the size and scale for the whole image.
      GraphicImage image{buffer_[0].width, buffer_[0].height, {}};
      image.planes.resize(2);  // a colour that was not stored prints nothing
      // The plane number is used directly as an index, so it must be 0 or 1 here. The rows are
      // moved out, and the buffer is cleared after printing.
      for (auto& plane : buffer_) image.planes[plane.plane] = std::move(plane.rows);
      PrintImage(image, buffer_[0].scaleX, buffer_[0].scaleY);
      buffer_.clear();
      break;
    }
    case GraphicsFunction::PrintNv:
      if (body.size() >= 6) {
        // An unknown key prints nothing. Of the two scale bytes, only the value 2 doubles; others
        // print at single size.
        if (const GraphicImage* image = nv_.Find({body[2], body[3]})) {
          PrintImage(*image, body[4] == 2 ? 2 : 1, body[5] == 2 ? 2 : 1);
        }
      }
      break;
    default: break;  // memory functions: the printer's own business
  }
}

void PrintEngine::StartLine() {
  // Only the first content of a line fixes its alignment. An align command in the middle of a line
  // takes effect from the next line, after PrintLine has cleared lineStarted_.
  if (lineStarted_) return;
  lineStarted_ = true;
  lineAlign_ = align_;
}

void PrintEngine::AddGlyph(std::uint8_t code) {
  const int width = style_.CellWidth();
  // A character that would cross the print width starts a new line. With font A on 576 dots, the
  // 48th character ends exactly at 576 and still fits, and the 49th wraps. The test for lineX_ > 0
  // lets a character wider than the line be placed at its start instead of feeding first.
  if (lineX_ > 0 && lineX_ + width > printWidth_) LineFeed(VerticalDots(lineSpacing_));
  StartLine();
  line_.push_back({code, lineX_, style_});
  lineX_ += width;
}

void PrintEngine::Tab() {
  // Stops lie every 8 cells of the current style, so they move with font, width and spacing. At 12
  // dots a cell the stops are 96 dots apart: position 30 goes to 96, and 96 goes on to 192. A stop
  // beyond the print width leaves the position unchanged.
  const int stop = 8 * style_.CellWidth();
  const int next = (lineX_ / stop + 1) * stop;
  if (next <= printWidth_) lineX_ = next;
}

int PrintEngine::PrintLine() {
  // A bit image leaves no glyphs but sets lineHeight_, so a line holding only an image still
  // counts.
  if (line_.empty() && lineHeight_ == 0) return 0;
  int height = lineHeight_;
  for (const auto& g : line_) height = std::max(height, g.style.CellHeight());
  // lineX_ is the full width of the line by now, so the line is aligned as one block. All glyphs
  // share the bottom row y_ + height, which lets small and tall characters stand on the same line.
  const int x0 = AlignedX(lineX_, lineStarted_ ? lineAlign_ : align_);
  for (const auto& g : line_) DrawGlyph(g, x0 + g.x, y_ + height);
  line_.clear();
  lineX_ = lineHeight_ = 0;
  lineStarted_ = false;
  paper_->Reach(y_ + height);
  return height;
}

void PrintEngine::DrawGlyph(const Glyph& g, int x, int bottom) {
  const Style& s = g.style;
  const bool fontA = s.font == 0;
  // Each font dot becomes a block, 2 x 3 dots for font A and 1 x 2 for font B before scaling. Bit
  // 0x10 is the leftmost column of a glyph row.
  const int sx = (fontA ? 2 : 1) * s.widthScale;
  const int sy = (fontA ? 3 : 2) * s.heightScale;
  const int top = bottom - s.CellHeight();
  const int left = x + (fontA ? 1 : 2) * s.widthScale;
  const int cellWidth = s.CellWidth() - s.rightSpacing;
  // The ground leaves out the right spacing, so reversed characters with extra spacing have white
  // gaps between them.
  if (s.reverse) paper_->Fill(x, top, cellWidth, s.CellHeight(), s.ink);
  const Ink ink = s.reverse ? Ink::White : s.ink;
  const auto& rows = GlyphOf(g.code);
  for (int r = 0; r < kGlyphHeight; ++r) {
    for (int col = 0; col < kGlyphWidth; ++col) {
      if (!(rows[r] & (0x10 >> col))) continue;
      const int dx = left + col * sx;
      const int dy = top + s.heightScale + r * sy;
      // Darker ink normally wins, so white on the ground just drawn shows only with overwrite set.
      paper_->Fill(dx, dy, sx, sy, ink, s.reverse);
      // Emphasis strikes the same dot again, one scaled dot further right.
      if (s.emphasis) paper_->Fill(dx + s.widthScale, dy, sx, sy, ink, s.reverse);
    }
  }
  if (s.underline > 0) paper_->Fill(x, bottom - s.underline, cellWidth, s.underline, s.ink);
}

void PrintEngine::LineFeed(int dots) {
  const int height = PrintLine();
  // The feed counts from the top of the line, so the line's height is not added to it. A 24-dot
  // line with 30 dots of spacing moves 30, and a 48-dot line moves 48, so that the next line does
  // not run into it.
  y_ += std::max(height, dots);
  paper_->Reach(y_);
}

void PrintEngine::Cut() {
  y_ += PrintLine();
  // The mark is a dashed line, 8 dots of every 12 and two rows high. Moving y_ past it keeps later
  // printing off these rows.
  for (int x = 0; x < paper_->Width(); x += 12) paper_->Fill(x, y_, 8, 2, Ink::CutMark);
  y_ += 2;
  paper_->Reach(y_);
}

int PrintEngine::AlignedX(int width, int align) const {
  // Content wider than the print width has no room left and starts at the left margin. With 576
  // dots and a width of 200, the centred position is 188 and the right-hand one 376, both plus the
  // margin.
  const int room = std::max(0, printWidth_ - width);
  return leftMargin_ + (align == 1 ? room / 2 : align == 2 ? room : 0);
}

int PrintEngine::VerticalDots(unsigned units) const {
  // Adding half the divisor rounds to the nearest dot, halves upwards: at 406 units per inch, 60
  // units give 30 dots and 5 units give 3. verticalUnits_ must not be zero.
  return static_cast<int>((units * kDotsPerInch + verticalUnits_ / 2) / verticalUnits_);
}

// Draws a packed bitmap of one bit per dot, each set bit becoming a block of scaleX by scaleY.
// Clear bits leave the paper as it is, so planes can be laid over each other. y_ is not changed;
// the caller moves it.
void PrintEngine::Bits(ByteView rows, int bytesPerRow, int height, int x, int y, bool lsbFirst, int scaleX,
                       int scaleY, Ink ink) {
  for (int row = 0; row < height; ++row) {
    for (int i = 0; i < bytesPerRow; ++i) {
      const std::size_t at = static_cast<std::size_t>(row) * bytesPerRow + i;
      if (at >= rows.size()) return;  // the stored part of an oversized command ends here
      const std::uint8_t b = rows[at];
      if (b == 0) continue;
      for (int bit = 0; bit < 8; ++bit) {
        const bool on = lsbFirst ? (b >> bit) & 1 : (b >> (7 - bit)) & 1;
        if (on) paper_->Fill(x + (i * 8 + bit) * scaleX, y + row * scaleY, scaleX, scaleY, ink);
      }
    }
  }
}

void PrintEngine::RasterImage(const Command& c) {  // GS v 0 m xL xH yL yH d...
  const int m = Choice(c.At(3));
  // Bit 0 of the mode doubles the width and bit 1 the height, so mode 3 doubles both.
  const int scaleX = (m & 1) ? 2 : 1;
  const int scaleY = (m & 2) ? 2 : 1;
  const int bytesPerRow = static_cast<int>(Le16(c.bytes, 4));
  const int height = static_cast<int>(Le16(c.bytes, 6));
  y_ += PrintLine();
  Bits(c.Tail(8), bytesPerRow, height, AlignedX(bytesPerRow * 8 * scaleX), y_, false, scaleX, scaleY, Ink::Black);
  // The paper moves by the height the command declares, even if fewer rows of data were present.
  y_ += height * scaleY;
  paper_->Reach(y_);
}

void PrintEngine::RasterRows(const Command& c) {  // GS e v x n r d...: first dot in the low bit
  const int rows = c.At(5);
  y_ += PrintLine();
  // The horizontal position is given in bytes, 8 dots each, and counts from the paper's edge:
  // margin and alignment play no part.
  Bits(c.Tail(6), c.At(4), rows, c.At(3) * 8, y_, true, 1, 1, Ink::Black);
  y_ += rows;
  paper_->Reach(y_);
}

void PrintEngine::TwoColourRows(const Command& c) {  // GS e v FF sL sH records FF
  y_ += PrintLine();
  const ByteView data = c.Tail(6);
  // Each colour has its own row counter, so records of one colour do not move the other. Bit 7 of
  // a record picks the colour.
  int row[2] = {y_, y_};
  std::size_t at = 0;
  while (at + 1 < data.size() && data[at] != 0xFF) {
    const std::uint8_t record = data[at];
    const int plane = (record & 0x80) ? 1 : 0;
    if ((record & 0x7F) == 0x01) {
      // Record type 1 skips rows without drawing.
      row[plane] += data[at + 1];
      at += 2;
    } else if ((record & 0x7F) == 0x02 && at + 3 < data.size()) {
      const int x = data[at + 1], n = data[at + 2], k = data[at + 3];
      Bits(data.subspan(at + 4), n, k, x * 8, row[plane], true, 1, 1, plane == 0 ? Ink::Black : Ink::Second);
      row[plane] += k;
      // Type 2 has four header bytes and then n * k bytes of dots. With n = 2 and k = 3 it draws
      // 16 dots by 3 rows and takes up 10 bytes.
      at += 4 + static_cast<std::size_t>(n) * k;
    } else {
      break;  // malformed: the rest is not drawn
    }
  }
  // Printing continues below whichever colour reached further down.
  y_ = std::max(row[0], row[1]);
  paper_->Reach(y_);
}

void PrintEngine::PrintImage(const GraphicImage& image, int scaleX, int scaleY) {
  y_ += PrintLine();
  const int x = AlignedX(image.width * scaleX);
  for (std::size_t p = 0; p < image.planes.size(); ++p) {
    // Planes are drawn at the same place, and black wins where they overlap. A colour without data
    // has an empty plane, for which Bits returns at once.
    Bits(image.planes[p], image.BytesPerRow(), image.height, x, y_, false, scaleX, scaleY,
         p == 0 ? Ink::Black : Ink::Second);
  }
  y_ += image.height * scaleY;
  paper_->Reach(y_);
}

void PrintEngine::BitImage(const Command& c) {  // ESC * m nL nH: columns of 8 or 24 dots, top bit first
  const int m = c.At(2);
  const int columns = static_cast<int>(Le16(c.bytes, 3));
  const bool tall = m >= 32;
  const int bytesPerColumn = tall ? 3 : 1;
  // Even modes draw each column two dots wide. Eight-dot columns are stretched three times, so
  // both kinds come out 24 dots high.
  const int scaleX = (m % 2 == 0) ? 2 : 1;
  const int scaleY = tall ? 1 : 3;
  const ByteView data = c.Tail(5);
  StartLine();
  const int x0 = leftMargin_ + lineX_;
  for (int col = 0; col < columns; ++col) {
    for (int b = 0; b < bytesPerColumn; ++b) {
      const std::size_t at = static_cast<std::size_t>(col) * bytesPerColumn + b;
      if (at >= data.size()) break;
      for (int bit = 0; bit < 8; ++bit) {
        if ((data[at] >> (7 - bit)) & 1) {
          // The image goes onto the paper at once, at the current line position, while text waits
          // in the line buffer.
          paper_->Fill(x0 + col * scaleX, y_ + (b * 8 + bit) * scaleY, scaleX, scaleY, style_.ink);
        }
      }
    }
  }
  lineX_ += columns * scaleX;
  // This makes PrintLine report at least 24 rows, so the next line starts below the image even
  // when no text was added.
  lineHeight_ = std::max(lineHeight_, 24);
}

void PrintEngine::Barcode(const Command& c) {  // drawn as a stand-in pattern of the data bits
  const bool nulEnded = c.At(2) <= 6;
  // Types up to 6 end with a NUL, which is cut off: a command of 3 + 5 + 1 bytes leaves 5 data
  // bytes. The other types have a length byte before the data, so that starts at offset 4.
  const ByteView data = nulEnded ? c.Tail(3).first(c.bytes.size() > 3 ? c.bytes.size() - 4 : 0) : c.Tail(4);
  std::vector<bool> modules = {true, false, true};
  for (const auto b : data) {
    for (int bit = 7; bit >= 0; --bit) modules.push_back((b >> bit) & 1);
    modules.push_back(false);
  }
  modules.insert(modules.end(), {true, false, true});
  y_ += PrintLine();
  const Bytes hri = HriText(c.At(2), data);
  // Bit 0 puts the text above the bars and bit 1 below, so 3 prints it in both places. y_ moves
  // past the upper text before the bars are drawn.
  if (hriPosition_ & 1) Hri(hri);
  const int width = std::min(static_cast<int>(modules.size()) * barWidth_, printWidth_);
  const int x = AlignedX(width);
  for (std::size_t i = 0; i < modules.size(); ++i) {
    if (modules[i]) paper_->Fill(x + static_cast<int>(i) * barWidth_, y_, barWidth_, barHeight_, Ink::Black);
  }
  y_ += barHeight_;
  if (hriPosition_ & 2) Hri(hri);
  paper_->Reach(y_);
}

void PrintEngine::Hri(ByteView text) {
  const Style saved = style_;
  // The text is printed in the default style whatever is set, so the current style is put aside
  // and restored. It goes through the normal line buffer, which must already be empty, and so
  // follows the alignment and wraps when too long.
  style_ = Style{};
  for (const auto b : text) AddGlyph(b);
  style_ = saved;
  y_ += PrintLine();
}

void PrintEngine::Symbol(const Command& c) {  // GS ( k: a stand-in square or strip of the symbol
  const int cn = c.At(5), fn = c.At(6);
  if (fn == 0x43 && cn == 0x31) symbolModule_ = std::clamp(Param(c, 7), 1, 16);
  if (fn == 0x50) {
    const ByteView data = c.Tail(8);
    // Storing replaces earlier data. Printing does not use it up, so function 0x51 can print the
    // same symbol again.
    symbolData_.assign(data.begin(), data.end());
  }
  if (fn != 0x51) return;
  y_ += PrintLine();
  const bool qr = cn == 0x31;
  // The square grows by 4 modules for every 17 bytes, up to 177. With 40 bytes it has 21 + 4 * 2 =
  // 29 modules a side, which at module size 3 makes 87 dots. Other symbols are drawn as an empty
  // frame.
  const int modules = qr ? std::min(177, 21 + 4 * static_cast<int>(symbolData_.size() / 17)) : 0;
  const int width = qr ? modules * symbolModule_ : std::min(printWidth_, 300);
  const int height = qr ? width : 90;
  const int x = AlignedX(width);
  paper_->Fill(x, y_, width, 2, Ink::Black);
  paper_->Fill(x, y_ + height - 2, width, 2, Ink::Black);
  paper_->Fill(x, y_, 2, height, Ink::Black);
  paper_->Fill(x + width - 2, y_, 2, height, Ink::Black);
  for (std::size_t i = 0; qr && !symbolData_.empty() && i < static_cast<std::size_t>(modules * modules); ++i) {
    // The data bits repeat until the square is full. The loop condition keeps empty data away from
    // the modulo.
    const std::uint8_t b = symbolData_[(i / 8) % symbolData_.size()];
    if ((b >> (i % 8)) & 1) {
      paper_->Fill(x + static_cast<int>(i % modules) * symbolModule_, y_ + static_cast<int>(i / modules) * symbolModule_,
                  symbolModule_, symbolModule_, Ink::Black);
    }
  }
  y_ += height;
  paper_->Reach(y_);
}

}  // namespace rzsim
