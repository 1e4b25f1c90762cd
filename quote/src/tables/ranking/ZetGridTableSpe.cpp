/*
 * Builds one request for all nine rankings, cuts its answer into a block per ranking, and fills
 * and paints a small table from each block. The path runs from GetRequestData, which also sets the
 * shared row limit, through SplitAnswer to FillRanking, which reads that limit again. A RankSlot
 * ties a table to its title, index and kind bit; the slot must be set before a request, a fill or
 * the title can work. The value column must stay at index 2, because the column flags, its colour
 * and the cell painting all look for it there.
 */
#include "tables/ranking/ZetGridTableSpe.h"

#include <algorithm>
#include <cstring>

#include <ZetMenu.h>

#include "KqBase.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/views/ViewMulti.h"
#include "tables/columns/jwTableColume.h"

IMPLEMENT_DYNCREATE(CZetGridTableSpe, CKqGridTable)

namespace kr::quote::ranking {
namespace {

// The fixed part of each slot, pane by pane; the fast rankings' titles are buffers the
// answer's minutes rewrite.
struct SlotDef {
  // Null for the two slots whose title lives in a buffer given to InitSlots.
  const char* title;
  uint16_t kind;
};
// Pane order is not bit order: slot 1 holds bit 0x4 and slot 3 holds bit 0x2. Match an answer
// block to a pane by its kind, not by its position. Together the nine kinds make 0x1FF, the mask
// GetRequestData sends.
constexpr SlotDef kSlotDefs[kSlots] = {
    {"今日涨幅排名", 0x1},   {nullptr, 0x4},          {"今日委比前几名", 0x10},
    {"今日跌幅排名", 0x2},   {nullptr, 0x8},          {"今日委比后几名", 0x20},
    {"今日震幅排名", 0x40},  {"今日量比排名", 0x80},  {"今日总金额排名", 0x100},
};

// Used when the page height gives no usable row count; the same 9 is the starting value of
// s_nRowLimit.
constexpr int kDefaultLimit = 9;
constexpr int kRowHeight = 21;

// Copies the bytes instead of casting the pointer, since a field in an answer need not be aligned
// for its type.
uint16_t U16(const char* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
int32_t I32(const char* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

// Slots 1 and 4 keep pointers to the two buffers, not copies, so the buffers must outlive the
// slots, and text written into them later becomes the title at the next paint. Each slot's table
// is cleared too, so tables are attached after this call.
void InitSlots(RankSlot (&slots)[kSlots], char* fastRise, char* fastFall, int bufferSize) {
  std::snprintf(fastRise, (size_t)bufferSize, "%s", "快速涨幅排名");
  std::snprintf(fastFall, (size_t)bufferSize, "%s", "快速跌幅排名");
  for (int i = 0; i < kSlots; ++i) {
    slots[i].index = i;
    slots[i].kind = kSlotDefs[i].kind;
    slots[i].title = kSlotDefs[i].title ? kSlotDefs[i].title : (i == 1 ? fastRise : fastFall);
    slots[i].table = nullptr;
  }
}

CString ValueText(int index, int value, short decimals, bool oldDataMode) {
  char text[CPublicData::kLongToStringMax] = {};
  // The rankings of slots 0 to 6 carry values in another scale in the new mode: a value of 5 is
  // passed on as 50000, in the old mode as 5. Slots 7 and 8 ignore the mode.
  const double f = oldDataMode ? 1.0 : 10000.0;
  switch (index) {
    case 0:
    // Only the two daily rise and fall rankings pass 1000 as the third argument; the others pass
    // 100. Slots 0, 1, 3 and 4 use the stock's own decimals, the rest a fixed two.
    case 3: CPublicData::LongToString(value * f, 0.0, 1000.0, decimals, text, 4); break;
    case 1:
    case 4: CPublicData::LongToString(value * f, 0.0, 100.0, decimals, text, 4); break;
    case 2:
    case 5:
    case 6: CPublicData::LongToString(value * f, 0.0, 100.0, 2, text, 4); break;
    case 7:
    case 8: CPublicData::LongToString(value, 0, 100, 2, text, 0); break;
    default: return CString();
  }
  return CString(text);
}

// Each set mask bit owns n entries in a row after the head. With mask 0x5, n 3 and 88 bytes, bit 0
// takes the 48 bytes from 24; bit 2 starts at 72, where 16 bytes are left, so its block holds one
// entry and says so in its count.
std::vector<RankBlock> SplitAnswer(const uint8_t* data, size_t size) {
  std::vector<RankBlock> out;
  if (!data || size < (size_t)kHeadLength) return out;
  int16_t mask, count;
  std::memcpy(&mask, data + 16, 2);
  std::memcpy(&count, data + 18, 2);
  if (mask < 1) return out;
  // A negative count is read as zero; each set bit then still yields a block, made of the head
  // alone.
  const size_t n = count > 0 ? (size_t)count : 0;
  size_t at = (size_t)kHeadLength;
  for (int bit = 0; bit < kSlots; ++bit) {
    const uint16_t kind = (uint16_t)(1u << bit);
    if (!(mask & kind)) continue;
    // The comparison comes first because size - at is unsigned and would wrap to a huge number
    // once at has passed the end.
    const size_t held = at < size ? (size - at) / kEntryLength : 0;
    const size_t take = std::min(n, held);
    RankBlock block;
    block.kind = kind;
    block.bytes.assign(data, data + kHeadLength);
    // The copied head gets this block's single bit in place of the whole mask, as FillRanking
    // accepts a block only when that field equals its slot's kind.
    std::memcpy(block.bytes.data() + 16, &kind, 2);
    const uint16_t taken = (uint16_t)take;
    std::memcpy(block.bytes.data() + 18, &taken, 2);
    if (take) block.bytes.insert(block.bytes.end(), data + at, data + at + take * kEntryLength);
    // Steps by the announced n, not by the entries taken, so a later block is read from its own
    // place or, past the end, stays empty.
    at += n * kEntryLength;
    out.push_back(std::move(block));
  }
  return out;
}

// A third of the height belongs to one pane, and one row is taken off for the heading. With 900
// pixels and rows of 21, 299.5 / 21 gives 14 and the result is 13. With 63 pixels the result would
// be -1, so the default 9 is returned.
int RowLimitFor(int height, int rowHeight) {
  if (height <= 0 || rowHeight <= 0) return kDefaultLimit;
  const int n = (int)((height / 3.0 - 0.5) / rowHeight) - 1;
  return n < 1 ? kDefaultLimit : n;
}

}  // namespace kr::quote::ranking

using namespace kr::quote::ranking;

// Written by whichever table builds the request and read by every table in FillRanking, so all
// panes cut their rows at the number last asked for.
int CZetGridTableSpe::s_nRowLimit = 9;
int (*CZetGridTableSpe::s_oldDataMode)() = &IsOldDataMode;

CZetGridTableSpe::CZetGridTableSpe() { SetKqHelpID("[综合排名报表]"); }
CZetGridTableSpe::~CZetGridTableSpe() {
  // The slot may already show another table; only a slot still pointing here is cleared, so that
  // no dangling pointer stays in it.
  if (m_pSlot && m_pSlot->table == this) m_pSlot->table = nullptr;
}

BOOL CZetGridTableSpe::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                              CCreateContext*) {
  // The grid's own Create takes its arguments in another order and has no use for the class name,
  // window name or context. The child and visible styles are added whatever the splitter passes.
  return CKqGridCtrl::Create(rect, pParentWnd, nID, dwStyle | WS_CHILD | WS_VISIBLE) != 0;
}

int CZetGridTableSpe::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKqGridTable::OnCreate(lpCreateStruct) == -1) return -1;
  // The same height goes into RowLimitFor; if the two differed, the number of rows asked for would
  // no longer fit the pane.
  m_nDefRowHeight = kRowHeight;
  return 0;
}

