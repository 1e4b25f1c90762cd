/*
 * Shows a stock's yearly figures as a column of bar charts and fetches the reports behind them.
 * Setting a stock can send a request; the answer is matched by its packet index, cut down to one
 * report a year and copied into m_ayFinance, whose address the charts are given. The shared scroll
 * state is m_nTopItem, the position in kItems of the first chart. Requests and answers put it back
 * to 0 and scrolling moves it, and LayoutFigures has to run after a change so that the charts take
 * their new items. Painting then works from what the last layout left.
 */
#include "pages/views/KqGraphicFinanceView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqGraphicFinanceFigure.h"
#include "KqHelpID.h"
#include "MemDC.h"
#include "PublicData.h"
#include "StockManager.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"

namespace kr::quote::financegraphic {

// Position in this array is what the page scrolls by and what picks a bar colour; the value is the
// id that leads to name, unit and data. Reordering changes the page only, but the ids have to stay
// within 1 to 39, where ItemName has an answer.
const int kItems[kItemCount] = {1, 22, 30, 23, 31, 32, 12, 19, 20, 35, 36, 37, 21, 26, 38, 39, 16, 17, 18};

namespace {

struct ItemEntry {
  const char* name;
  tagUnitItem unit;
};

tagUnitItem Unit(int divisor, const char* text) {
  tagUnitItem u;
  u.m_nUnit = divisor;
  std::strncpy(u.m_szName, text, sizeof u.m_szName - 1);
  return u;
}

// By id 1 to 40; 40 has a unit and no name.
const ItemEntry* Table() {
  // Built once, on the first call, and kept for the whole run, so the pointers ItemName and
  // ItemUnit hand out stay valid. Row order is the id: id n is at index n - 1, so a row inserted
  // in the middle would shift the ids after it.
  static const ItemEntry table[40] = {
      {"应收款", Unit(1000, "千元")},      {"备用", Unit(1000000, "百万")},     {"总股本", Unit(10000, "万股")},
      {"国家股", Unit(10000, "万股")},     {"发起人法人股", Unit(10000, "万股")}, {"法人股", Unit(10000, "万股")},
      {"B股", Unit(10000, "万股")},        {"H股", Unit(10000, "万股")},        {"流通A股", Unit(10000, "万股")},
      {"职工股", Unit(10000, "万股")},     {"A2转配股", Unit(10000, "万股")},   {"总资产", Unit(1000, "千元")},
      {"流动资产", Unit(1000, "千元")},    {"固定资产", Unit(1000, "千元")},    {"无形资产", Unit(1000, "千元")},
      {"长期投资", Unit(1000, "千元")},    {"流动负债", Unit(1000, "千元")},    {"长期负债", Unit(1000, "千元")},
      {"资本公积金", Unit(1000, "千元")},  {"每股公积金", Unit(1, "元")},       {"股东权益", Unit(1000, "千元")},
      {"主营收入", Unit(1000, "千元")},    {"主营利润", Unit(1000, "千元")},    {"其他利润", Unit(1000, "千元")},
      {"营业利润", Unit(1000, "千元")},    {"投资收益", Unit(1000, "千元")},    {"补贴收入", Unit(1000, "千元")},
      {"营业外收支", Unit(1000, "千元")},  {"上年损益调整", Unit(1000, "千元")}, {"利润总额", Unit(1000, "千元")},
      {"税后利润", Unit(1000, "千元")},    {"净利润", Unit(1000, "千元")},      {"未分配利润", Unit(1000, "千元")},
      {"每股未分配", Unit(1, "元")},       {"每股收益", Unit(1, "元")},         {"每股净资产", Unit(1, "元")},
      {"调整每股收益", Unit(1, "元")},     {"股东权益比", Unit(1, "％")},       {"资产收益率", Unit(1, "％")},
      {nullptr, Unit(1000000, "百万")},
  };
  return table;
}

}  // namespace

const char* ItemName(int id) { return id >= 1 && id <= 39 ? Table()[id - 1].name : nullptr; }
const tagUnitItem* ItemUnit(int id) { return id >= 1 && id <= 40 ? &Table()[id - 1].unit : nullptr; }

// A negative position counts as 0 and positions past the table wrap round: 11 gives the first
// colour again, 18 the one at index 7. The values are COLORREFs, with blue in the high byte and
// red in the low one.
COLORREF BarColour(int position) {
  static const COLORREF colours[11] = {0x008000, 0xD46E3A, 0x00C0C0, 0xC00080, 0x808000, 0xFF00FF,
                                       0x008080, 0x808000, 0x4080FF, 0x090980, 0xFFFF00};
  return colours[(position < 0 ? 0 : position) % 11];
}

// The caller's buffer must hold kRequestLength bytes. Type is at 0, packet index at 2, requester
// at 4, the stock key at 8, the count of 1 at 16 and the key once more at 20, ending at byte 28.
// The memset leaves the gaps at 3 and 18 to 19 zero.
void BuildRequest(uint8_t* out, const CodeInfo& code, uint8_t packetIndex, uint32_t requester) {
  std::memset(out, 0, kRequestLength);
  const uint16_t type = kRequestType, count = 1;
  std::memcpy(out, &type, 2);
  out[2] = packetIndex;
  std::memcpy(out + 4, &requester, 4);
  std::memcpy(out + 8, &code, 8);
  std::memcpy(out + 16, &count, 2);
  std::memcpy(out + 20, &code, 8);
}

// Takes whichever is smaller, the stated count or the whole records present, then drops a report
// when a later one has the same year. The out array needs room for kMaxReports offsets.
int YearlyReports(const uint8_t* data, size_t received, int* out) {
  // Has to come before the subtraction below: the sizes are unsigned, so fewer than 20 bytes would
  // wrap to a huge number.
  if (!data || received < (size_t)kRecordsAt) return 0;
  int16_t count = 0;
  std::memcpy(&count, data + kCountAt, 2);
  // The count is the server's word: only the reports the answer holds are read.
  const int held = (int)std::min<size_t>((received - kRecordsAt) / kRecordLength, kMaxReports);
  // With 500 bytes received, (500 - 20) / 160 gives 3 whole reports, so a count of 10 is cut to 3.
  // A negative count makes n negative, the loop does not run and the result is 0.
  const int n = std::min<int>(count, held);
  auto yearAt = [&](int i) {
    int32_t date = 0;
    std::memcpy(&date, data + kRecordsAt + (size_t)i * kRecordLength, 4);
    // The date is a number in the form yyyymmdd: 20231231 / 10000 is 2023.
    return date / 10000;
  };
  // One report a year: the last of each year, kept where the answer has it. A report of an
  // earlier year between two of a later one is the last of its own year and stays.
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const int year = yearAt(i);
    bool later = false;
    // Looks for the same year anywhere later, so the reports need not be sorted. Years 2021, 2022,
    // 2022 keep the first and third report, at offsets 20 and 340.
    for (int j = i + 1; j < n && !later; ++j) later = yearAt(j) == year;
    if (!later) out[kept++] = kRecordsAt + i * kRecordLength;
  }
  return kept;
}

}  // namespace kr::quote::financegraphic

