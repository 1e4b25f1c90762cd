// The table window: creation, its messages, what it forwards to its grid, the size layout
// and the handle between the tab bar and the horizontal scroll bar.
#include "pages/tables/TableBaseWnd.h"

#include <algorithm>

#include "KqTools.h"
#include "PublicData.h"
#include "WidgetryMessages.h"
#include "frame/services/FrameUtilities.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableLayout.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/quote/KqGridTable.h"

IMPLEMENT_DYNCREATE(CTableBaseWnd, CWnd)

BEGIN_MESSAGE_MAP(CTableBaseWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {
// The chart settings' font of tab captions ("Tab标签文本").
constexpr short kTabFontId = 2008;

// One folder for all table windows of the process. The string is built on first use, so it exists
// however early a caller asks for it.
CString& ReportTabFolder() {
  static CString folder;
  return folder;
}
}  // namespace

void CTableBaseWnd::SetReportTabFolder(const CString& strFolder) { ReportTabFolder() = strFolder; }

CString CTableBaseWnd::GetReportTabFolder() { return ReportTabFolder(); }

CTableBaseWnd::CTableBaseWnd() { m_ExtraTab.m_pOwner = this; }

CTableBaseWnd::~CTableBaseWnd() {
  // A window destroyed through its handle has freed these in WM_DESTROY already.
  for (INT_PTR i = 0; i < m_TabItems.GetSize(); ++i) delete m_TabItems[i];
  m_TabItems.RemoveAll();
  // OnDestroy sets this pointer to null after freeing the bar, so the bar is not deleted twice.
  delete m_pTabBar;
  if (m_pTable) {
    // When the table window was destroyed first, Windows destroyed the grid's window with it. The
    // test then fails and only the C++ object is left to delete.
    if (::IsWindow(m_pTable->GetSafeHwnd())) m_pTable->DestroyWindow();
    delete m_pTable;
  }
}

BOOL CTableBaseWnd::Create(PageViewInfo* pPage, const RECT& rect, CWnd* pParent, UINT nID) {
  // CWnd::Create runs OnCreate, and possibly OnSize, before it returns. At that time there is no
  // tab bar yet, which is why the handlers test m_pTabBar.
  m_pParentWnd = pParent;
  // The children are left out of the window's own paint, which fills what they leave.
  if (!CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pParent, nID)) return FALSE;
  m_pTabBar = new CPzDuiTabCtrl;
  if (m_pTabBar->Create(this, 0x56000000)) {
    // A provisional size without a repaint; LayoutChildren later moves the bar to its computed
    // rectangle.
    m_pTabBar->MoveWindow(0, 0, 800, 572, FALSE);
    m_pTabBar->ShowSidePane(true);
  }
  // The tabs are loaded last, after the attempt to make the bar, and also when the bar's window
  // could not be made.
  LoadReportTabs(pPage, 1, CString());
  return TRUE;
}

// ==== messages ===============================================================================

int CTableBaseWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // Both bars start with an empty rectangle and get their place from LayoutChildren. They are made
  // here so that they exist before the first size message after creation.
  m_HScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(), this, kHScrollId);
  m_VScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(), this, kVScrollId);
  // The font is optional: if the public data, the property or the font is absent, the window keeps
  // its default one and creation still succeeds.
  if (CPublicData* data = GetZetPublicData())
    if (FontProperty* font = data->GetFontProperty(kTabFontId))
      if (CFont* pFont = font->GetFont()) SetFont(pFont, FALSE);
  return 0;
}

LRESULT CTableBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tab messages are registered, so their numbers are known only at load.
  if (message != 0 && message == BCGM_CHANGE_ACTIVE_TAB) return OnChangeActiveTab(wParam, lParam);
  if (message != 0 && message == BCGM_ONRBUP_ACTIVE_TAB) return OnTabRButtonUp(wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

void CTableBaseWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // An entirely empty client keeps the last layout, because LayoutChildren writes the scroll bar
  // width back and would work from a size of nothing. A client with just one side at 0 is still
  // laid out.
  if (cx == 0 && cy == 0) return;
  LayoutChildren(cx, cy, false);
}

void CTableBaseWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (IsTableValid(0)) {
    // The two counts are packed again as the message carries them, repeat count in the low word
    // and flags in the high word: 2 and 0x014B give 0x014B0002. The grid takes the key instead of
    // the default handling.
    m_pTable->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTableBaseWnd::OnDestroy() {
  // The tabs go before the bar, since the bar's item tags hold the addresses of the tab objects.
  RemoveAllTabs(TRUE);
  if (m_pTabBar) {
    if (::IsWindow(m_pTabBar->GetSafeHwnd())) m_pTabBar->DestroyWindow();
    delete m_pTabBar;
    m_pTabBar = nullptr;
  }
  CWnd::OnDestroy();
}

void CTableBaseWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
  // An empty rectangle means that the layout has no handle; the mouse handlers read it the same
  // way.
  if (m_rcSplitter.IsRectEmpty()) return;
  CRect rc = m_rcSplitter;
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_3DFACE));
  dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DSHADOW));
  // Shrinking by one pixel on each side puts the second frame directly inside the first.
  rc.DeflateRect(1, 1);
  dc.Draw3dRect(&rc, ::GetSysColor(COLOR_3DHILIGHT), ::GetSysColor(COLOR_3DSHADOW));
}

void CTableBaseWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!m_rcSplitter.IsRectEmpty() && m_rcSplitter.PtInRect(point)) {
    // The capture keeps the mouse messages coming when the pointer leaves the narrow handle during
    // a drag.
    SetCapture();
    m_ptLast = point;
    m_bDragging = TRUE;
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CTableBaseWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    // Released only while this window still holds it, so a capture that another window has taken
    // meanwhile is left alone.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return;
  }
  CWnd::OnLButtonUp(nFlags, point);
}

void CTableBaseWnd::OnRButtonDown(UINT nFlags, CPoint point) { CWnd::OnRButtonDown(nFlags, point); }

void CTableBaseWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bDragging) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  CRect client;
  GetClientRect(&client);
  const int barHeight = m_pTabBar ? m_pTabBar->GetLayoutHeight() : 0;
  // The distance is last position minus current one: a move from x 400 to x 390 passes 10, a move
  // to the right a negative number. The helper also gets the bar height and client width and
  // returns the new width.
  m_nHScrollWidth = kr::quote::tables::DraggedScrollWidth(m_nHScrollWidth, m_ptLast.x - point.x, barHeight,
                                                          client.Width());
  // Each move counts from the previous one; without this the whole distance since the button press
  // would be added again every time.
  m_ptLast = point;
  LayoutChildren(client.Width(), client.Height(), true);
  // Paints at once what the layout has invalidated, so the handle keeps up with the pointer.
  UpdateWindow();
  Invalidate();
}

BOOL CTableBaseWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  // During a drag the sizing cursor stays even when the pointer is off the handle. Returning TRUE
  // keeps the default handling from setting another cursor.
  if (m_bDragging || (!m_rcSplitter.IsRectEmpty() && m_rcSplitter.PtInRect(point))) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Answers the bar's right-click message with 0, so WindowProc does not pass it on to the base
// class.
LRESULT CTableBaseWnd::OnTabRButtonUp(WPARAM, LPARAM) { return 0; }

// ==== layout ================================================================================