// Returns a zeroed 36-byte buffer made with new[], which passes to the caller, or null when the
// table has no slot; pLength is then left untouched. The fields are copied in at fixed offsets,
// and those not written stay zero. The list arguments are not used.
char* CZetGridTableSpe::GetRequestData(int*, char cIndex, short* pLength, int nInfoSwitch, StockList*, RequestList*,
                                       LengthList*) {
  if (!m_pSlot) return nullptr;
  char* out = new char[kRequestLength]();
  if (pLength) *pLength = kRequestLength;
  const uint16_t type = kAnswerType, two = 2, kinds = 0x1FF;
  uint16_t option = (uint16_t)nInfoSwitch;
  // An info switch with bit 0x40 set is replaced as a whole by 0x1301; the result goes into the
  // request twice, at 8 and at 20.
  if (option & 0x40) option = 0x1301;
  const uint32_t key = GetAskKey();
  std::memcpy(out, &type, 2);
  out[2] = cIndex;
  std::memcpy(out + 4, &key, 4);
  std::memcpy(out + 8, &option, 2);
  std::memcpy(out + 16, &two, 2);
  std::memcpy(out + 20, &option, 2);
  // The height is that of the window two levels up, which holds all panes, not of this table.
  // Without that window the limit is 9.
  CWnd* parent = ::IsWindow(m_hWnd) ? GetParent() : nullptr;
  CWnd* grand = parent ? parent->GetParent() : nullptr;
  int limit = 9;
  if (grand) {
    CRect client;
    grand->GetClientRect(&client);
    limit = RowLimitFor(client.Height(), kRowHeight);
  }
  s_nRowLimit = limit;
  const uint16_t n = (uint16_t)limit;
  std::memcpy(out + 22, &n, 2);
  std::memcpy(out + 24, &kinds, 2);
  return out;
}

