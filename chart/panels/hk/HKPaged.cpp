// The paged tables of Hong Kong: the page list with its title row, the broker queue of one
// side and the related securities.
#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "DrawRHKTable.h"
#include "HKAnswers.h"
#include "HKData.h"
#include "KqBaseDC.h"
#include "KqTools.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "forms/FormText.h"
#include "futures/FuturesAnswers.h"
#include "table/TableDC.h"

// Keeps cell texts in a page list larger than the grid and copies one page at a time into the
// visible cells under a painted title row. The base class does the paging, the title and the arrow
// clicks. The broker table fills the list from a copied 0x0A05 block, and the related securities
// table fills it from the static record when the stock is set. Both clear the list, size it with
// AddRowEx, place texts with SetCellTextEx and end with ShowPage, in that order. Clicks on their
// texts open a tip or hand an instrument to the main window through two static function pointers.
int g_nHKBrokerPageRows = 7;

namespace {

constexpr int kMaxEntries = 80;
constexpr int kStaticLists = 144;  // three i16 counts, then the codes from 152
constexpr int kStaticCodes = 152;

COLORREF Colour(short id) { return *GetTableColour(id); }
COLORREF s_brokerTitleBk = RGB(206, 206, 255);

// The old pen goes back into the DC before the local one is destroyed, since GDI must not be left
// holding a deleted pen.
void Line(CKqBaseDC* dc, int style, COLORREF colour, int x0, int y0, int x1, int y1) {
  CPen pen(style, 1, colour);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  dc->SelectObject(old);
}

// For fixed-width fields that may fill their width without a closing zero: the text ends at the
// first zero byte or at the width.
CString Fixed(const char* p, int width) { return CString(p, (int)strnlen(p, (size_t)width)); }

CString ColourChar(int group) { return CPublicData::GetSpecialCharOfColor(group); }

void ReportMemory(int line) {
  CString text;
  text.Format("模块：ZuveVodeViv  文件：DrawRHKTable 行：%d \r\n\t\t\t描述：Memory Error", line);
  CKqTools::WriteError(text, nullptr);
}

// Returns null instead of throwing when memory runs out. The caller owns the block and frees it
// with delete[].
char* CopyBlock(const char* from, int length) {
  char* block = new (std::nothrow) char[(size_t)length];
  if (block != nullptr) std::memcpy(block, from, (size_t)length);
  return block;
}

// The entry count is a 32-bit number at offset 16 of the block; no block counts as none. It is
// returned as stored, so callers limit it.
int32_t EntriesOf(const char* block) {
  int32_t n = 0;
  if (block != nullptr) std::memcpy(&n, block + 16, 4);
  return n;
}

void OpenTip(CPoint point, const CString& text, const CString& title) { CPublicData::OpenTip(point, text, title); }

void PostToMain(UINT wParam, LPARAM lParam) {
  if (CWnd* main = AfxGetMainWnd()) main->PostMessage(JW_USER_DRAGDATA, wParam, lParam);
}

}  // namespace

// ---- page list --------------------------------------------------------------------------------

CDrawRHKTableBase::CDrawRHKTableBase(const CRect& rect) : CDrawRTable(rect) {}

int CDrawRHKTableBase::Create(unsigned short style, int columns, int rows, int groups, FontProperty* font, JwLOGPEN pen,
                              CGridLineArray& columnLines, CGridLineArray& rowLines, CKqView* view) {
  return CDrawRTable::Create(style, columns, rows, groups, font, pen, columnLines, rowLines, view);
}

// Adds whole pages to those already counted, so ClearEx must come first for a fresh list. With a
// page size of 28, 30 items need 2 pages and make 56 places. With n at 0 the page count stays, and
// at least one page of blank places exists.
void CDrawRHKTableBase::AddRowEx(int n) {
  if (m_nPageSize <= 0) return;
  if (n > 0) m_nPageCount += (n + m_nPageSize - 1) / m_nPageSize;
  m_ayItem.SetSize((INT_PTR)m_nPageSize * std::max(m_nPageCount, 1));
}

// The current page is left alone, which lets a refresh with ShowPage(-1) stay on the page being
// read.
void CDrawRHKTableBase::ClearEx() {
  m_ayItem.RemoveAll();
  m_nPageCount = 0;
}