using namespace kr::quote::financegraphic;

IMPLEMENT_DYNCREATE(CKqGraphicFinanceView, CViewCutPage)

BEGIN_MESSAGE_MAP(CKqGraphicFinanceView, CViewCutPage)
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr UINT kScrollId = 1001;
constexpr int kScrollWidth = 16;
constexpr int kLastItem = kItemCount - 1;
}  // namespace

CKqGraphicFinanceView::CKqGraphicFinanceView() {
  // CreatePointFont counts in tenths of a point, so both fonts are 12 point.
  m_fontName.CreatePointFont(120, "FixedSys");
  m_fontCode.CreatePointFont(120, "Arial");
  m_pageInfo.m_nPageType = 117;
}

CKqGraphicFinanceView::~CKqGraphicFinanceView() {
  delete m_pOwnStock;
  m_pOwnStock = nullptr;
  // The charts were given the address of m_ayFinance, so they go before the reports in it.
  DeleteFigures();
  FreeReports();
}

void CKqGraphicFinanceView::FreeReports() {
  // The array holds void pointers; the cast back to uint8_t matches the new uint8_t[] in
  // OnPageAnswer, which delete[] needs.
  for (INT_PTR i = 0; i < m_ayFinance.GetSize(); ++i) delete[] static_cast<uint8_t*>(m_ayFinance[i]);
  m_ayFinance.RemoveAll();
}