// The set's name does not choose the columns here: the three are fixed, and their order matters
// because the value column is looked up by index 2.
void CZetGridTableSpe::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  AddColumn(kNameColumn);
  AddColumn(kPriceColumn);
  AddColumn(kValueColumn);
  // The value column's flags are the table's own: the catalogue's word is every table's,
  // and the nine rankings want two different ones at once.
  if (jwTableColume* value = CKqGridTable::GetColumnObject(2);
      value && value->m_nColumnID == kValueColumn && !(value->m_cOwned & jwTableColume::kOwnMask)) {
    // The new word starts as a copy of the flags in force. The own-mask bit records that the
    // column no longer points at the catalogue's word, and GetColumnObject tests it before
    // writing.
    value->m_pMask = new UINT(value->Mask());
    value->m_cOwned |= jwTableColume::kOwnMask;
  }
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

// Sets the flags and colour again at each fetch, so a table given another slot follows it without
// rebuilding its columns. Other columns, and a table without a valid slot, get the base's column
// unchanged.
jwTableColume* CZetGridTableSpe::GetColumnObject(int nCol) {
  jwTableColume* column = CKqGridTable::GetColumnObject(nCol);
  if (!column || nCol != 2 || !m_pSlot || m_pSlot->index < 0 || m_pSlot->index >= kSlots) return column;
  // Writing through a mask the column does not own would change the flags of every table sharing
  // the catalogue's word.
  if (column->m_cOwned & jwTableColume::kOwnMask)
    *column->m_pMask = m_pSlot->index >= 7 ? kPlainValueFlags : kSignedValueFlags;
  if (m_pSlot->index >= 7) {
    CPublicData* settings = GetZetPublicData();
    // The column points at the settings entry itself, so a colour changed there is seen at the
    // next paint.
    if (ColorProperty* entry = settings ? settings->GetColorEntry(kAmountColour) : nullptr)
      column->m_pTextColor = &entry->m_lColor;
  }
  return column;
}

// Adds to what the list already holds, and the returned number is the size of the whole list.
int CZetGridTableSpe::GetAllStocks(StockList* pOut) {
  if (!pOut) return 0;
  for (int r = m_nFixedRows; r < m_nRows; ++r)
    if (StockUserInfo* stock = GetRowStock(r)) pOut->Add(stock);
  return (int)pOut->GetSize();
}

