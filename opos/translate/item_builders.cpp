/*
 * Builds ready-made items for a print data block, mostly by assembling the ESC/POS bytes of one
 * command and attaching them to an item code. Items are either appended or put in front of
 * everything already in the block, so for prepended items the order of calls is the reverse of the
 * order in the block. The remaining items carry a number or a file name instead of command bytes.
 */
#include "opos/translate/item_builders.h"

#include <algorithm>

#include "opos/translate/block_items.h"
#include "opos/translate/item_codes.h"

namespace rz::opos {

void AddInitializeCommand(CPrintData& block, bool japanese) {
  std::vector<std::uint8_t> bytes = {0x1B, 0x40};
  // The reset is followed by FS C 0 and FS . so that a non-Japanese setup starts with Kanji mode
  // off.
  if (!japanese) bytes.insert(bytes.end(), {0x1C, 0x43, 0x00, 0x1C, 0x2E});
  AppendItem(block, kItemInitialize, -1, std::move(bytes));
}

void AddInitCommandUsb(CPrintData& block) { AppendItem(block, kItemInitialize, -1, {0x1B, 0x40, 0x1D, 0x61, 0xCF}); }

void AddRawData(CPrintData& block, std::int32_t fontNumber, std::vector<std::uint8_t> bytes) {
  PrependItem(block, kItemFontNumber, fontNumber);
  AppendItem(block, kItemRawData, -1, std::move(bytes));
}

void AddUpsideDownItem(CPrintData& block, bool upsideDown) {
  AppendItem(block, kItemUpsideDown, upsideDown ? 1 : 0, {});
}

void AddRotateBeginItems(CPrintData& block, std::int32_t rotationValue) {
  PrependItem(block, rotationValue != 0 ? kItemRotateBeginLeft : kItemRotateBeginRight, 0);
  // Prepended second, so it ends up first: the block then reads marker, rotate begin, earlier
  // items.
  PrependItem(block, kItemRotateMarker, 0);
}

namespace {

std::vector<std::uint8_t> PageEndBytes(std::int32_t recLineSpacing) {
  // The doubled spacing must fit one command byte: 30 gives 60, 200 is held at 255, and a negative
  // value gives 0. Doubling in 64 bits keeps large inputs from overflowing.
  const auto spacing = static_cast<std::uint8_t>(std::clamp<std::int64_t>(2 * std::int64_t{recLineSpacing}, 0, 255));
  return {0x0C, 0x1B, 0x33, spacing};
}

}  // namespace

void AddPageEndFeed(CPrintData& block, std::int32_t recLineSpacing) {
  AppendItem(block, kItemPageEnd, -1, PageEndBytes(recLineSpacing));
}

void AddPageEndFeedAlt(CPrintData& block, std::int32_t recLineSpacing) {
  AppendItem(block, kItemRotateEnd, 0, PageEndBytes(recLineSpacing));
}

void NvKeyCodes(std::int32_t imageNumber, std::uint8_t& kc1, std::uint8_t& kc2) {
  if (imageNumber == 21) {
    kc1 = 'L';
    kc2 = '1';
    return;
  }
  // Image 5 gives the pair 0x20, 0x25. The number is not checked here, so callers keep it within 1
  // to 21.
  kc1 = 0x20;
  kc2 = static_cast<std::uint8_t>(imageNumber + 0x20);
}

void AddNvGraphicsDelete(CPrintData& block, std::int32_t imageNumber) {
  std::uint8_t kc1 = 0;
  std::uint8_t kc2 = 0;
  NvKeyCodes(imageNumber, kc1, kc2);
  // The length 04 00, low byte first, counts the four bytes after it and must change if they do.
  AppendItem(block, kItemNvGraphicsDelete, -1, {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42, kc1, kc2});
}

void AddNvCapacityQuery(CPrintData& block) {
  AppendItem(block, kItemNvCapacityQuery, -1, {0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x03});
}

void AddFirmwareFileItem(CPrintData& block, const std::string& fileName) {
  // Cuts the name at its first NUL; without one, find returns npos and the whole name is kept.
  const std::string name = fileName.substr(0, fileName.find('\0'));
  AppendItem(block, kItemFirmwareFile, -1, std::vector<std::uint8_t>(name.begin(), name.end()));
}

void AddMarkFeed(CPrintData& block, std::int32_t type) {
  std::vector<std::uint8_t> bytes;
  auto command = [](std::uint8_t fn, std::uint8_t m) {
    return std::vector<std::uint8_t>{0x1C, 0x28, 0x4C, 0x02, 0x00, fn, m};
  };
  switch (type) {
    case 1:
      bytes = command(0x41, 0x30);
      break;
    case 2:
      bytes = command(0x42, 0x30);
      break;
    case 4:
      bytes = command(0x43, 0x32);
      break;
    case 8:
      bytes = command(0x43, 0x31);
      break;
    // Any other type, including a combination such as 3, still appends an item, but one without
    // bytes.
    default:
      break;
  }
  AppendItem(block, kItemMarkFeed, -1, std::move(bytes));
}

}  // namespace rz::opos