int CKqGraphicFinanceView::DeleteFigures() {
  for (INT_PTR i = 0; i < m_ayFigures.GetSize(); ++i) delete m_ayFigures[i];
  m_ayFigures.RemoveAll();
  return 1;
}

CKqGraphicFinanceFigure* CKqGraphicFinanceView::CreateFigure() {
  auto* figure = new CKqGraphicFinanceFigure(static_cast<CWnd*>(nullptr));
  figure->SetParentWnd(this);
  figure->SetView(this);
  return figure;
}

// The base class comes first because the scroll bar needs this window as its parent. One chart is
// made for each cell of the grid, 3 × 1 here, and the same charts are reused for whatever items
// are scrolled into view.
int CKqGraphicFinanceView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CViewCutPage::OnCreate(lpcs) == -1) return -1;
  m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(), this, kScrollId);
  m_wndScroll.SetOnerWnd(GetSafeHwnd());
  UpdateScrollBar();
  for (int i = 0; i < m_nFigureRows * m_nFigureCols; ++i) m_ayFigures.Add(CreateFigure());
  return 0;
}

void CKqGraphicFinanceView::UpdateScrollBar() {
  // A stock can be set, and data asked for, before the bar has been created; then there is nothing
  // to update and OnCreate does it later.
  if (!::IsWindow(m_wndScroll.GetSafeHwnd())) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = m_nItemCount;
  si.nPage = 1;
  si.nPos = m_nTopItem;
  m_wndScroll.SetScrollInfo(&si, TRUE);
}

// Measures the sample in the two title fonts and the window's font and adds 30 pixels to the
// tallest: heights of 16, 19 and 16 give 49. When a font is missing the text is measured in
// whatever font the DC already has.
int CKqGraphicFinanceView::GetTitleHeight() {
  const char sample[] = "ABCDEFGH  01234567";
  int height = 0;
  CClientDC dc(this);
  for (CFont* font : {&m_fontName, &m_fontCode, CWnd::GetFont()}) {
    CFont* old = font && font->GetSafeHandle() ? dc.SelectObject(font) : nullptr;
    height = std::max(height, (int)dc.GetTextExtent(sample).cy);
    // A font must not stay selected when the DC is released, so the previous one goes back after
    // each measurement.
    if (old) dc.SelectObject(old);
  }
  return height + 30;
}

// Layout and painting use this narrower area, so the charts end where the scroll bar begins: a
// client 800 wide gives 784. The max keeps the width from going negative in a very narrow window.
void CKqGraphicFinanceView::GetClientRect(RECT* rc) {
  CWnd::GetClientRect(rc);
  rc->right = std::max(rc->left, rc->right - kScrollWidth);
}

void CKqGraphicFinanceView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  pDC->SetMapMode(MM_TEXT);
  CView::OnPrepareDC(pDC, pInfo);
}

void CKqGraphicFinanceView::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  // A size message can arrive while the window is still being created, before the bar exists.
  // Returning here also leaves m_bSized false, so scrolling stays off until a real sizing.
  if (!::IsWindow(m_wndScroll.GetSafeHwnd())) return;
  m_bSized = true;
  CRect client;
  // The CWnd version is meant: this class's own GetClientRect already takes off the bar's width
  // and would put the bar 16 pixels too far left.
  CWnd::GetClientRect(&client);
  m_wndScroll.MoveWindow(client.Width() - kScrollWidth, 0, kScrollWidth, client.Height());
  if (!m_wndScroll.IsWindowVisible()) m_wndScroll.ShowWindow(SW_SHOW);
  UpdateScrollBar();
  LayoutFigures(nullptr);
}