CCellRange CZetGridTableSpe::GetVisibleNonFixedCellRange(LPRECT pRect) {
  CCellRange range = CKqGridTable::GetVisibleNonFixedCellRange(pRect);
  if (!::IsWindow(m_hWnd) || range.minRow < m_nFixedRows || range.minCol < 0) return range;
  CRect client;
  GetClientRect(&client);
  // The 4 extra pixels are the tolerance for a cut last row. With a client of 206, a heading of 21
  // and rows of 21, 189 pixels count as free and nine rows fit; the real 185 would hold only
  // eight.
  int left = client.Height() - GetFixedRowHeight() + 4;
  int row = range.minRow;
  while (row < m_nRows && GetRowHeight(row) <= left) left -= GetRowHeight(row++);
  // At least the first row stays in the range even when it does not fit, and the range never
  // passes the last row.
  range.maxRow = std::min(std::max(row - 1, range.minRow), m_nRows - 1);
  // Columns get no tolerance: one must fit whole to count, except the first.
  int width = client.Width() - GetFixedColumnWidth();
  int col = range.minCol;
  while (col < m_nCols && GetColumnWidth(col) <= width) width -= GetColumnWidth(col++);
  range.maxCol = std::min(std::max(col - 1, range.minCol), m_nCols - 1);
  return range;
}

int CZetGridTableSpe::ShowRowMenu(int, int, CCellID) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  return ShowTableMenu(cursor);
}

void CZetGridTableSpe::ShowHeadingMenu(CString, int, int) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ShowTableMenu(cursor);
}

int CZetGridTableSpe::ShowTableMenu(CPoint point) {
  CZetMenu menu;
  // The resource manager's menu comes first, the program's own resource is the fallback. Each way
  // out before the tracking returns 0.
  if (!g_ResManager.LoadMenuFromRes(&menu, kTableMenu) && !menu.LoadMenu(kTableMenu)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup || popup->GetMenuItemCount() == 0) return 0;
  menu.LoadToolbar(kMenuImages);
  CViewCutPage::MenuList subMenus;
  // A negative position means the menu has no such item; the block lists are then left out and the
  // menu is shown without them.
  const int at = FindMenuItemByText(popup, "加入到板块", 0, 0);
  if (CMenu* blocks = at >= 0 ? popup->GetSubMenu(at) : nullptr)
    CViewCutPage::CreateBlockMenu(nullptr, blocks, kBlockListsFirst, &subMenus, kBlockListsKind, nullptr, 0, nullptr);
  // The chosen command goes to the active page frame; the table itself is the owner only when no
  // frame is active.
  CWnd* owner = GetActiveChildFrame();
  const UINT shown = TrackExtPopupMenu(owner ? owner : this, popup, point.x, point.y, 0x801, 1);
  // The block popups stay in the menu, which destroys them with itself; their objects go.
  for (INT_PTR i = 0; i < subMenus.GetSize(); ++i) {
    // Detach has to come before delete, as CMenu's destructor would otherwise destroy the handle
    // the parent menu still owns.
    subMenus[i]->Detach();
    delete subMenus[i];
  }
  return shown ? 1 : 0;
}

CFrameWnd* CZetGridTableSpe::GetHostFrame() { return OpenPageFrame(kHostPage, 0, nullptr, nullptr, 0); }

