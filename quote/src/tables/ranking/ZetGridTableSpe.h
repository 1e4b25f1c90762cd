// CZetGridTableSpe: one of the nine small tables of the composite ranking page: the top
// stocks of one ranking (today's rise, the fast rise, the order ratio …) with name, price
// and the ranking's value. The page asks for all nine rankings through its first table and
// hands each table its part of the answer; the table takes no answer itself.
#pragma once

#include <cstdint>
#include <vector>

#include "tables/quote/KqGridTable.h"

class CZetGridTableSpe;

// One pane of the ranking page: its title, its place, its ranking's bit and the table shown.
struct RankSlot {
  const char* title = nullptr;
  int index = 0;
  uint16_t kind = 0;
  CZetGridTableSpe* table = nullptr;
};

namespace kr::quote::ranking {

constexpr int kSlots = 9;
constexpr uint16_t kAnswerType = 0x0205;
constexpr int kRequestLength = 36;
constexpr int kHeadLength = 24;
constexpr int kEntryLength = 16;
constexpr int kNameColumn = 10047, kPriceColumn = 10049, kValueColumn = 10067;
// The value column's flags by slot index: the rises and ratios keep their sign, the volume
// ratio and the amount show it not.
constexpr UINT kSignedValueFlags = 0x20875, kPlainValueFlags = 0x20175;
// The colour entry the volume ratio's and the amount's values take ("成交额").
constexpr short kAmountColour = 14;
// The context menu, its images, and the block lists put under its "加入到板块".
constexpr UINT kTableMenu = 26030, kMenuImages = 26151, kBlockListsFirst = 26273;
constexpr int kBlockListsKind = 243;
// The frame of the multi pages, the ranking page among them.
constexpr int kHostPage = 29849;

// The slots in pane order (row by row): title, index and bit of each ranking.
void InitSlots(RankSlot (&slots)[kSlots], char* fastRise, char* fastFall, int bufferSize);
// The value text of a ranking (by its slot index) in the old data mode or the new one.
CString ValueText(int index, int value, short decimals, bool oldDataMode);
// One ranking's part of an answer: its bit, and the head with that bit and the count of the
// entries that follow.
struct RankBlock {
  uint16_t kind = 0;
  std::vector<char> bytes;
};
// The parts of a composite ranking answer (its mask at 16, n at 18), in bit order; only whole
// entries the bytes hold are in them. Empty when the answer is shorter than its head or its
// mask is not positive.
std::vector<RankBlock> SplitAnswer(const uint8_t* data, size_t size);
// N for a table whose grandparent's client is height pixels high (9 when unusable).
int RowLimitFor(int height, int rowHeight);

}  // namespace kr::quote::ranking

class CZetGridTableSpe : public CKqGridTable {
  DECLARE_DYNCREATE(CZetGridTableSpe)

 public:
  CZetGridTableSpe();
  ~CZetGridTableSpe() override;

  // Made by a splitter as a pane.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  void SetSlot(RankSlot* slot) { m_pSlot = slot; }
  RankSlot* GetSlot() const { return m_pSlot; }
  // The rows from one ranking's block (head of 24 bytes with the ranking's bit at 16 and its
  // count at 18, then 16-byte entries); the block's length bounds what is read.
  void FillRanking(const char* block, int length, int index);
  // The focus comes over from another table of the page (key Up, Down, or 0 for a click).
  void MoveFocusFrom(CKqGridTable* other, UINT key);
  // The row's value as shown, by data row (0 the first).
  CString ValueTextAt(int row);
  int GetDataRowCount() const { return m_ayStock.GetSize() > m_nFixedRows ? (int)m_ayStock.GetSize() - m_nFixedRows : 0; }

  // The shared N of all ranking tables (recomputed at each request).
  static int s_nRowLimit;
  // The data mode the values are read in; a test may set its own.
  static int (*s_oldDataMode)();

  char* GetRequestData(int* pReserved, char cIndex, short* pLength, int nInfoSwitch, StockList* pCollect,
                       RequestList* pRequests, LengthList* pLengths) override;
  void OnColumnsChanged(CString strColumnSet) override;
  // The value column's flags and colour follow the table's ranking.
  jwTableColume* GetColumnObject(int nCol) override;
  // The stocks of the data rows, in row order.
  int GetAllStocks(StockList* pOut) override;
  // A last row cut by at most 4 pixels counts as shown, so that the focus on it does not
  // scroll the table; the columns are those the width holds.
  CCellRange GetVisibleNonFixedCellRange(LPRECT pRect = nullptr) override;
  // A right click anywhere in the table (its title row too) shows the table's menu.
  int ShowRowMenu(int x, int y, CCellID cell) override;
  void ShowHeadingMenu(CString strHeading, int x, int y) override;
  // The ranking menu at a screen point; its choice goes to the active page frame. 0 when
  // no menu was shown.
  int ShowTableMenu(CPoint point);
  // The frame showing the multi pages, not opened when there is none.
  CFrameWnd* GetHostFrame();
  void OnUpdateData(CNI_ReceiveData*) override {}
  BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }
  BOOL PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                 UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair* pColors) override;
  BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                     UINT* pFormat, CFont* pFont, CFont* pFloatFont) override;
  afx_msg void OnSize(UINT nType, int cx, int cy) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) override;

 private:
  // The three columns share the width evenly.
  void FitColumnsToWidth();
  RankSlot* m_pSlot = nullptr;
  std::vector<CString> m_ayValueText;
};