// Clears a chart that has no item to show. Delete here is the chart's own method, not the end of
// the object, which stays in m_ayFigures and is filled again when the user scrolls back.
void CKqGraphicFinanceView::EmptyFigure(CKqGraphicFinanceFigure* figure, const CRect& cell) {
  figure->MoveTo(cell, this);
  figure->SetTitle(nullptr);
  figure->SetUnitInfo(nullptr);
  figure->Delete();
  figure->Refresh(nullptr);
}

// Gives each chart its cell and its item, counting from m_nTopItem. A result of 1 means nothing
// was laid out, because there is no grid, no stock or no height.
int CKqGraphicFinanceView::LayoutFigures(const CRect* pArea) {
  CRect area;
  if (pArea) {
    area = *pArea;
  } else {
    GetClientRect(&area);
    area.top += GetTitleHeight();
  }
  if (m_nFigureRows < 1 || m_nFigureCols < 1 || !m_pOwnStock) return 1;
  const int w = area.Width() / m_nFigureCols, r = area.Height() / m_nFigureRows;
  if (r - 1 < 0) return 1;
  // Charts in row order; an item past the list empties its chart and ends its row.
  for (int k = 0; k < m_nPageStep && k < m_ayFigures.GetSize(); ++k) {
    const int row = k / m_nFigureCols, col = k % m_nFigureCols;
    if (row >= m_nFigureRows) break;
    CKqGraphicFinanceFigure* figure = m_ayFigures[k];
    // Rows are r - 1 apart and cells are r - 1 high, so neighbours meet without a gap. A height of
    // 600 gives r = 200, tops at 0, 199 and 398 and a last bottom at 597.
    const int top = area.top + row * (r - 1);
    const CRect cell(col * w, top, col * w + w, top + r - 1);
    figure->MoveTo(cell, this);
    figure->SetStock(m_pOwnStock);
    figure->SetDrawMode(1, 0);
    const int p = m_nTopItem + k;
    // With the top item at 18, the first chart shows the last item and the next two have p = 19
    // and 20, past the list.
    if (p >= kItemCount) {
      EmptyFigure(figure, cell);
      // Moves k to the last cell of this row, so that the loop's ++k starts the next row. With one
      // column that is the same cell, and each further chart is emptied in its own turn.
      k = (row + 1) * m_nFigureCols - 1;
      continue;
    }
    const int id = kItems[p];
    if (id > 39) {
      k = (row + 1) * m_nFigureCols - 1;
      continue;
    }
    // The chart's index counts from 0 while ids count from 1; name and unit below are looked up by
    // the id itself.
    figure->SetDataIndex(id - 1);
    figure->SetUnitInfo(ItemUnit(id));
    figure->SetHisFinanceData(&m_ayFinance);
    figure->SetTitle(ItemName(id));
    // The colour goes by the item's position in the list, not by its place on the screen, so an
    // item keeps its colour while scrolling.
    figure->SetBarColors(-1, BarColour(p), (COLORREF)-1, (COLORREF)-1, 0);
    figure->Refresh(this);
  }
  return 0;
}