// A column past the last one means the next page. With 4 columns and a page size of 28, column 5,
// row 2 is 2 x 4 + 1 + 28 = 37: row 2, column 1 of the second page.
void CDrawRHKTableBase::SetCellTextEx(CPoint at, const char* text) {
  if (m_nCols <= 0 || at.x < 0 || at.y < 0) return;
  const long long index =
      (long long)at.y * m_nCols + at.x % m_nCols + (long long)(at.x / m_nCols) * m_nPageSize;
  // The list does not grow here: a text beyond the places made by AddRowEx is dropped.
  if (index >= m_ayItem.GetSize()) return;
  m_ayItem[(INT_PTR)index] = text != nullptr ? text : "";
}

// A negative page means the current one, or the first if the list has become shorter. Any other
// number is taken as given, so the callers keep it in range.
void CDrawRHKTableBase::ShowPage(int page) {
  if (page < 0) {
    if (m_nCurPage >= m_nPageCount) m_nCurPage = 0;
    page = m_nCurPage;
  } else {
    m_nCurPage = page;
  }
  // A blank, not the empty-value marker: a page's free cells hold no value that is missing.
  const CString empty = " ";
  for (int i = 0; i < m_nPageSize; ++i) {
    const long long item = (long long)page * m_nPageSize + i;
    CString text = item < m_ayItem.GetSize() ? m_ayItem[(INT_PTR)item] : empty;
    if (text.IsEmpty()) text = empty;
    // The first m_nCols cells are the title row, so the page starts after them.
    const int cell = m_nCols + i;
    if (cell < m_ayCell.GetSize()) m_ayCell[cell] = text;
  }
  RepaintIn(m_pParentView);
}

void CDrawRHKTableBase::ShowNextPage() {
  if (m_nCurPage < m_nPageCount - 1) ShowPage(m_nCurPage + 1);
}

void CDrawRHKTableBase::ShowPrePage() {
  if (m_nCurPage > 0) ShowPage(m_nCurPage - 1);
}

// The base draws the grid first, then the title bar is painted over the whole first row. The DC's
// font, text colour and background mode are put back at the end.
void CDrawRHKTableBase::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  CDrawRTable::Draw(dc, clip);
  CRect first, last;
  if (!GetCellRect(CPoint(0, 0), first) || !GetCellRect(CPoint(std::max(m_nCols - 1, 0), 0), last)) return;
  CRect title(m_rect.left, first.top, m_rect.right, first.bottom);
  CRect meet;
  // A clip that misses the title has nothing further to paint.
  if (!meet.IntersectRect(&title, &clip)) return;
  dc->FillSolidRect(&title, m_pTitleBkColor != nullptr ? *m_pTitleBkColor : Colour(131));
  const JwLOGPEN& pen = m_pen;
  Line(dc, PS_SOLID, pen.lopnHorColor != nullptr ? *pen.lopnHorColor : Colour(17), title.left, title.bottom - 1,
       title.right, title.bottom - 1);
  CFont* font = rtable::FontOf(rforms::Font(2003));
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  const int quarter = title.Width() / 4;
  const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  CRect left(title.left, title.top, title.left + quarter, title.bottom);
  // An arrow takes colour 133 when there is a page in its direction and 134 when there is none.
  dc->SetTextColor(Colour(m_nCurPage > 0 ? 133 : 134));
  dc->DrawText("<<<", -1, &left, centred);
  CRect right(title.right - quarter, title.top, title.right, title.bottom);
  dc->SetTextColor(Colour(m_nCurPage < m_nPageCount - 1 ? 133 : 134));
  dc->DrawText(">>>", -1, &right, centred);
  dc->SetTextColor(m_pTitleColor != nullptr ? *m_pTitleColor : Colour(132));
  dc->DrawText(m_strTitle, -1, &title, centred);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

// Returns 0 for a click on the first or last title column, even when there is no page to turn to.
// Otherwise it returns the cell index plus 1, or -1 for no hit. The subclasses depend on these
// three results.
int CDrawRHKTableBase::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  // The title row's cells hold no text to hit: its columns are tested whole.
  for (int c = 0; c < m_nCols; ++c) {
    CRect box;
    if (GetCellRect(CPoint(c, 0), box) && box.PtInRect(pt)) {
      if (c == 0) {
        ShowPrePage();
        return 0;
      }
      if (c == m_nCols - 1) {
        ShowNextPage();
        return 0;
      }
      return c + 1;
    }
  }
  const int hit = HitTestEx(pt, m_pParentView, nullptr, nullptr);
  return hit > 0 ? hit : -1;
}