void CTableBaseWnd::LayoutChildren(int cx, int cy, bool bDragging) {
  using namespace kr::quote::tables;
  // The window's state is gathered into one input, LayOutTable computes every rectangle from it,
  // and the results are applied below. The order matters: nothing is moved before all values are
  // known.
  TableLayoutInput in;
  in.client = CRect(0, 0, cx, cy);
  in.nHScrollWidth = m_nHScrollWidth;
  in.nBarItems = m_pTabBar ? m_pTabBar->GetItemCount() + m_pTabBar->GetSideItemCount() : 0;
  // A bar switched off counts with height 0, though its items are still counted above.
  in.nBarHeight = m_pTabBar && m_bShowTabBar ? m_pTabBar->GetLayoutHeight() : 0;
  in.bHasGrid = m_pTable != nullptr && ::IsWindow(m_pTable->GetSafeHwnd());
  in.bHScrollVisible = ::IsWindow(m_HScroll.m_hWnd) && m_HScroll.IsWindowVisible();
  in.bVScrollVisible = ::IsWindow(m_VScroll.m_hWnd) && m_VScroll.IsWindowVisible();
  in.bDragging = bDragging;
  const TableLayout out = LayOutTable(in);
  // The computed width is kept, so the next layout or drag step starts from the value actually
  // used.
  m_nHScrollWidth = out.nHScrollWidth;
  // Without a grid the scroll bars stay where they are, while the tab bar and the handle are still
  // updated.
  if (in.bHasGrid) {
    m_pTable->MoveWindow(&out.grid, TRUE);
    if (::IsWindow(m_HScroll.m_hWnd)) m_HScroll.MoveWindow(&out.hscroll, TRUE);
    if (::IsWindow(m_VScroll.m_hWnd)) m_VScroll.MoveWindow(&out.vscroll, TRUE);
  }
  m_rcSplitter = out.handle;
  if (m_pTabBar && ::IsWindow(m_pTabBar->GetSafeHwnd())) m_pTabBar->MoveWindow(&out.bar, TRUE);
  if (m_pOwnerPage && ::IsWindow(m_pOwnerPage->GetSafeHwnd()))
    if (CWnd* title = m_pOwnerPage->GetTabWnd())
      if (::IsWindow(title->GetSafeHwnd())) title->Invalidate();
  Invalidate();
}

void CTableBaseWnd::Relayout(int nValue1, int nValue2) {
  if (!IsTableValid(0)) return;
  if (m_pTabBar && ::IsWindow(m_pTabBar->GetSafeHwnd())) m_pTabBar->Invalidate();
  CRect client;
  GetClientRect(&client);
  // The same rule as in OnSize: only a client with both sides 0 is skipped. The grid is refreshed
  // afterwards, when it already has its new size.
  if (client.Width() != 0 || client.Height() != 0) LayoutChildren(client.Width(), client.Height(), false);
  m_pTable->RefreshPage(nValue1, nValue2);
}

// ==== forwarded operations ==================================================================

int CTableBaseWnd::IsTableValid(int bOther) {
  // A nonzero bOther always gives 0. The pointer alone is not enough, because the grid object can
  // outlive its window.
  return bOther == 0 && m_pTable != nullptr && ::IsWindow(m_pTable->GetSafeHwnd()) ? 1 : 0;
}

CKqGridCtrl* CTableBaseWnd::GetGrid() { return m_pTable; }

// Points into the grid object itself, so it must not be used after the grid is deleted. A grid
// without a window still answers.
PageViewInfo* CTableBaseWnd::GetPageInfo() { return m_pTable ? &m_pTable->m_pageInfo : nullptr; }

LRESULT CTableBaseWnd::OnTableAnswer(WPARAM wParam, LPARAM lParam) {
  return IsTableValid(0) ? m_pTable->OnDataNotify(wParam, lParam) : 0;
}

void CTableBaseWnd::RequestTableData(int nFirst, int nLast, int bNew, int) {
  if (!IsTableValid(0)) return;
  m_pTable->RequestData(nFirst, nLast, bNew, 0);
  UpdateMainWindowTitle(CString(), 0);
}

int CTableBaseWnd::SaveAsText(LPCTSTR lpszPath, int nMode) {
  return IsTableValid(0) ? m_pTable->SaveAsText(lpszPath, nMode) : 0;
}

void CTableBaseWnd::ExportText() {
  if (IsTableValid(0)) m_pTable->ExportText();
}

void CTableBaseWnd::RedrawTable(int bAll, int) {
  if (!IsTableValid(0)) return;
  if (bAll)
    m_pTable->Invalidate(FALSE);
  else
    m_pTable->RedrawVisibleCells();
}

// The point comes in this window's coordinates and is mapped to the grid's. It is passed by value,
// so the caller's point does not change. The cast gives null both for no grid and for another kind
// of grid.
int CTableBaseWnd::GetDataAtPoint(UINT nFlags, CPoint point, void* pRecord) {
  // Only a quote table knows the instrument and price of a cell.
  auto* table = dynamic_cast<CKqGridTable*>(GetGrid());
  if (!table || !::IsWindow(table->GetSafeHwnd()) || !::IsWindow(m_hWnd)) return 0;
  ::MapWindowPoints(m_hWnd, table->GetSafeHwnd(), &point, 1);
  return table->GetStockPriceAt((int)nFlags, point, pRecord);
}