void CZetGridTableSpe::FillRanking(const char* block, int length, int index) {
  // A block of another ranking, or one shorter than a head, leaves the rows as they are.
  if (!m_pSlot || !block || length < kHeadLength || U16(block + 16) != m_pSlot->kind) return;
  ClearStocks();
  // Empty places for the heading rows keep stock indexes equal to row indexes.
  m_ayStock.SetSize(m_nFixedRows);
  m_ayValueText.clear();
  const int fits = (length - kHeadLength) / kEntryLength;
  // Three bounds apply: the block's own count, the shared limit and the whole entries its length
  // holds. A count of 20 with a limit of 13 and 160 bytes of entries gives 10 rows.
  const int n = std::min({(int)U16(block + 18), s_nRowLimit, fits});
  struct Row {
    StockUserInfo* stock;
    int32_t price, value;
  };
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    const char* entry = block + kHeadLength + i * kEntryLength;
    CodeInfo code{};
    std::memcpy(&code, entry, sizeof code);
    if (code.m_marketType == 0) continue;
    char text[7] = {};
    // The code has six characters and no terminator of its own; the seventh zero byte ends the
    // string.
    std::memcpy(text, code.m_code, 6);
    auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(text, code.m_marketType, 1, 0));
    // A stock that is not known adds to neither list. The second pass puts rows[i] at row
    // m_nFixedRows + i, so the two lists must grow together.
    if (!stock) continue;
    AddStock(stock);
    rows.push_back({stock, I32(entry + 8), I32(entry + 12)});
  }
  const int total = (int)m_ayStock.GetSize();
  FillRows(total, TRUE);
  const bool oldMode = s_oldDataMode && s_oldDataMode();
  for (int i = 0; i < (int)rows.size(); ++i) {
    const int row = m_nFixedRows + i;
    StockUserInfo* stock = rows[(size_t)i].stock;
    const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    const short decimals = CStockManager::GetStockPriceDecimal(&stock->m_stockCode);
    const int close = (int)stock->m_prevClose;
    // A price of zero is replaced by the previous close, so the row shows the close instead of an
    // empty price.
    const int price = rows[(size_t)i].price ? rows[(size_t)i].price : close;
    char text[CPublicData::kLongToStringMax] = {};
    CPublicData::LongToString(price, close, (int)(unit > 0 ? unit : 1), decimals, text, 0);
    SetCellText(row, kPriceColumn, text, 17, nullptr);
    // An index outside 0 to 8 has no value format; the price text then fills the value column as
    // well.
    CString value = index >= 0 && index <= 8 ? ValueText(index, rows[(size_t)i].value, decimals, oldMode) : CString(text);
    m_ayValueText.push_back(value);
    SetCellText(row, kValueColumn, value, 17, nullptr);
  }
  // Only the table holding the keyboard focus places a focus cell by itself; otherwise each of the
  // nine would show one after an answer.
  if (total > m_nFixedRows && !GetFocusCell().IsValid() && ::GetFocus() == m_hWnd)
    SetFocusCell(m_nFixedRows, m_nFixedCols);
  FitColumnsToWidth();
  if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

CString CZetGridTableSpe::ValueTextAt(int row) {
  return row >= 0 && row < (int)m_ayValueText.size() ? m_ayValueText[(size_t)row] : CString();
}

// An arrow key passes the focus on only at the edge of the other table. With one heading row and
// ten rows in all, Down leaves from row 9 and Up from row 1; elsewhere the call does nothing. An
// other table without data rows has no edge and lets the focus go at once.
void CZetGridTableSpe::MoveFocusFrom(CKqGridTable* other, UINT key) {
  if (!other || other == this || !::IsWindow(m_hWnd) || !::IsWindow(other->m_hWnd)) return;
  const CCellID from = other->GetFocusCell();
  if (!from.IsValid()) return;
  if (other->GetRowCount() > other->GetFixedRowCount()) {
    if (key == VK_DOWN && from.row != other->GetRowCount() - 1) return;
    if (key == VK_UP && from.row != other->GetFixedRowCount()) return;
  }
  // The old cell is repainted after its focus is taken away, using the position saved before, so
  // no focus mark stays behind.
  other->SetFocusCell(-1, -1);
  other->RedrawCell(from.row, from.col);
  const int last = GetRowCount() - 1;
  int row = from.row;
  // Up enters at the last row, Down at the first data row. A click keeps the row number, cut to
  // the last row when this table is shorter: row 8 becomes row 5 in a table whose last row is 5.
  if (key == VK_UP) {
    row = last;
  } else if (key == VK_DOWN) {
    row = m_nFixedRows;
  } else if (!(row < GetRowCount() || GetRowCount() <= m_nFixedRows)) {
    row = last;
  }
  // A table without data rows has last below m_nFixedRows and gets no focus cell, though the
  // keyboard focus still moves to it.
  if (row >= m_nFixedRows && row <= last) {
    EnsureVisible(row, from.col);
    SetFocusCell(row, from.col);
    RedrawCell(row, from.col);
  }
  other->Invalidate(FALSE);
  Invalidate(FALSE);
  SetFocus();
}