// ---- broker queue -----------------------------------------------------------------------------

CDrawRHKTableBorker::TipOpener CDrawRHKTableBorker::s_pfnOpenTip = &OpenTip;
// Both pointers can be replaced by other functions. The related securities table uses this one
// too.
CDrawRHKTableBorker::HandOff CDrawRHKTableBorker::s_pfnHandOff = &PostToMain;

CDrawRHKTableBorker::CDrawRHKTableBorker(const CRect& rect, int buySell)
    : CDrawRHKTableBase(rect), m_nBuySell((short)buySell) {
  AddStyle(0x4001000);
  m_pTitleBkColor = &s_brokerTitleBk;
  SetKqHelpID("[港股-经纪龙虎榜]");
  CPublicData* settings = GetZetPublicData();
  // This global is set again by each broker table constructed, and Create, SetStockInfo and the
  // layout all read it, so the tables share one page height.
  g_nHKBrokerPageRows = settings != nullptr && settings->IsWindowStyle(132) ? 10 : 7;
}

CDrawRHKTableBorker::~CDrawRHKTableBorker() { delete[] m_pBrokerData; }

// Mode 0 shows broker numbers in four columns, the other modes show names in two. With 7 rows that
// gives pages of 28 or 14 texts; the extra row is the title.
int CDrawRHKTableBorker::Create(CKqView* view, short mode) {
  m_nShowMode = mode;
  const int columns = mode == 0 ? 4 : 2;
  CGridLineArray cols, rows;
  for (int c = 0; c < columns; ++c) cols.Add(new GridLine(0, "123456", 0x0A00, DT_LEFT, nullptr, nullptr));
  rows.Add(new GridLine(0, "", 0, DT_RIGHT, nullptr, nullptr));
  m_nPageSize = g_nHKBrokerPageRows * columns;
  JwLOGPEN pen = rforms::FormPen();
  const int result = CDrawRHKTableBase::Create(0xFFFF, columns, g_nHKBrokerPageRows + 1, 1, rforms::Font(2026), pen,
                                               cols, rows, view);
  m_nDataRows = g_nHKBrokerPageRows + 1;
  return result;
}

// Empties the cells and the page list but keeps the old broker block. ResetData compares the
// block's code with the stock for that reason.
void CDrawRHKTableBorker::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  m_ayCell.RemoveAll();
  AddRow(g_nHKBrokerPageRows + 1);
  ClearEx();
}

char* CDrawRHKTableBorker::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                          CArray<StockUserInfo*, StockUserInfo*>*, CArray<char*, char*>*,
                                          CArray<short, short>*) {
  length = 0;
  StockUserInfo* own = GetStock();
  // A null buffer means the table has no stock; the length then stays 0.
  char* buf = rfut::OneStockAsk(this, 0x0A05, index, own);
  if (buf == nullptr) return nullptr;
  stock = own;
  length = (short)sizeof(AskData);
  return buf;
}

void CDrawRHKTableBorker::OnUpdateData(void* data, CKqView* view) {
  rforms::Answer answer;
  if (!rforms::TakeAnswer(this, data, answer)) return;
  auto* head = const_cast<DataHead*>(answer.head);
  CKqView* host = view != nullptr ? view : m_pParentView;
  if (head->m_type == 0x0A05) {
    // The answer and its pushes name the instrument in each item, not in the head.
    rtable::MeasureDC measure(host, rtable::FontOf(m_pFont));
    HandleMainStock(reinterpret_cast<AnsHKBrokerAutoPushData*>(head), measure.ok() ? measure.dc() : nullptr);
    return;
  }
  // A quote answer carries no broker data and only causes a repaint.
  if (head->m_type == 0x0201 && IsSelfData(head, GetStock())) RepaintIn(host);
}

// Item head plus 8 bytes an entry, the same size HandleMainStock allocates, so ResetData can copy
// a block whole.
int CDrawRHKTableBorker::DataLength() const {
  const int32_t n = EntriesOf(m_pBrokerData);
  return (int)sizeof(HKBrokerItem) + 8 * std::max(n, 0);
}