// The old reports go first, so the page does not show one stock's figures under another's name
// while it waits. They are gone even when the result is 0 and no request went out.
int CKqGraphicFinanceView::RequestFinanceData() {
  FreeReports();
  m_nTopItem = 0;
  LayoutFigures(nullptr);
  UpdateScrollBar();
  // Through the page's own frame: its answer comes back to the frame that asked, and while the
  // page is being opened the active frame may still be the one it was opened from.
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) frame = GetActiveChildFrame(nullptr);
  if (!frame) return 0;
  CodeInfo code{};
  // The page's own stock has priority; the page description serves when no stock has been found
  // yet but its key is known.
  if (m_pOwnStock) {
    code = m_pOwnStock->m_stockCode;
  } else if (PageViewInfo* info = GetPageInfo()) {
    code.m_marketType = info->m_nMarket;
    std::memcpy(code.m_code, info->m_szCode, 6);
  } else {
    return 0;
  }
  uint8_t request[kRequestLength];
  const uint8_t index = GetPacketIndex(1);
  BuildRequest(request, code, index, (uint32_t)GetViewKey());
  // Noted before sending, so that OnPageAnswer can recognise the answer however soon it comes. An
  // answer carrying another index is dropped there.
  m_nAskIndex = index;
  frame->SendData(request, kRequestLength, 1, 0);
  return 1;
}

char* CKqGraphicFinanceView::GetRequestData(StockUserInfo*&, int, short& length, int, StockArray*,
                                            CArray<char*, char*>*, CArray<short, short>*) {
  // No buffer and a length of 0 tell a collector, such as CollectRequest in ViewBlockPage.cpp,
  // that there is nothing to add for this page.
  length = 0;
  return nullptr;
}

// Returns 1 only when the answer was taken. The length test covers the head, so type and index can
// be read before YearlyReports looks at the records.
LRESULT CKqGraphicFinanceView::OnPageAnswer(WPARAM, LPARAM lParam) {
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lParam);
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < (DWORD)kRecordsAt) return 0;
  const uint8_t* data = rec->m_pData;
  uint16_t type = 0;
  std::memcpy(&type, data, 2);
  if (type != kRequestType || (int)data[2] != m_nAskIndex) return 0;
  int kept[kMaxReports];
  const int n = YearlyReports(data, rec->m_nReceived, kept);
  // An answer without usable reports changes nothing on the page.
  if (n < 1) return 0;
  FreeReports();
  m_nTopItem = 0;
  for (int i = 0; i < n; ++i) {
    // Each kept report is copied, so the charts do not depend on the receive buffer after this
    // call. FreeReports releases the copies.
    auto* copy = new uint8_t[kRecordLength];
    std::memcpy(copy, data + kept[i], kRecordLength);
    m_ayFinance.Add(copy);
  }
  // LayoutFigures returns early when the page has no stock, though a request can go out from the
  // page description alone; this loop gives the charts their data in that case too.
  for (INT_PTR i = 0; i < m_ayFigures.GetSize(); ++i) m_ayFigures[i]->SetHisFinanceData(&m_ayFinance);
  UpdateScrollBar();
  LayoutFigures(nullptr);
  Invalidate(TRUE);
  return 1;
}

// With bRequest 0 the caller asks for the data itself, as OnInitialUpdate does to send one request
// instead of two. A null stock leaves the page as it is.
void CKqGraphicFinanceView::SetStock(StockUserInfo* pStock, int bRequest) {
  if (!pStock) return;
  // The qualified name is needed: this class's one-argument SetStock calls this method, so an
  // unqualified call would recurse without end.
  CKqView::SetStock(pStock);
  if (!m_pOwnStock) m_pOwnStock = new StockUserInfo;
  m_pOwnStock->Copy(pStock);
  PageViewInfo* info = GetPageInfo();
  info->m_nMarket = pStock->m_stockCode.m_marketType;
  std::memcpy(info->m_szCode, pStock->m_stockCode.m_code, 6);
  CString name = pStock->GetName(), title = name;
  if (!title.IsEmpty()) title += " ";
  // A code may fill all 6 characters with no null after it, so its length is bounded by strnlen.
  // Name "X" and code "600000" give "X 600000 - 多股财务图".
  title += CString(pStock->m_stockCode.m_code, (int)strnlen(pStock->m_stockCode.m_code, 6));
  if (!title.IsEmpty()) title += " - ";
  title += "多股财务图";
  SetPageName(title);
  if (bRequest) RequestData();
  UpdateMainTitle(0);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

StockUserInfo* CKqGraphicFinanceView::FindPageStock() {
  PageViewInfo* info = GetPageInfo();
  // A page description without a code names no stock, so nothing is looked up.
  if (!info || !info->m_szCode[0]) return nullptr;
  CodeInfo code{};
  code.m_marketType = info->m_nMarket;
  std::memcpy(code.m_code, info->m_szCode, 6);
  const StockUserInfo* found = CStockManager::GetStockUserInfo(&code, 0);
  // Not the default stock on a miss: the page would show the placeholder's reports.
  if (!found) found = CStockManager::GetStockUserInfo(CString(info->m_szCode, (int)strnlen(info->m_szCode, 6)), 0, 1, 0);
  return const_cast<StockUserInfo*>(found);
}

void CKqGraphicFinanceView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  if (!m_pOwnStock)
    if (StockUserInfo* found = FindPageStock()) SetStock(found, 0);
  // Outside a child frame no data is asked for here.
  if (GetChildFrame() && m_pOwnStock) RequestData();
}

