// What the floating data box shows for a kind, apart from any window: how many lines it
// draws and how tall it is made, the caption and the colour role of each value, and the
// split of a date into its year and month-day.
#pragma once

#include <afx.h>

namespace kr::quote::databox {

// The kind word: the low byte is the box kind, the high byte holds the state bits.
constexpr DWORD kKindIndex = 0x01;
constexpr DWORD kKindTrend = 0x02;
constexpr DWORD kKindKLine = 0x04;
constexpr DWORD kKindFund = 0x10;
constexpr DWORD kKindBond = 0x20;
constexpr DWORD kKindTicks = 0x40;
constexpr DWORD kKindBits = 0x77;
constexpr DWORD kKindKLineFamily = kKindKLine | kKindFund | kKindBond;
constexpr DWORD kPinned = 0x100;
constexpr DWORD kCollapsed = 0x200;

// The lines drawn: 18 K-line, 8 index, 20 fund or bond, 8 trend with ticks, else 10.
int LinesDrawn(DWORD kind);
// The rows the box is made tall for when its kind is set: 18 (K-line), 10 (trend), 20
// (fund or bond), 8 (index or ticks); 0 when the kind has none of the kind bits.
int RowsForKind(DWORD kind);
// The rows of the first sizing: 18 (K-line), 10 (trend), 8 (index), else one.
int RowsForFirstSize(DWORD kind);

// The caption of value pair 0..9 for the kind.
CString CaptionOf(int pair, DWORD kind);

// How a value is coloured.
enum class ValueRole { Time, Price, Volume, Amount, Plain };
ValueRole RoleOf(int pair, DWORD kind);

// A K-line time text that is an eight-digit date (above 12319999, so that month-day-time
// keys are not mistaken for one): its year and month-day.
bool SplitDate(const CString& text, DWORD kind, int& year, int& monthDay);

}  // namespace kr::quote::databox