void CDrawRHKTableBorker::HandleMainStock(AnsHKBrokerAutoPushData* answer, CDC*) {
  StockUserInfo* stock = GetStock();
  if (answer == nullptr || answer->m_nSize <= 0 || stock == nullptr) return;
  // One message can carry items for several instruments; a negative offset means none of them is
  // this table's stock.
  const int at = IsMyEverytimeData(answer, stock);
  if (at < 0) return;
  const char* item = answer->m_cData + at;
  delete[] m_pBrokerData;
  // Cleared at once, so the early exits below leave no pointer to freed memory.
  m_pBrokerData = nullptr;
  const int32_t n = EntriesOf(item);
  // A count outside 1 to 80 is not copied. With no block held, the layout below shows a blank
  // page.
  if (n < 1 || n > kMaxEntries) {
    LocalHandMainStock();
    return;
  }
  // The walk that found the item kept it, entries and all, inside the bytes received.
  m_pBrokerData = CopyBlock(item, (int)sizeof(HKBrokerItem) + 8 * n);
  if (m_pBrokerData == nullptr) {
    ReportMemory(1975);
    return;
  }
  LocalHandMainStock();
}

// Rebuilds the page list from the held block in two passes: the first counts this side's entries
// to size the list, the second writes level headers and brokers. It ends on the page that was
// showing, so a push does not throw the reader back to the start.
void CDrawRHKTableBorker::LocalHandMainStock() {
  const int32_t claimed = EntriesOf(m_pBrokerData);
  m_ayCell.RemoveAll();
  AddRow(g_nHKBrokerPageRows + 1);
  if (m_pBrokerData == nullptr || claimed <= 0) {
    ClearEx();
    AddRowEx(0);
    ShowPage(-1);
    return;
  }
  const int n = std::min<int32_t>(claimed, kMaxEntries);
  const auto* entries = reinterpret_cast<const HKBrokerQueueEntry*>(m_pBrokerData + sizeof(HKBrokerItem));
  int own = 0;
  for (int i = 0; i < n; ++i) own += entries[i].m_nSide == m_nBuySell;
  ClearEx();
  AddRowEx(own);
  const int rows = std::max(g_nHKBrokerPageRows, 1);
  int k = 0, g = 0, previous = 0;
  // Texts run down a column, then into the next. With 7 rows and 4 columns, text 7 opens column 1,
  // and text 28 goes to column 4, which SetCellTextEx turns into the start of the second page.
  auto put = [&](const CString& text) {
    SetCellTextEx(CPoint(k / rows, k % rows), text);
    ++k;
  };
  for (int i = 0; i < n; ++i) {
    const HKBrokerQueueEntry& e = entries[i];
    if (e.m_nSide != m_nBuySell) continue;
    // A change of level opens a new group with its own header and colour character, so the entries
    // of one level must lie together.
    if (e.m_nLevel != previous) {
      ++g;
      CString header;
      // Level 3 on side 1 ends in "-3s". IsNotBroker knows headers by the sign and the closing s,
      // so a change of this format must be made there too.
      header.Format("%s %s%ds", (LPCSTR)ColourChar(g), m_nBuySell == 1 ? " -" : " +", std::abs((int)e.m_nLevel));
      put(header);
      previous = e.m_nLevel;
    }
    // An entry without a broker may open a level, but adds no line of its own.
    if (e.m_szBroker[0] == 0) continue;
    CString number = Fixed(e.m_szBroker, 4);
    number.Trim();
    CString text = number;
    if (m_nShowMode != 0) {
      // A number the broker list does not know stays as the text in the name modes.
      if (KqHKBroker* broker = CStockManager::GetHKBroker(number))
        text = Fixed(m_nShowMode == 1 ? broker->m_szNameC : broker->m_szNameE, 36);
    }
    // The colour character and the blank are the two characters that the mouse handlers cut off
    // with Mid(2).
    put(ColourChar(g) + " " + text);
  }
  ShowPage(-1);
}