LRESULT CKqGraphicFinanceView::RefreshPage(WPARAM wParam, LPARAM lParam) {
  if (wParam != 28704) return CViewCutPage::RefreshPage(wParam, lParam);
  // Either branch sends at most one request: SetStock with 1 asks by itself, and a stock already
  // known only needs its data again.
  if (!m_pOwnStock) {
    if (StockUserInfo* found = FindPageStock()) SetStock(found, 1);
  } else {
    RequestData();
  }
  if (GetSafeHwnd()) Invalidate(TRUE);
  return 1;
}

void CKqGraphicFinanceView::ExportToFile() {
  // Two separate codes: this one limits what the dialog offers, the next tells the writer what to
  // write.
  constexpr int kPictureOnly = 4;
  constexpr int kPicture = 2;
  CString path;
  int kind = 0;
  // No path chosen ends the export without a message; only a failed write is reported.
  if (!AskExportPath(kPictureOnly, path, kind)) return;
  if (!ExportPageImage(path, kPicture, 0))
    ::MessageBoxA(m_hWnd, "导出文件失败!", "提示", MB_OK | MB_ICONWARNING);
}

// Bar, wheel and keys all end here. The new top is worked out freely and then clamped to 0 to 18:
// page down from 17 gives 20 and becomes 18, page up from 1 gives -2 and becomes 0.
void CKqGraphicFinanceView::ScrollItems(UINT nCode, UINT nPos) {
  if (!m_bSized) return;
  int top = m_nTopItem;
  switch (nCode) {
    case SB_LINEUP: top -= m_nFigureCols; break;
    case SB_LINEDOWN: top += m_nFigureCols; break;
    case SB_PAGEUP: top -= m_nPageStep; break;
    case SB_PAGEDOWN: top += m_nPageStep; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = (int)nPos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = kLastItem; break;
    // Other codes, such as SB_ENDSCROLL, keep the top and just lay out and repaint again.
    default: break;
  }
  m_nTopItem = std::clamp(top, 0, kLastItem);
  LayoutFigures(nullptr);
  InvalidateRect(nullptr, TRUE);
  UpdateScrollBar();
}

void CKqGraphicFinanceView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollItems(nSBCode, nPos); }

BOOL CKqGraphicFinanceView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // One notch is 120: a delta of 240 gives 2 page-ups, -120 one page-down. The division cuts
  // towards zero, so a smaller movement scrolls nothing.
  const int n = zDelta / WHEEL_DELTA;
  for (int i = 0; i < std::abs(n); ++i) PostMessage(WM_VSCROLL, MAKEWPARAM(n > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0), 0);
  (void)nFlags;
  (void)pt;
  return TRUE;
}

