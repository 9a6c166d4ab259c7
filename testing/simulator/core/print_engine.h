#pragma once
// Puts what the printer prints onto the paper: text lines, raster pictures, feeds and cuts.
#include <cstdint>
#include <optional>
#include <vector>

#include "command.h"
#include "graphics_commands.h"
#include "nv_graphics.h"
#include "page_canvas.h"
#include "paper.h"

namespace rzsim {

class PrintEngine {
 public:
  PrintEngine(Paper& paper, const NvGraphics& nv) : roll_(paper), paper_(&paper), nv_(nv) {}

  // Carries out a command that prints, feeds, cuts or sets how things print; false for others.
  bool Execute(const Command& c);
  // ESC @: print modes back to their defaults; text not yet printed is dropped.
  void Initialise();
  // Power on or restart: as ESC @, and motion units and page mode back as well.
  void Restart();
  // The row where the next line starts.
  int Row() const { return y_; }
  // The paper picture was cleared: printing goes on at its top.
  void StartNewPaper() { y_ = 0; }

 private:
  struct Style {
    int font = 0;  // 0 font A (12 x 24), 1 font B (9 x 17)
    int widthScale = 1;
    int heightScale = 1;
    bool emphasis = false;
    int underline = 0;
    bool reverse = false;
    Ink ink = Ink::Black;
    int rightSpacing = 0;
    int CellWidth() const;
    int CellHeight() const;
  };
  struct Glyph {
    std::uint8_t code;
    int x;
    Style style;
  };

  bool ExecuteText(const Command& c);
  bool ExecuteFeedOrCut(const Command& c);
  bool ExecuteLayout(const Command& c);
  bool ExecutePageMode(const Command& c);
  void EnterPageMode();
  // Back to standard mode; the page is printed first when `print` is set.
  void LeavePageMode(bool print);
  bool ExecuteGraphics(const Command& c);
  void ExecuteGraphicsFunction(ByteView body);
  void PrintMode(std::uint8_t n);
  void AddGlyph(std::uint8_t code);
  void Tab();
  // Prints the line buffer; returns the line's height in dots, 0 when it was empty.
  int PrintLine();
  void DrawGlyph(const Glyph& g, int x, int baseline);
  void LineFeed(int dots);
  void Cut();
  int AlignedX(int width) const { return AlignedX(width, align_); }
  int AlignedX(int width, int align) const;
  // Notes the alignment of a line when its first content arrives: it holds for the whole line.
  void StartLine();
  void Hri(ByteView text);
  int VerticalDots(unsigned units) const;
  void Bits(ByteView rows, int bytesPerRow, int height, int x, int y, bool lsbFirst, int scaleX, int scaleY,
            Ink ink);
  void RasterImage(const Command& c);
  void RasterRows(const Command& c);
  void TwoColourRows(const Command& c);
  void PrintImage(const GraphicImage& image, int scaleX, int scaleY);
  void BitImage(const Command& c);
  void Barcode(const Command& c);
  void Symbol(const Command& c);

  Paper& roll_;
  Paper* paper_;  // the roll, or the page while in page mode
  const NvGraphics& nv_;
  int y_ = 0;
  Style style_;
  int align_ = 0;  // 0 left, 1 centre, 2 right
  int lineAlign_ = 0;
  bool lineStarted_ = false;
  int leftMargin_ = 0;
  int printWidth_ = Paper::kDefaultWidth;
  unsigned lineSpacing_ = 60;  // vertical motion units
  unsigned verticalUnits_ = 406;  // per inch; the paper has 203 dots per inch
  bool pageMode_ = false;
  PageCanvas page_;
  struct StandardLayout {
    int y = 0, leftMargin = 0, printWidth = 0;
  } standard_;  // kept while in page mode
  std::vector<Glyph> line_;
  int lineX_ = 0;
  int lineHeight_ = 0;
  std::vector<BufferedPlane> buffer_;  // graphics waiting for "print the buffer"
  int barHeight_ = 162;
  int barWidth_ = 3;
  int hriPosition_ = 0;
  Bytes symbolData_;
  int symbolModule_ = 3;
};

}  // namespace rzsim