void CDrawRHKTableBorker::ResetData(CDrawRHKTableBorker* source) {
  if (source == nullptr || source->m_pBrokerData == nullptr) return;
  // A block of another instrument is not shown, the table's own included: it outlives a
  // change of stock until the next answer.
  StockUserInfo* stock = GetStock();
  // The block begins with its instrument's code, so its first bytes can be compared with the stock
  // directly.
  const bool other = stock == nullptr || std::memcmp(source->m_pBrokerData, &stock->m_stockCode, sizeof(CodeInfo)) != 0;
  if (source == this && other) return;
  // With another table as source the own block is freed first, then replaced by a copy, so each
  // table frees its own memory. A source block without entries leaves this one null, and the
  // layout comes out blank. With itself as source the table just lays its block out again.
  if (source != this) {
    delete[] m_pBrokerData;
    m_pBrokerData = nullptr;
    if (other) return;
    if (EntriesOf(source->m_pBrokerData) > 0) {
      m_pBrokerData = CopyBlock(source->m_pBrokerData, source->DataLength());
      if (m_pBrokerData == nullptr) {
        ReportMemory(1487);
        return;
      }
    }
  }
  LocalHandMainStock();
}

// True for texts that name no broker: those of up to 3 characters, which covers blank cells, the
// level headers and the empty-value marker.
bool CDrawRHKTableBorker::IsNotBroker(const CString& text) {
  if (text.GetLength() <= 3) return true;
  if (text.Right(1) == "s" && (text.Find('+') >= 0 || text.Find('-') >= 0)) return true;
  return text == rforms::Empty();
}

void CDrawRHKTableBorker::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  // Set before the base Draw, which paints this title.
  m_strTitle.Format("%s", m_nBuySell == 1 ? "买入经纪" : "卖出经纪");
  CDrawRHKTableBase::Draw(dc, clip);
  CRect title;
  if (m_nCols < 2 || !GetCellRect(CPoint(0, 0), title)) return;
  // At a width of 201 with 4 columns the step is 50, and the dotted lines stand 50, 100 and 150
  // from the left edge.
  const int step = (m_rect.Width() - 1) / m_nCols;
  for (int c = 1; c < m_nCols; ++c) {
    const int x = m_rect.left + c * step;
    Line(dc, PS_DOT, Colour(17), x, title.bottom, x, clip.bottom);
  }
}

// The key is the cell text without its two leading characters. An unknown key still gives a tip,
// with 无 for both names and no numbers after 代码.
CString CDrawRHKTableBorker::TipText(const CString& cellText) {
  CString key = cellText.Mid(2);
  key.Trim();
  KqHKBroker* broker = CStockManager::GetHKBroker(key);
  const CString nameC = broker != nullptr ? Fixed(broker->m_szNameC, 36) : CString("无");
  const CString nameE = broker != nullptr ? Fixed(broker->m_szNameE, 36) : CString("无");
  CString text;
  text.Format("经纪名：%s\r\nName:%s\r\n代码：", (LPCSTR)nameC, (LPCSTR)nameE);
  if (broker != nullptr)
    for (int i = 0; i < broker->m_nSeats; ++i) text += Fixed(broker->Seat(i), 4) + " ";
  return text;
}

int CDrawRHKTableBorker::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  CKqView* view = m_pParentView;
  if (view != nullptr && view->IsRightFloating()) return 0;
  const int hit = CDrawRHKTableBase::MouseDown(flags, pt, msg);
  // The base has dealt with the arrow column, so the click counts as handled.
  if (hit == 0) return 1;
  if (hit < 0) return 0;
  CString text;
  GetCellText((long)(hit - 1), text);
  if (text.IsEmpty() || IsNotBroker(text) || text.GetLength() <= 2) return 0;
  // With the capture set, the button's release reaches this window even outside it, and MouseUp
  // can close the tip.
  if (view != nullptr)
    if (CWnd* wnd = view->GetSelfWnd()) wnd->SetCapture();
  CPoint at = pt;
  // The tip is placed in screen coordinates, while the click comes in those of the window.
  if (view != nullptr)
    if (CWnd* wnd = view->GetSelfWnd()) wnd->ClientToScreen(&at);
  if (s_pfnOpenTip != nullptr) s_pfnOpenTip(at, TipText(text), "经纪信息");
  return 0;
}

// Undoes what MouseDown set up: closes the tip and gives the capture back if this thread holds
// one.
int CDrawRHKTableBorker::MouseUp(UINT, CPoint, jwRefMouseMsg*) {
  CPublicData::CloseTip();
  if (::GetCapture() != nullptr) ::ReleaseCapture();
  return 1;
}