void CKqGraphicFinanceView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // MFC splits the message's lParam into these two values, so 0x1000 with no flags marks a key
  // that was passed on. It is read together with the main frame's input buffer.
  if (nRepCnt == 0x1000 && nFlags == 0) {
    CKqChildFrame* frame = GetChildFrame();
    CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
    if (!active || !active->GetPageInfo()) return;
    const CString input = CKqBaseMainFrame::GetInputBuffer();
    const int length = CKqBaseMainFrame::GetInputLength();
    // One or two typed characters are treated as a command number; other lengths mean a stock
    // picked in the finder, unless the key is F10.
    if ((length != 1 && length != 2) && nChar != VK_F10) {
      if (StockUserInfo* stock = FinderChosenStock()) SetStock(stock, 1);
      return;
    }
    const int value = std::atoi(input);
    UINT key = 0;
    // The length tells "03" from "3": "03" becomes F3, while "3" leaves key at 0 and goes to the
    // base class, as does "13".
    if (value == 3 && length == 2) key = VK_F3;
    else if (value == 5 && length == 2) key = VK_F5;
    else if (value == 4 && length == 2) key = VK_F4;
    if (!key) {
      CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
      return;
    }
    nChar = key;
  }
  switch (nChar) {
    case VK_F2:
    case VK_F3:
    case VK_F4:
    case VK_F5: {
      CFrameWnd* opened = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
      auto* frame = dynamic_cast<CKqChildFrame*>(opened);
      CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
      // If the page that opened is this one, sending it the key would come straight back to this
      // case. The stock is shown first, so that the key acts on it.
      if (page && page != this && m_pOwnStock) {
        page->ShowStockPage(m_pOwnStock, 1, nullptr);
        page->SendMessage(WM_KEYDOWN, nChar, 0);
      }
      return;
    }
    case VK_PRIOR: ScrollItems(SB_PAGEUP, 0); break;
    case VK_NEXT: ScrollItems(SB_PAGEDOWN, 0); break;
    case VK_END: ScrollItems(SB_BOTTOM, 0); break;
    case VK_HOME: ScrollItems(SB_TOP, 0); break;
    case VK_UP: ScrollItems(SB_LINEUP, 0); break;
    case VK_DOWN: ScrollItems(SB_LINEDOWN, 0); break;
    default: break;
  }
  CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The first chart under the pointer takes the move and shows its tip; the base class sees only
// moves outside the charts. ShowTip gets client coordinates, OpenTip screen coordinates.
void CKqGraphicFinanceView::OnMouseMove(UINT nFlags, CPoint point) {
  for (int k = 0; k < m_nPageStep && k < m_ayFigures.GetSize(); ++k) {
    CKqGraphicFinanceFigure* figure = m_ayFigures[k];
    if (!figure || !figure->GetPosition().PtInRect(point)) continue;
    CString text;
    figure->TipTextFromPoint(text, point);
    if (ShowTip) {
      ShowTip(point, "财务图示提示", text);
    } else {
      CPoint screen = point;
      ClientToScreen(&screen);
      CPublicData::OpenTip(screen, text, "财务图示提示", nullptr, 0x20000);
    }
    return;
  }
  CViewCutPage::OnMouseMove(nFlags, point);
}

// Acts only in help mode. The mode ends after this one click, whether or not a help text was
// found.
void CKqGraphicFinanceView::OnLButtonUp(UINT, CPoint point) {
  CPublicData* settings = GetZetPublicData();
  if (!settings || !settings->IsStyle(KQ_HELP_MODE_STYLE) || m_ayFigures.IsEmpty()) return;
  const CString helpId = m_ayFigures[0]->GetKqHelpID(point);
  const CString text = settings->GetContentsByHelpID(std::atoi(helpId));
  if (!text.IsEmpty()) {
    CPoint screen = point;
    ClientToScreen(&screen);
    CPublicData::OpenTip(screen, text, helpId, nullptr, 0x1000000);
  }
  settings->RemoveStyle(KQ_HELP_MODE_STYLE);
}

// ---- painting -------------------------------------------------------------------------------

void CKqGraphicFinanceView::OnDraw(CDC* pDC) { DrawPage(pDC); }

