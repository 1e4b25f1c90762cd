// The F10 frame's module table and pane proportions.
#include "info/f10/F10Modules.h"

#include "MarketRecords.h"

namespace kr::quote::f10 {

// Each position owns a block of ten ids, so 30762 is bottom left. The ids from 30789 to 30949 are
// still module commands but belong to no position and give 0.
int PositionOfModule(int id) {
  if (id >= 30749 && id <= 30758) return kTopLeft;
  if (id >= 30759 && id <= 30768) return kBottomLeft;
  if (id >= 30769 && id <= 30778) return kTopRight;
  if (id >= 30779 && id <= 30788) return kBottomRight;
  return 0;
}

int StartModule(int nPosition) {
  switch (nPosition) {
    case kTopLeft: return 30749;
    // Not the first id of the block: 30759 is the expert page, 30760 the stock's trend.
    case kBottomLeft: return 30760;
    case kTopRight: return 30769;
    case kBottomRight: return 30779;
    default: return 0;
  }
}

// The rows are static, so the pointer stays valid and is not to be freed. A class name must match
// its IMPLEMENT_DYNCREATE class, as the page is made from the name.
const ModuleRow* ModuleRows(int* pCount) {
  static const ModuleRow rows[] = {
      {kTopLeft, 30752, "财务", "CViewTrees", 160, 30752, nullptr},
      {kTopLeft, 30751, "个股", "CViewTrees", 160, 30751, nullptr},
      {kTopLeft, 30750, "资讯", "CViewTrees", 160, 30750, nullptr},
      {kTopLeft, 30749, "秘笈", "CViewTrees", 160, 30749, nullptr},
      {kBottomLeft, 30759, "专家", "CViewExportOnline", 163, 30759, nullptr},
      {kBottomLeft, 30762, "深指", "CViewLittleQuote", 96, 48, nullptr},
      {kBottomLeft, 30761, "沪指", "CViewLittleQuote", 96, 48, "1A0001"},
      {kBottomLeft, 30760, "走势", "CViewLittleQuote", 96, 48, "000001"},
      {kTopRight, 30771, "行情分析", "CInfoQuote", 105, 0x10006, "000001"},
      {kTopRight, 30770, "图形分析", "CViewGraphAnalyse", 161, 30770, "000001"},
      {kTopRight, 30769, "资讯索引", "CViewInfoIndex", 163, 30769, "000001"},
      {kBottomRight, 30782, "板块对比", "CViewFinancialTable", 162, 30782, nullptr},
      {kBottomRight, 30781, "同业对比", "CViewFinancialTable", 162, 30781, nullptr},
      {kBottomRight, 30780, "图表分析", "CViewFinancialTable", 162, 30780, nullptr},
      {kBottomRight, 30779, "资讯浏览", "CViewInfo", 80, 104, nullptr},
  };
  *pCount = (int)(sizeof rows / sizeof rows[0]);
  return rows;
}

// The counts are written by hand and must change with the arrays. Each list holds the same ids as
// the table's rows of its position, so a new module needs an entry in both.
const int* TabOrder(int nPosition, int* pCount) {
  static const int topLeft[] = {30750, 30752, 30749, 30751};
  static const int bottomLeft[] = {30761, 30760, 30762, 30759};
  static const int topRight[] = {30770, 30769, 30771};
  static const int bottomRight[] = {30781, 30780, 30782, 30779};
  switch (nPosition) {
    case kTopLeft: *pCount = 4; return topLeft;
    case kBottomLeft: *pCount = 4; return bottomLeft;
    case kTopRight: *pCount = 3; return topRight;
    case kBottomRight: *pCount = 4; return bottomRight;
    default: *pCount = 0; return nullptr;
  }
}

bool IsIndexLike(const StockUserInfo* stock) {
  if (!stock) return false;
  // The cast keeps a negative short from spreading its sign into the upper bits. Examples: 0x1100
  // and 0x110E are indexes, 0x1101 has another kind, 0x1000 has no exchange.
  const unsigned type = (unsigned short)stock->m_stockCode.m_marketType;
  const unsigned kind = type & 0xF;
  return (type & 0xF000) == 0x1000 && (type & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

PaneLayout LayoutFor(int w, int h) {
  PaneLayout l{};
  l.leftWidth = kLeftColumnWidth;
  // A width of 1000 leaves 824 for the right column; 176 or less leaves none, and the rows stay 0.
  l.rightWidth = w - kLeftColumnWidth;
  l.bRows = l.rightWidth > 0;
  if (l.bRows) {
    // The products are cut, not rounded: 0.57 of 700 is 398.
    l.leftTop = (int)(h * 0.57);
    // Each row is cut for itself, so a pair can fall a pixel short: a height of 650 gives 370 and
    // 279, together 649.
    l.leftBottom = (int)(h * 0.43);
    l.rightTop = (int)(h * 0.33);
    l.rightBottom = (int)(h * 0.67);
  }
  return l;
}

}  // namespace kr::quote::f10