int CDrawRHKTableBorker::MouseDBDown(UINT, CPoint pt, jwRefMouseMsg*) {
  CKqView* view = m_pParentView;
  if (view != nullptr && view->IsRightFloating()) return 0;
  int hit = 0;
  // Title columns are found by their whole box, as in the base MouseDown, but without turning a
  // page.
  for (int c = 0; c < m_nCols && hit == 0; ++c) {
    CRect box;
    if (GetCellRect(CPoint(c, 0), box) && box.PtInRect(pt)) hit = c + 1;
  }
  if (hit == 0) hit = std::max(HitTestEx(pt, view, nullptr, nullptr), 0);
  if (hit == 0) return 0;
  // In the two-column name modes, hit 2 is the title cell with the next-page arrow, so it counts
  // as handled and looks up no broker.
  if (m_nShowMode != 0 && hit == 2) return 1;
  CString text;
  GetCellText((long)(hit - 1), text);
  if (text.GetLength() < 3 || IsNotBroker(text)) return 0;
  CString key = text.Mid(2);
  key.Trim();
  KqHKBroker* broker = CStockManager::GetHKBroker(key);
  if (broker != nullptr && broker->m_nSeats > 0 && s_pfnHandOff != nullptr) {
    // The broker's own first number: in the name modes the text is a name, not a number.
    static char number[4];
    // The buffer is static because the default hand-off posts its address, and the message is read
    // after this method has returned. It holds four characters with no closing zero.
    std::memcpy(number, broker->Seat(0), 4);
    s_pfnHandOff(4109, reinterpret_cast<LPARAM>(number));
  }
  return 1;
}

// ---- related securities -----------------------------------------------------------------------

CDrawRHKTableLine::CDrawRHKTableLine(const CRect& rect) : CDrawRHKTableBase(rect) {
  RemoveStyle(0xFFFFFFFF);
  AddStyle(0x4001000);
  SetKqHelpID("[港股-相关股票页]");
  m_strTitle = "相关证券";
  m_pTitleColor = GetTableColour(132);
  m_pTitleBkColor = GetTableColour(131);
}

// Three rows are added to those of a page: the title above and two for the finance text below. The
// later m_nDataRows - 3 and - 2 rest on this sum.
int CDrawRHKTableLine::Create(CKqView* view, long rowsPerPage) {
  CGridLineArray cols, rows;
  for (int c = 0; c < 4; ++c) cols.Add(new GridLine(0, "123456", 0x0B00, DT_LEFT, nullptr, nullptr));
  rows.Add(new GridLine(0, "", 0, DT_RIGHT, nullptr, nullptr));
  m_nPageSize = (int)rowsPerPage * 4;
  const int result = CDrawRHKTableBase::Create(0xFFFF, 4, (int)rowsPerPage + 3, 1, rforms::Font(2003),
                                               rforms::FormPen(), cols, rows, view);
  m_nDataRows = (int)rowsPerPage + 3;
  return result;
}

// The lists come from the static record at hand, so the table is filled here. Without a record
// HandleMainStock gets null and shows a blank page.
void CDrawRHKTableLine::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  StockUserInfo* stock = GetStock();
  if (stock == nullptr) return;
  long length = 0;
  KqHKStaticData* data = rhk::StaticOf(stock, &length);
  HandleMainStock(data, length);
}

// The text is the 40-byte field at offset 80, cut at its first zero byte.
CString CDrawRHKTableLine::GenFinanceStr(KqHKStaticData* data) {
  if (data == nullptr) return "";
  return Fixed(reinterpret_cast<const char*>(data) + 80, 40);
}

