// CGridSpread: the price distribution of one instrument ("分价表"): one row per trade price
// of the day with its volume, that volume's share, and the parts bought ("外 盘") and sold
// ("内 盘") actively, drawn as bars growing away from the border between them on one
// shared scale. The levels live in SpreadBook in price order; a column sort orders only
// the display index, so later pushes still find their levels.
#pragma once

#include <vector>

#include "tables/detail/GridTableDetailBase.h"
#include "tables/detail/SpreadBook.h"

namespace kr::quote::detail {

// Where a bar cell puts its number and its bar: the number at the outer side, the bar
// growing from the border of the two bar columns; fraction f of the scale.
struct BarCellLayout {
  CRect text;
  UINT textFormat = 0;
  CRect bar;
  bool hasText = true;
};
// format: the cell's DrawText format (DT_CENTER a vertical bar, DT_RIGHT the bar from the
// right edge, else from the left).
BarCellLayout LayOutBarCell(const CRect& cell, UINT format, double fraction);

}  // namespace kr::quote::detail

class CGridSpread : public CGridTableDetailBase {
  DECLARE_DYNCREATE(CGridSpread)

 public:
  using SpreadLevel = kr::quote::detail::SpreadLevel;
  static constexpr DWORD kBarBesideText = 0x08000000;
  static constexpr DWORD kBarStyles = 0x0E000000;

  explicit CGridSpread(void* pHostWnd = nullptr);
  ~CGridSpread() override;

  // ==== operations replaced or added, in slot order =========================================
  BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                     UINT* pFormat, CFont* pFont, CFont* pFloatFont) override;
  BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) override;
  BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                 UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors) override;
  BOOL PaintBarCell(CDC* pDC, int nRow, int nCol, const CRect& rect, GRID_ITEM* pItem, int nTop,
                    int nBottom) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  CString GetTableName() override;
  void DrawBlock(CDC* pDC, int nXOffset, int nBlock) override;
  BOOL CanDragColumn(int nRow, int nCol) override;
  // The table opens on its first page, from the day's highest price down.
  BOOL StartsAtLastRecord(int nNotice) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnUpdateData(CNI_ReceiveData* pNotify) override;
  void OnColumnsChanged(CString strColumnSet) override;
  int SetCellText(int nRow, int nCol, CString strText, int nOptions, void* pHighlight) override;
  int FillRow(int nRow, int nRecord, CKqChildFrame* pFrame, long lUnit, int nDecimals, long lPrevClose) override;
  void SortRecords(WORD nColumnID) override;
  virtual void AddRealTime(const char* pRecord, int nCount);
  virtual void DrawSpread(CDC* pDC);

  // ==== the levels ==========================================================================
  void ClearLevels();
  void AddTicks(const kr::quote::detail::StockTick* pTicks, int nCount);
  void SizeBarColumns();
  double GetSortValue(const SpreadLevel& level, WORD nColumnID) const;
  void GetLevelExtremes(long& maxSell, long& minSell, long& maxBuy, long& minBuy) const;
  int GetLevelCount() const { return (int)m_book.levels.size(); }
  // The level shown at a display position.
  const SpreadLevel* GetShownLevel(int i) const;
  const kr::quote::detail::SpreadBook& Book() const { return m_book; }

 protected:
  // The display order follows the sort after every fold.
  void ReorderShown();
  // Levels a push added: the pages grow to hold them and the page on screen stays.
  void TakeAddedLevels();
  DECLARE_MESSAGE_MAP()

  kr::quote::detail::SpreadBook m_book;
  std::vector<int> m_order;
  WORD m_nSortedColumn = 0;
};
