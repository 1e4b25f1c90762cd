// The format flag tables of the column format dialog.
#include "dialogs/columns/ColumnFormat.h"

namespace kr::quote::columns {

namespace {
constexpr uint32_t kSameColour = 1u << 12;
constexpr uint32_t kFixed = 1u << 21;
constexpr uint32_t kAbsolute = 1u << 23;
constexpr uint32_t kHorizontal = 1u << 26;
// The position is the type number of the dialog; 6 stands for the horizontal bit and 7 for no type
// bit at all.
constexpr uint32_t kTypeBits[] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x2000000};
constexpr uint32_t kAllTypeBits = 0x10000 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x2000000 | kHorizontal;
constexpr uint32_t kAuto = 0x100, kArrows = 0x200, kUnderline = 0x400, kSign = 0x800;
constexpr uint32_t kAttributeBits = kAuto | kArrows | kUnderline | kSign;
// What each attribute index sets; the last one is the sign with the underline.
constexpr uint32_t kAttributeFlags[] = {kAuto, kArrows, kUnderline, kSign, kArrows | kUnderline, kSign | kUnderline};
}  // namespace

ColumnFormatControls ControlsOfFlags(uint32_t flags) {
  ColumnFormatControls c;
  if (flags == kNoFormat) return c;
  c.bSameColour = (flags & kSameColour) != 0;
  c.bFixed = (flags & kFixed) != 0;
  c.bAbsolute = (flags & kAbsolute) != 0;
  // Bits 17 and 18 are the flags of types 1 and 2, so the absolute box is enabled for these or
  // when it is already set.
  c.bAbsoluteEnabled = (flags & (kAbsolute | (1u << 17) | (1u << 18))) != 0;
  c.nType = -1;
  // If several type bits are set, the lowest type number wins.
  for (int i = 0; i < 6 && c.nType < 0; ++i)
    if (flags & kTypeBits[i]) c.nType = i;
  if (c.nType < 0) c.nType = (flags & kHorizontal) ? 6 : 7;
  const uint32_t shown = flags & (kArrows | kUnderline | kSign);
  // The auto bit is tested first and hides any other attribute bits.
  if (flags & kAuto)
    c.nAttribute = 0;
  else if (shown == kArrows)
    c.nAttribute = 1;
  else if (shown == kUnderline)
    c.nAttribute = 2;
  else if (shown == kSign)
    c.nAttribute = 3;
  else if (shown == (kArrows | kUnderline))
    c.nAttribute = 4;
  else
    c.nAttribute = 5;
  return c;
}

// Bits no control stands for are carried over from oldFlags. A negative type or an attribute
// outside 0 to 5 leaves its group as it was; type 7 clears the type bits. For example, old flags
// 0x20000 with type 3 give 0x80000.
uint32_t FlagsOfControls(const ColumnFormatControls& c, uint32_t oldFlags) {
  uint32_t flags = oldFlags == kNoFormat ? 0 : oldFlags;
  auto put = [&flags](uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); };
  put(kSameColour, c.bSameColour);
  put(kFixed, c.bFixed);
  put(kAbsolute, c.bAbsolute);
  if (c.nType >= 0) {
    flags &= ~kAllTypeBits;
    if (c.nType < 6)
      flags |= kTypeBits[c.nType];
    else if (c.nType == 6)
      flags |= kHorizontal;
  }
  if (c.nAttribute >= 0 && c.nAttribute < 6) flags = (flags & ~kAttributeBits) | kAttributeFlags[c.nAttribute];
  return flags;
}

// Only the two lowest bits change: 0x403 with alignment 1 gives 0x401. A negative alignment
// returns the old flags untouched, even kNoFormat.
uint32_t FlagsOfAlignment(int nAlignment, uint32_t oldFlags) {
  if (nAlignment < 0) return oldFlags;
  const uint32_t base = oldFlags == kNoFormat ? 0 : (oldFlags & ~3u);
  return base | (nAlignment == 2 ? 2u : nAlignment == 1 ? 1u : 0u);
}

}  // namespace kr::quote::columns