void CZetGridTableSpe::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_F5) {
    // F5 becomes a double-click message, handled before SendMessage returns; the base never sees
    // the key.
    SendMessage(WM_LBUTTONDBLCLK, nChar, 0);
    return;
  }
  CKqGridTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZetGridTableSpe::OnLButtonDown(UINT nFlags, CPoint point) {
  CKqGridTable::OnLButtonDown(nFlags, point);
  // The click makes this table the page's current one, the focus coming over from the last.
  CWnd* parent = GetParent();
  if (auto* page = dynamic_cast<CViewMulti*>(parent ? parent->GetParent() : nullptr)) {
    // Read before SetCurrentGrid replaces it, or the table losing the focus could no longer be
    // found.
    CZetGridTableSpe* before = page->GetCurrentGrid();
    page->SetCurrentGrid(this);
    if (before && before != this) MoveFocusFrom(before, 0);
  }
}

void CZetGridTableSpe::FitColumnsToWidth() {
  // Sizes can arrive before there are columns, and the division below needs at least one.
  if (!::IsWindow(m_hWnd) || m_nCols < 1) return;
  CRect client;
  GetClientRect(&client);
  const int free = std::max(0, client.Width() - 2);
  // The pixels left over by the division go to the first columns, one each: 301 free pixels over
  // three columns give 101, 100 and 100.
  for (int c = 0; c < m_nCols; ++c) SetColumnWidth(c, free / m_nCols + (c < free % m_nCols ? 1 : 0));
}

void CZetGridTableSpe::OnSize(UINT nType, int cx, int cy) {
  CKqGridTable::OnSize(nType, cx, cy);
  FitColumnsToWidth();
}

BOOL CZetGridTableSpe::DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                                     jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* pFloatFont) {
  if (nRow >= m_nFixedRows)
    return CKqGridTable::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont);
  // The heading row shows the ranking's title across the whole width.
  CRect client;
  GetClientRect(&client);
  const CRect strip(client.left, rect.top, client.right, rect.bottom);
  // Each heading cell is blackened, also when no title follows, so that nothing of an earlier
  // title remains.
  pDC->FillSolidRect(&rect, RGB(0, 0, 0));
  // Cells paint left to right: the last one writes the title over the whole strip, so that
  // no glyph is cut at a column's edge.
  if (!m_pSlot || !m_pSlot->title || nCol != m_nCols - 1) return TRUE;
  // Saving the device context keeps the title's text colour and background mode out of the cells
  // painted after it.
  const int saved = pDC->SaveDC();
  CFont* old = pFont ? pDC->SelectObject(pFont) : nullptr;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(RGB(255, 255, 0));
  CRect text = strip;
  pDC->DrawText(m_pSlot->title, -1, &text, 0x825);
  if (old) pDC->SelectObject(old);
  pDC->RestoreDC(saved);
  return TRUE;
}

BOOL CZetGridTableSpe::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                                 jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* pFloatFont,
                                 GRID_ITEM* pItem, GridColorPair* pColors) {
  if (nCol != 2 || !pColumn || !pItem)
    return CKqGridTable::PaintCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont, pItem,
                                   pColors);
  // A ranking's value takes the colour of its sign, not the column's, but in the amount
  // ranking, whose values have no sign: there the column's fixed colour is the cell's.
  COLORREF* const columnColour = pColumn->m_pTextColor;
  // Both colour pointers are changed for this one call and put back after it. The column object
  // serves all rows, so a change left in it would reach the next cells.
  COLORREF* const itemColour = pItem->m_pTextColor;
  if (m_pSlot && m_pSlot->kind == 0x100)
    pItem->m_pTextColor = columnColour;
  else
    pColumn->m_pTextColor = nullptr;
  const BOOL painted = CKqGridTable::PaintCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont,
                                               pFloatFont, pItem, pColors);
  pColumn->m_pTextColor = columnColour;
  pItem->m_pTextColor = itemColour;
  return painted;
}