StockUserInfo* CTableBaseWnd::GetSelectedStock() { return IsTableValid(0) ? m_pTable->GetCurrentStock() : nullptr; }

int CTableBaseWnd::GetTableStocks(StockArray* list) {
  return IsTableValid(0) && list ? m_pTable->GetAllStocks(list) : 0;
}

int CTableBaseWnd::ChangeTablePage(int nValue1, int nValue2, int nValue3) {
  if (!IsTableValid(0)) return 0;
  m_pTable->OnHostNotice(nValue1, nValue2, nValue3);
  return 1;
}

int CTableBaseWnd::OnTableCommand(UINT nCommand) {
  // Only the object is required here, not its window. The 1 says that the command was handed over,
  // not what came of it.
  if (m_pTable == nullptr) return 0;
  m_pTable->OnHostCommand(nCommand);
  return 1;
}

char* CTableBaseWnd::GetRequestData(StockUserInfo*&, int n, short& length, int kind, StockArray* stocks,
                                    CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  // Set before the first return, so a null result comes with length 0.
  length = 0;
  if (!IsTableValid(0)) return nullptr;
  int reserved = 0;
  return m_pTable->GetRequestData(&reserved, (char)n, &length, kind, stocks, requests, lengths);
}

CZetScrollBar* CTableBaseWnd::AttachScrollBar(int nBar, CWnd* pGrid) {
  // 1 is the vertical and 0 the horizontal bar, as in SB_VERT and SB_HORZ; other numbers give
  // null.
  CZetScrollBar* pBar = nBar == 1 ? &m_VScroll : nBar == 0 ? &m_HScroll : nullptr;
  if (pBar == nullptr || !::IsWindow(pBar->m_hWnd)) return nullptr;
  // Only the bar's own forwarding names the grid: the window's owner is its parent for a
  // child, so setting it would move the bar into the grid, where the grid's client clips it.
  if (pGrid) pBar->SetOnerWnd(pGrid->GetSafeHwnd());
  return pBar;
}

int CTableBaseWnd::ReloadPage(PageViewInfo*, int, int, int, int) { return 0; }

// ==== the owner and the title ==============================================================

void CTableBaseWnd::SetOwnerPage(CViewCutPage* pPage) { SetOwnerView(pPage); }

void CTableBaseWnd::SetOwnerView(CWnd* pView) {
  // Any window may be the owner, but only a cut page is remembered. CPreviewTable passes itself:
  // the cast gives null, LayoutChildren then has no title to repaint, and as it is already the
  // parent nothing is moved.
  auto* page = dynamic_cast<CViewCutPage*>(pView);
  m_pOwnerPage = page;
  if (pView && ::IsWindow(m_hWnd) && ::IsWindow(pView->GetSafeHwnd()) && GetParent() != pView) {
    SetParent(pView);
    m_pParentWnd = pView;
  }
}

// Tries the grid's report tab, then the window text, then a single blank, so the result is never
// empty. Create sets an empty text, so a window without a tab name gives the blank until a text is
// set.
CString CTableBaseWnd::GetTitle() {
  if (m_pTable) {
    const CString name = m_pTable->GetReportTab();
    if (!name.IsEmpty()) return name;
  }
  CString text;
  if (::IsWindow(m_hWnd)) GetWindowText(text);
  return text.IsEmpty() ? CString(" ") : text;
}

// ==== serialisation ========================================================================

void CTableBaseWnd::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const int count = m_pTabBar ? m_pTabBar->GetItemCount() : 0;
    ar << (int32_t)count;
    for (int i = 0; i < count; ++i) {
      ar << m_pTabBar->GetItemText(i);
      auto* tab = reinterpret_cast<TabItemData*>(m_pTabBar->GetItemTag(i));
      // A tab without data writes a default page, so each caption is followed by a page and the
      // reader stays in step.
      PageViewInfo page = tab ? tab->m_Page : PageViewInfo();
      page.Serialize(ar);
    }
    return;
  }
  int32_t count = 0;
  ar >> count;
  // Must read the same items in the same order as the storing branch, or whatever follows in the
  // archive would be misread. The values are local, so the window's tabs do not change.
  for (int32_t i = 0; i < count; ++i) {
    CString text;
    ar >> text;
    PageViewInfo page;
    page.Serialize(ar);
  }
}