void CDrawRHKTableLine::HandleMainStock(KqHKStaticData* data, long length) {
  m_ayCell.RemoveAll();
  // Cells are made for the title and the page rows; the two rows of finance text get none, as Draw
  // paints them itself.
  AddRow(m_nDataRows - 2);
  ClearEx();
  m_strFinance = GenFinanceStr(data);
  // A negative length means the caller does not know it, and the full struct is assumed.
  if (length < 0) length = data != nullptr ? (long)sizeof(KqHKStaticData) : 0;
  if (data == nullptr) {
    AddRowEx(m_nDataRows - 2);
    ShowPage(0);
    return;
  }
  // The lists lie past the record's head; a record that ends early holds what fits of them.
  const char* p = reinterpret_cast<const char*>(data);
  int16_t counts[3] = {};
  // The counts stay zero unless the record reaches the first code, so a short one gives no lists.
  if (length >= kStaticCodes) std::memcpy(counts, p + kStaticLists, sizeof counts);
  // Each code takes 8 bytes: a record of 200 bytes has 48 past offset 152, room for 6.
  const long fit = length > kStaticCodes ? (length - kStaticCodes) / 8 : 0;
  long left = fit;
  int n[3];
  for (int i = 0; i < 3; ++i) {
    // Earlier lists take their share first. With room for 6, counts of 4, 5 and 2 become 4, 2 and
    // 0, and a negative count becomes 0.
    n[i] = (int)std::clamp<long>(counts[i], 0, left);
    left -= n[i];
  }
  // The 3 leaves room for a header on each list.
  AddRowEx(n[0] + n[1] + n[2] + 3);
  const int rows = std::max(m_nDataRows - 3, 1);
  // The first list's header goes straight to place 0, so its items start at 1. Without that list
  // the next header takes place 0 itself.
  int k = n[0] > 0 ? 1 : 0;
  int code = 0;
  const char* const headers[] = {"股票", "认购证", "认沽证"};
  for (int list = 0; list < 3; ++list) {
    if (n[list] <= 0) continue;
    CString header;
    header.Format("%s %s", (LPCSTR)ColourChar(list), headers[list]);
    if (list == 0) {
      SetCellTextEx(CPoint(0, 0), header);
    } else {
      SetCellTextEx(CPoint(k / rows, k % rows), header);
      ++k;
    }
    // The code index runs on across the lists, because their codes lie one after another in the
    // record.
    for (int i = 0; i < n[list]; ++i, ++code) {
      CodeInfo ci;
      std::memcpy(&ci, p + kStaticCodes + 8 * code, sizeof ci);
      CString item;
      item.Format("%s %s", (LPCSTR)ColourChar(list), (LPCSTR)Fixed(ci.m_code, 6));
      SetCellTextEx(CPoint(k / rows, k % rows), item);
      ++k;
    }
  }
  // Opens at the first page, since the lists of a new stock have nothing to do with the page shown
  // before.
  ShowPage(0);
}

void CDrawRHKTableLine::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr) return;
  CDrawRHKTableBase::Draw(dc, clip);
  CRect title, lower;
  // The second rectangle is the upper of the two text rows; its top edge ends the column lines and
  // starts the finance area.
  if (!GetCellRect(CPoint(0, 0), title) || !GetCellRect(CPoint(0, m_nDataRows - 2), lower)) return;
  const COLORREF line = Colour(17);
  Line(dc, PS_SOLID, line, m_rect.left, lower.top, m_rect.right, lower.top);
  const int step = (m_rect.Width() - 1) / std::max(m_nCols, 1);
  for (int c = 1; c < m_nCols; ++c) {
    const int x = m_rect.left + c * step;
    Line(dc, PS_DOT, line, x, title.bottom, x, lower.top);
  }
  CFont* font = rtable::FontOf(m_pFont);
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF oldText = dc->SetTextColor(Colour(5));
  CRect text(m_rect.left + 2, lower.top + 2, m_rect.right - 2, m_rect.bottom);
  // The finance text has the two lowest rows to itself.
  dc->FillSolidRect(CRect(m_rect.left, lower.top + 1, m_rect.right, m_rect.bottom), Colour(4));
  // The text wraps at words within the two rows, after the fill above has cleared the grid from
  // them.
  dc->DrawText(m_strFinance, -1, &text, DT_LEFT | DT_WORDBREAK);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}

int CDrawRHKTableLine::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  if (m_pParentView != nullptr && m_pParentView->IsRightFloating()) return 0;
  const int hit = CDrawRHKTableBase::MouseDown(flags, pt, msg);
  if (hit == 0) return 1;
  if (hit < 0) return 0;
  CString text;
  GetCellText((long)(hit - 1), text);
  // List headers, blank cells and very short texts name no security and are passed over.
  if (text.IsEmpty() || text.Find("股票") >= 0 || text.Find("认沽证") >= 0 || text.Find("认购证") >= 0 ||
      text.GetLength() <= 3)
    return 0;
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(text.Mid(2), 0, 0x11, 1);
  if (stock == nullptr || CDrawRHKTableBorker::s_pfnHandOff == nullptr) return 0;
  static KqCurKeyInfo key;
  // The key is static because its address is posted and read after this method returns, so it is
  // emptied before each new use.
  key.Empty();
  key.Copy(&stock->m_stockCode);
  CDrawRHKTableBorker::s_pfnHandOff(4096, reinterpret_cast<LPARAM>(&key));
  return 0;
}
