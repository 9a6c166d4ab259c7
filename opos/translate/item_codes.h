/*
 * Gives the numbers that identify items in a print data block, so that the code matching escape
 * sequences and the code building items agree on them. An attribute with a separate off code has
 * it 9000 above the on code, as with 104 and 9104. Not every gap is free: the escape form table
 * uses 105, 118, 119, 120 and 301 as plain numbers, so a new code must avoid those. New codes
 * should also stay above 0, because that table uses 0 for "no off code" and -1 for the bar-code
 * escape.
 */
#pragma once
#include <cstdint>

namespace rz::opos {

// Token and item codes of print data blocks, shared by the tokenizer, the emitters and the
// builders. Codes of sequences that are accepted and print nothing are named where they are used.
inline constexpr std::int32_t kItemSettingHeader = 100;
inline constexpr std::int32_t kItemText = 101;
inline constexpr std::int32_t kItemTopLogo = 102;
inline constexpr std::int32_t kItemBottomLogo = 103;
inline constexpr std::int32_t kItemBoldOn = 104;
inline constexpr std::int32_t kItemBoldOff = 9104;
inline constexpr std::int32_t kItemItalicOn = 106;
inline constexpr std::int32_t kItemItalicOff = 9106;
// Chosen by rC without a number; the same letters with a number give 301 instead.
inline constexpr std::int32_t kItemSecondColour = 107;
inline constexpr std::int32_t kItemReverseOn = 108;
inline constexpr std::int32_t kItemReverseOff = 9108;
inline constexpr std::int32_t kItemAlignRight = 109;
// The escape form table has no entry for this code or the three size codes after it.
inline constexpr std::int32_t kItemSizeNormal = 110;
inline constexpr std::int32_t kItemDoubleWidth = 111;
inline constexpr std::int32_t kItemDoubleHeight = 112;
inline constexpr std::int32_t kItemDoubleWidthHeight = 113;
inline constexpr std::int32_t kItemAlignCentre = 114;
inline constexpr std::int32_t kItemNormal = 115;
inline constexpr std::int32_t kItemPaperCut = 116;
inline constexpr std::int32_t kItemFeedCut = 117;
// The escape form for this code is accepted only with a number, as is the one for embedded data.
inline constexpr std::int32_t kItemBitmap = 121;
inline constexpr std::int32_t kItemFeedLines = 122;
inline constexpr std::int32_t kItemFeedUnits = 123;
inline constexpr std::int32_t kItemUnderline = 124;
inline constexpr std::int32_t kItemReverseFeed = 125;
inline constexpr std::int32_t kItemHorizontalScale = 126;
inline constexpr std::int32_t kItemVerticalScale = 127;
inline constexpr std::int32_t kItemSettingHeaderRotated = 128;
inline constexpr std::int32_t kItemRasterImage = 150;
// The bar-code escape does not map to this code in the form table; it is marked there with
// kFormBarcodeEscape.
inline constexpr std::int32_t kItemBarcode = 152;
// Carries its state in the item number, 1 for on and 0 for off, and has no bytes.
inline constexpr std::int32_t kItemUpsideDown = 153;
inline constexpr std::int32_t kItemRotateBeginLeft = 154;
inline constexpr std::int32_t kItemRotateBeginRight = 155;
inline constexpr std::int32_t kItemRotateEnd = 156;
inline constexpr std::int32_t kItemLineFeed = 157;
inline constexpr std::int32_t kItemAlignLeft = 158;
// Built with the same bytes as kItemRotateEnd; the two differ in code and in number, -1 here and 0
// there.
inline constexpr std::int32_t kItemPageEnd = 161;
inline constexpr std::int32_t kItemNvGraphicsDefine = 200;
inline constexpr std::int32_t kItemFont = 302;
inline constexpr std::int32_t kItemSubscriptOn = 303;
inline constexpr std::int32_t kItemSubscriptOff = 9303;
inline constexpr std::int32_t kItemSuperscriptOn = 304;
inline constexpr std::int32_t kItemSuperscriptOff = 9304;
inline constexpr std::int32_t kItemEmbeddedData = 305;
inline constexpr std::int32_t kItemLineSpacing = 401;
inline constexpr std::int32_t kItemLineSpacingRotated = 402;
// Put ahead of the whole block when raw data is added, and distinct from kItemFont, which comes
// from the fC escape.
inline constexpr std::int32_t kItemFontNumber = 403;
inline constexpr std::int32_t kItemLetterQuality = 404;
inline constexpr std::int32_t kItemCharacterSet = 405;
inline constexpr std::int32_t kItemInitialize = 406;
inline constexpr std::int32_t kItemNvGraphicsDelete = 407;
inline constexpr std::int32_t kItemNvCapacityQuery = 408;
inline constexpr std::int32_t kItemRawData = 501;
// The item's bytes are the file's name, not its contents.
inline constexpr std::int32_t kItemFirmwareFile = 502;
inline constexpr std::int32_t kItemRotateMarker = 609;
inline constexpr std::int32_t kItemMarkFeed = 701;

}  // namespace rz::opos