// On screen the page is put together in a memory DC to avoid flicker; a printer is drawn on
// directly. The header's OnEraseBkgnd erases nothing, so DrawPageBack has to fill the background
// itself.
void CKqGraphicFinanceView::DrawPage(CDC* pDC) {
  if (m_bMemDC && !pDC->IsPrinting()) {
    CMemDC mem(pDC);
    DrawPageBack(&mem);
  } else {
    DrawPageBack(pDC);
  }
}

void CKqGraphicFinanceView::DrawPageBack(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  // The background behind the charts: the page is black, as the other chart pages are.
  pDC->FillSolidRect(&client, RGB(0, 0, 0));
  if (m_pOwnStock) {
    m_rcTitle = CRect(client.left, 0, client.right, GetTitleHeight());
    // FillSolidRect leaves its colour behind as the DC's background colour, so that is saved and
    // put back along with text colour and mode before the charts draw.
    const COLORREF oldText = pDC->GetTextColor(), oldBack = pDC->GetBkColor();
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // The mask drops the high byte of m_crTitleBack, leaving a plain RGB value: 0xFF000000 becomes
    // black.
    pDC->FillSolidRect(&m_rcTitle, m_crTitleBack & 0xFFFFFF);
    CFont* printFont = pDC->IsPrinting() ? CPublicData::GetDefaultFont() : nullptr;
    // The name ends 2 pixels left of the middle and the code starts 2 pixels right of it: a strip
    // 784 wide has its middle at 392, the name ends at 390 and the code begins at 394.
    const int half = m_rcTitle.Width() / 2;
    const CString name = m_pOwnStock->GetName();
    const CString code(m_pOwnStock->m_stockCode.m_code, (int)strnlen(m_pOwnStock->m_stockCode.m_code, 6));
    if (!name.IsEmpty()) {
      CFont* old = pDC->SelectObject(printFont ? printFont : &m_fontName);
      pDC->SetTextColor(m_crNameText);
      CRect left(m_rcTitle.left, m_rcTitle.top, m_rcTitle.left + half - 2, m_rcTitle.bottom);
      pDC->DrawText(name, &left, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      pDC->SelectObject(old);
    }
    if (!code.IsEmpty()) {
      CFont* old = pDC->SelectObject(printFont ? printFont : &m_fontCode);
      pDC->SetTextColor(m_crCodeText);
      CRect right(m_rcTitle.left + half + 2, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom);
      pDC->DrawText(code, &right, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      pDC->SelectObject(old);
    }
    pDC->SetTextColor(oldText);
    pDC->SetBkColor(oldBack);
    pDC->SetBkMode(oldMode);
  }
  for (INT_PTR i = 0; i < m_ayFigures.GetSize(); ++i) {
    CKqGraphicFinanceFigure* figure = m_ayFigures[i];
    if (!figure->IsShow()) continue;
    // Replaces the draw mode of 1 that LayoutFigures set, so m_nFigureDrawMode is what counts for
    // painting.
    figure->SetDrawMode(m_nFigureDrawMode, 0);
    figure->SetView(this);
    if (m_pOwnStock) figure->SetStock(m_pOwnStock);
    CKqBaseDC dc(pDC);
    CRect none;
    figure->Draw(&dc, none);
  }
}

// ---- the cut page's way in ------------------------------------------------------------------

void CViewCutPage::ShowFinanceGraphic() {
  // Without a current stock that has a code, no page is opened.
  StockUserInfo* stock = GetCurStock(nullptr);
  if (!stock || !stock->m_stockCode.m_code[0]) return;
  // When this view already is the finance page, it takes the stock itself instead of opening
  // another.
  if (auto* self = dynamic_cast<CKqGraphicFinanceView*>(this)) {
    self->SetStock(stock, 1);
    return;
  }
  // The stock is copied first: opening the page may end the view it belongs to.
  StockUserInfo copy(*stock);
  // A dynamic_cast of null gives null, so a page that did not open ends at the next line.
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(30642, 1, nullptr, nullptr, 0));
  if (!frame) return;
  if (auto* view = dynamic_cast<CKqGraphicFinanceView*>(frame->GetActiveCutPageView())) view->SetStock(&copy, 1);
}
