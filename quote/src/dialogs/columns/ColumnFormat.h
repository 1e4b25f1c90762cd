// A column's format flags as the column format dialog shows them, and back.
#pragma once

#include <cstdint>

namespace kr::quote::columns {

// The flags of a column that has no format set.
inline constexpr uint32_t kNoFormat = 0xFFFFFFFFu;

struct ColumnFormatControls {
  int nType = -1;        // the type combo's index, -1 none
  int nAttribute = 0;    // the attribute combo's index, -1 none
  bool bSameColour = false;  // bit 12
  bool bFixed = false;       // bit 21
  bool bAbsolute = false;    // bit 23
  bool bAbsoluteEnabled = true;
};

ColumnFormatControls ControlsOfFlags(uint32_t flags);
// The flags the controls stand for, the bits they do not show taken from the old flags
// (none of them when the old flags say no format is set).
uint32_t FlagsOfControls(const ColumnFormatControls& controls, uint32_t oldFlags);
// Whether the type leaves the sort option open: not for none, text and dates.
inline bool TypeAllowsAbsolute(int nType) { return nType != -1 && nType != 0 && nType != 3; }

// Alignment flags (bit 0 centre, bit 1 right) to a radio value 0 left, 1 centre, 2 right,
// and a radio value into old flags.
inline int AlignmentOfFlags(uint32_t flags) { return (flags & 2) ? 2 : (int)(flags & 1); }
uint32_t FlagsOfAlignment(int nAlignment, uint32_t oldFlags);

}  // namespace kr::quote::columns
