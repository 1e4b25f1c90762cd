// The data box's rows by kind.
#include "pages/databox/BoxRows.h"

#include <cstdlib>

namespace kr::quote::databox {

// The bits are tested in a fixed order, so the K-line bit wins over the others in a mixed kind.
// Two lines make one pair: 18 lines give pairs 0 to 8, and 20 lines add pair 9.
int LinesDrawn(DWORD kind) {
  if (kind & kKindKLine) return 18;
  if (kind & kKindIndex) return 8;
  if (kind & (kKindFund | kKindBond)) return 20;
  if (kind & kKindTicks) return 8;
  return 10;
}

int RowsForKind(DWORD kind) {
  if (kind & kKindKLine) return 18;
  if (kind & kKindTrend) return 10;
  if (kind & (kKindFund | kKindBond)) return 20;
  if (kind & (kKindIndex | kKindTicks)) return 8;
  return 0;
}

int RowsForFirstSize(DWORD kind) {
  if (kind & kKindKLine) return 18;
  if (kind & kKindTrend) return 10;
  if (kind & kKindIndex) return 8;
  return 1;
}

CString CaptionOf(int pair, DWORD kind) {
  // Funds and bonds belong to the K-line family, so they get the open, high, low and close
  // captions too. RoleOf makes the same test; the two must agree, or a caption would stand over a
  // value in the wrong colour.
  const bool kline = (kind & kKindKLineFamily) != 0;
  const bool index = (kind & kKindIndex) != 0;
  switch (pair) {
    case 0: return "时间";
    case 1: return kline ? "开盘" : index ? "指数" : "最新";
    case 2: return kline ? "最高" : "涨跌";
    case 3: return kline ? "最低" : index ? "手数" : (kind & kKindTicks) ? "跳动量" : "均价";
    case 4: return kline ? "收盘" : "手数";
    case 5: return "总量";
    case 6: return "金额";
    case 7: return "涨跌";
    case 8: return "换手";
    case 9: return (kind & kKindFund) ? "净值" : "利息";
    default: return CString();
  }
}

ValueRole RoleOf(int pair, DWORD kind) {
  const bool kline = (kind & kKindKLineFamily) != 0;
  switch (pair) {
    case 0: return ValueRole::Time;
    case 1:
    case 2:
    case 7: return ValueRole::Price;
    case 3: return kline || !(kind & (kKindIndex | kKindTicks)) ? ValueRole::Price : ValueRole::Volume;
    case 4: return kline ? ValueRole::Price : ValueRole::Volume;
    case 5: return ValueRole::Volume;
    case 6: return ValueRole::Amount;
    default: return ValueRole::Plain;
  }
}

bool SplitDate(const CString& text, DWORD kind, int& year, int& monthDay) {
  if (!(kind & kKindKLineFamily)) return false;
  const char* s = text.GetString();
  // The exact length is checked first, so the digit loop stays inside the text.
  if (text.GetLength() != 8) return false;
  for (int i = 0; i < 8; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  const long value = std::strtol(s, nullptr, 10);
  // The text 12311459 is refused here, while 20240315 passes and splits into year 2024 and
  // month-day 315. The lost leading zero is put back when the date is drawn.
  if (value <= 12319999) return false;
  year = (int)(value / 10000);
  monthDay = (int)(value % 10000);
  return true;
}

}  // namespace kr::quote::databox
