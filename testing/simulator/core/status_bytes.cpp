/*
 * Packs the printer's conditions into status bytes by OR-ing flag bits onto fixed ones; no state
 * is kept, so equal conditions give equal bytes.
 */
#include "status_bytes.h"

namespace rzsim {
namespace {

std::uint8_t If(bool condition, std::uint8_t bits) { return condition ? bits : 0; }

bool NearEnd(const Conditions& c) { return c.paper != PaperLevel::Ok; }
bool PaperEnd(const Conditions& c) { return c.paper == PaperLevel::End; }

}  // namespace

AutoStatus AutoStatusOf(const Conditions& c) {
  // With the drawer closed and the cover open this is 0x10 | 0x04 | 0x08 | 0x20 = 0x3C, since
  // OffLine() counts an open cover.
  return {
      static_cast<std::uint8_t>(0x10 | If(!c.drawerOpen, 0x04) | If(c.OffLine(), 0x08) | If(c.coverOpen, 0x20)),
      static_cast<std::uint8_t>(If(c.cutterJam, 0x0C) | If(c.fatal, 0x20) | If(c.headHot, 0x40)),
      static_cast<std::uint8_t>(If(NearEnd(c), 0x03) | If(PaperEnd(c), 0x0C)),
      0x0F,
  };
}

std::optional<std::uint8_t> RealTimeStatusOf(const Conditions& c, unsigned n) {
  std::uint8_t bits = 0;
  switch (n) {
    case 1: bits = If(!c.drawerOpen, 0x04) | If(c.OffLine(), 0x08); break;
    case 2: bits = If(c.coverOpen, 0x04) | If(PaperEnd(c), 0x20) | If(c.Error(), 0x40); break;
    case 3: bits = If(c.cutterJam, 0x0C) | If(c.fatal, 0x20) | If(c.headHot, 0x40); break;
    // At paper end both flags apply: 0x12 | 0x0C | 0x60 = 0x7E. Near end alone gives 0x1E.
    case 4: bits = If(NearEnd(c), 0x0C) | If(PaperEnd(c), 0x60); break;
    default: return std::nullopt;
  }
  return static_cast<std::uint8_t>(0x12 | bits);
}

}  // namespace rzsim
