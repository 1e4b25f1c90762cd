// The page splitter's layout, drawing, mouse, keys and pane navigation.
#include "pages/splitter/KqSplitterWnd.h"

#include <SysbenchMessages.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/StandInViews.h"
#include "pages/ViewCutPage.h"
#include "tables/quote/KqGridTable.h"
#include "pages/base/KqBaseView.h"
#include "pages/table/PageDefine.h"

namespace {

// Chart setting colour ids of the frame lines and of the bar fill.
constexpr short kBorderColourId = 21;
// A colour id for ChartColour, like the border's; the chart settings supply the colour behind it.
constexpr short kBarFillColourId = 47;
// The chart style bit a kind-4 splitter keeps in step with its second column.
constexpr int64_t kSecondColumnStyle = 128;
// Key data of keys handed on from the splitter, so the page can tell them from its own.
constexpr LPARAM kForwardedKeyData = (LPARAM)0xFFFF0000u;

// Both the public data and its colour entry may be null; either way the result is the system
// colour. The fallback is a COLOR_ index for GetSysColor, not a colour value.
COLORREF ChartColour(short id, int fallback) {
  CPublicData* data = GetZetPublicData();
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->GetColor() : ::GetSysColor(fallback);
}

// The chart settings hold no splitter width of their own yet; bars stay one pixel.
int ChartSplitterWidth() { return 1; }

CKqChildFrame* ActivePageFrame() { return GetActiveChildFrame(); }

}  // namespace

IMPLEMENT_DYNAMIC(CKqSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CKqSplitterWnd, CSplitterWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_SYSCHAR()
  ON_WM_KILLFOCUS()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_REGISTERED_MESSAGE(g_zet_parent_msg, &CKqSplitterWnd::OnParentMsg)
END_MESSAGE_MAP()

CKqSplitterWnd::CKqSplitterWnd() {
  // The gap matches the bar width, so neighbouring panes lie exactly one pixel apart, and no
  // border is kept around the grid.
  m_cxSplitter = m_cySplitter = 1;
  m_cxSplitterGap = m_cySplitterGap = 1;
  m_cxBorder = m_cyBorder = 0;
}

CKqSplitterWnd::~CKqSplitterWnd() = default;

// Only kind 5 resets the bar width, and a later change to another kind keeps that width. The
// window is repainted but not laid out, so a caller that needs new pane positions must call
// RecalcLayout itself.
void CKqSplitterWnd::SetKind(int nKind, ColorProperty* pBarColor) {
  m_nKind = nKind;
  if (pBarColor) m_pBarColor = pBarColor;
  if (m_nKind == 5) {
    int w = std::max(1, ChartSplitterWidth());
    m_cxSplitter = m_cySplitter = m_cxSplitterGap = m_cySplitterGap = w;
  }
  if (m_hWnd) Invalidate();
}

// Looks the pane up by control id and returns null for an empty cell, so it can be used before the
// grid is filled. FromHandle may hand back a temporary object, which must not be stored.
CWnd* CKqSplitterWnd::GetPaneWnd(int row, int col) {
  if (!m_hWnd) return nullptr;
  return CWnd::FromHandle(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

// The grid recognises a pane by its parent and its control id, so both are set here. The window is
// not positioned until the next layout.
void CKqSplitterWnd::SetPaneWnd(int row, int col, CWnd* pWnd) {
  if (!pWnd || !m_hWnd) return;
  pWnd->SetParent(this);
  pWnd->SetDlgCtrlID(IdFromRowCol(row, col));
}

// Panes carry a border only in a grid of at least two rows and two columns: 2 by 2 gets it, 1 by 3
// loses it.
void CKqSplitterWnd::AdjustPaneBorder(CWnd* pWnd) {
  if (!pWnd || !pWnd->m_hWnd) return;
  DWORD style = pWnd->GetStyle();
  bool bordered = m_nRows >= 2 && m_nCols >= 2;
  DWORD want = bordered ? (style | WS_BORDER) : (style & ~(DWORD)WS_BORDER);
  // Windows keeps the old frame until SWP_FRAMECHANGED makes it measure the frame again, so the
  // style alone would not show. An unchanged style skips that work.
  if (want != style) {
    ::SetWindowLongA(pWnd->m_hWnd, GWL_STYLE, (LONG)want);
    ::SetWindowPos(pWnd->m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

// Steps one cell from the pane's own and does not wrap. In a grid of one row and two columns, 'R'
// from column 0 gives column 1, while 'L' gives column -1 and so null.
CWnd* CKqSplitterWnd::FindNeighbourPane(CWnd* pWnd, int nDirection) {
  int row = 0, col = 0;
  if (!IsChildPane(pWnd, &row, &col)) return nullptr;
  switch (nDirection) {
    case 'L': --col; break;
    case 'R': ++col; break;
    case 'T': --row; break;
    case 'B': ++row; break;
    default: return nullptr;
  }
  // Checked before GetPane, which expects a cell inside the grid.
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols) return nullptr;
  return GetPane(row, col);
}

// Calls the base class layout directly, passing by the override below; the share that override
// keeps matters only to kind 5, which returns before this.
int CKqSplitterWnd::RelayoutUnlessProportional() {
  if (m_nKind == 5) return 0;
  CSplitterWnd::RecalcLayout();
  return 1;
}

// The frame may be null in this call and the next, so an override must cope with that.
BOOL CKqSplitterWnd::PageAllowsSplitting(CKqChildFrame*) { return TRUE; }
BOOL CKqSplitterWnd::PageAllowsProportional(CKqChildFrame*) { return TRUE; }

void CKqSplitterWnd::OnTrackLimit(int) {}

// For kind 5 the ideal sizes are scaled first and the base class then places the panes from them.
// With no earlier layout recorded, the sizes stay as they are and only the rectangle is stored.
void CKqSplitterWnd::RecalcLayout() {
  if (!m_hWnd) return;
  CRect rc;
  GetClientRect(&rc);
  auto* frame = dynamic_cast<CKqChildFrame*>(GetParentFrame());
  bool proportional = m_nKind == 5 && PageAllowsProportional(frame);
  if (proportional && !m_rcLastLayout.IsRectEmpty() && rc.Width() >= 1 && rc.Height() >= 1) {
    // The first pane keeps its share of the last layout; the panes after it take the rest.
    auto share = [](std::vector<CRowColInfo>& infos, int lastSize, int newSize) {
      // A first pane of 300 in a width of 1000 becomes 240 when the width turns to 800, and the
      // next pane gets 560.
      if (infos.empty() || lastSize <= 0) return;
      CRowColInfo& first = infos[0];
      // An ideal size of -1 stands for none set, so the size on screen is used.
      int size = first.nIdealSize == -1 ? first.nCurSize : first.nIdealSize;
      double scaled = (double)size / lastSize * newSize;
      // A first pane that would fill everything leaves no room for the others, so it is cut to
      // half: 1000 of 1000 scaled to 800 becomes 400. A lone pane keeps the full size.
      if (scaled < 0 || (scaled >= newSize && infos.size() >= 2)) scaled = newSize / 2.0;
      first.nIdealSize = (int)(scaled + 0.5);
      for (size_t i = 1; i < infos.size(); ++i) infos[i].nIdealSize = newSize - first.nIdealSize;
    };
    share(m_cols, m_rcLastLayout.Width(), rc.Width());
    share(m_rows, m_rcLastLayout.Height(), rc.Height());
  }
  CSplitterWnd::RecalcLayout();
  // Stored only after scaling, which needs the previous rectangle. An empty client area stores an
  // empty rectangle, so the next layout takes the ideal sizes unscaled.
  if (proportional) m_rcLastLayout = rc;
}

COLORREF CKqSplitterWnd::BorderColor() const { return ChartColour(kBorderColourId, COLOR_BTNSHADOW); }

// For kind 4 a bar three pixels wide takes the border colour even when the splitter has its own;
// at other widths its own colour wins. Without one, the chart's fill colour applies.
COLORREF CKqSplitterWnd::BarFillColor() const {
  if (m_nKind == 4) {
    if (m_cxSplitter == 3) return BorderColor();
    if (m_pBarColor) return m_pBarColor->GetColor();
  }
  return ChartColour(kBarFillColourId, COLOR_BTNFACE);
}

void CKqSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  // The base class passes no device context when it only wants the area repainted later.
  if (!pDC) {
    ::RedrawWindow(m_hWnd, &rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
    return;
  }
  CBrush frame(BorderColor());
  switch (nType) {
    case splitBorder: {
      CRect r = rect;
      pDC->FrameRect(&r, &frame);
      // The second frame lies one pixel inside the first, making a border two pixels thick.
      r.DeflateRect(1, 1);
      pDC->FrameRect(&r, &frame);
      return;
    }
    case splitIntersection:
      pDC->FillSolidRect(&rect, BarFillColor());
      return;
    case splitBox:
    case splitBar: {
      // A bar one pixel wide is all frame; wider ones show the fill inside it.
      CRect r = rect;
      pDC->FrameRect(&r, &frame);
      // A bar three pixels wide leaves one pixel of fill; a bar of one pixel gives a negative
      // width, which counts as empty.
      r.DeflateRect(1, 1);
      if (!r.IsRectEmpty()) pDC->FillSolidRect(&r, BarFillColor());
      return;
    }
  }
}

// With a column starting at 200 and a minimum of 50, x 230 leaves 30 and reports 3, while x 260
// reports 1. An index outside the grid skips the hook but still reaches the base class.
void CKqSplitterWnd::TrackColumnSize(int x, int col) {
  if (col >= 0 && col < m_nCols) OnTrackLimit(x - ColumnStart(col) < m_cols[(size_t)col].nMinSize ? 3 : 1);
  CSplitterWnd::TrackColumnSize(x, col);
}

void CKqSplitterWnd::TrackRowSize(int y, int row) {
  if (row >= 0 && row < m_nRows) OnTrackLimit(y - RowStart(row) < m_rows[(size_t)row].nMinSize ? 3 : 1);
  CSplitterWnd::TrackRowSize(y, row);
}

void CKqSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (PageAllowsSplitting(ActivePageFrame())) CSplitterWnd::OnMouseMove(nFlags, point);
}

void CKqSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (PageAllowsSplitting(ActivePageFrame())) CSplitterWnd::OnLButtonDown(nFlags, point);
}

void CKqSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!PageAllowsSplitting(ActivePageFrame())) return;
  // The proportions start again from the sizes the user chose.
  m_rcLastLayout.SetRectEmpty();
  CSplitterWnd::OnLButtonUp(nFlags, point);
  Invalidate();
  // Read after the base class has handled the release, so the size is the one the drag left. A
  // second column of zero width counts as closed.
  if (m_nKind == 4 && m_nCols >= 2) {
    if (CPublicData* data = GetZetPublicData()) {
      if (m_cols[1].nCurSize >= 1)
        data->AddStyle(kSecondColumnStyle);
      else
        data->RemoveStyle(kSecondColumnStyle);
    }
  }
}

// The menu goes to the nearest CKqSplitViewBase around the current view, or to the view itself
// when none encloses it.
void CKqSplitterWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!IsPageWindow()) {
    Default();
    return;
  }
  CKqChildFrame* frame = ActivePageFrame();
  CView* view = frame ? frame->GetCurrentView() : nullptr;
  CWnd* target = view;
  if (view && !view->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)))
    for (CWnd* p = view->GetParent(); p; p = p->GetParent())
      if (p->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase))) {
        target = p;
        break;
      }
  if (!target) return;
  ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
  // WM_CONTEXTMENU carries screen coordinates, while the mouse message has client ones.
  CPoint screen = point;
  ClientToScreen(&screen);
  target->SendMessage(WM_CONTEXTMENU, (WPARAM)target->m_hWnd, MAKELPARAM(screen.x, screen.y));
  (void)nFlags;
}

// The order of the tests decides who gets a key: on a page kind a live cut page takes every key,
// so the cases for Escape, Enter and the number pad apply only without one.
void CKqSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CKqChildFrame* frame = ActivePageFrame();
  if (IsPageWindow() && frame) {
    CViewCutPage* cut = frame->GetActiveCutPageView();
    if (cut && ::IsWindow(cut->m_hWnd)) {
      frame->SetActiveView(cut, TRUE);
      cut->SendMessage(WM_KEYDOWN, nChar, kForwardedKeyData);
      return;
    }
  }
  if (nChar == VK_ESCAPE) {
    if (frame) frame->SendMessage(WM_KEYDOWN, nChar, kForwardedKeyData);
    return;
  }
  if (nChar == VK_RETURN) {
    CSplitterWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    ::SetCursorPos(0, 0);
    ::ReleaseCapture();
    // Picks the last row and column still open: widths of 300, 200 and 0 give column 1.
    int row = -1, col = -1;
    for (int r = 0; r < m_nRows; ++r)
      if (m_rows[(size_t)r].nCurSize > 0) row = r;
    for (int c = 0; c < m_nCols; ++c)
      if (m_cols[(size_t)c].nCurSize > 0) col = c;
    // With every row or column closed the last pane of the grid is as good as any.
    if (row < 0) row = m_nRows - 1;
    if (col < 0) col = m_nCols - 1;
    SetActivePane(row, col);
    return;
  }
  if ((nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9) || (nChar >= 130 && nChar <= 155)) {
    CView* view = frame ? frame->GetActiveView() : nullptr;
    if (view) view->SendMessage(WM_KEYDOWN, nChar, 0);
    return;
  }
  CSplitterWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Only a page kind with a live cut page forwards the character; otherwise Default passes the
// original message on.
void CKqSplitterWnd::OnChar(UINT nChar, UINT, UINT) {
  CKqChildFrame* frame = IsPageWindow() ? ActivePageFrame() : nullptr;
  CViewCutPage* cut = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!cut || !::IsWindow(cut->m_hWnd)) {
    Default();
    return;
  }
  frame->SetActiveView(cut, TRUE);
  cut->SendMessage(WM_CHAR, nChar, kForwardedKeyData);
}

void CKqSplitterWnd::OnSysChar(UINT nChar, UINT, UINT) {
  CKqChildFrame* frame = IsPageWindow() ? ActivePageFrame() : nullptr;
  CViewCutPage* cut = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!cut || !::IsWindow(cut->m_hWnd)) {
    Default();
    return;
  }
  // The cut page becomes the active view before it gets the key, as in OnKeyDown and OnChar.
  frame->SetActiveView(cut, TRUE);
  cut->SendMessage(WM_SYSCHAR, nChar, kForwardedKeyData);
}

void CKqSplitterWnd::OnKillFocus(CWnd* pNewWnd) {
  CSplitterWnd::OnKillFocus(pNewWnd);
  if (m_nKind == 2) Invalidate();
}

// A minimised or empty window is not laid out. Default is called instead of the base class's
// OnSize, which would call RecalcLayout itself, even for kind 5.
void CKqSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  if (nType != SIZE_MINIMIZED && cx >= 1 && cy >= 1) RelayoutUnlessProportional();
  Default();
}

void CKqSplitterWnd::OnDestroy() {
  m_rcLastLayout.SetRectEmpty();
  // A cut page pane of a page keeps its window until the splitter's children go; its page
  // objects go now, while the page can still reach them.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;) {
    // Taken before the child is destroyed, since its handle cannot lead to the next one
    // afterwards.
    HWND next = ::GetWindow(child, GW_HWNDNEXT);
    // Gives null for a window without a lasting MFC object; such a child is destroyed through its
    // handle.
    CWnd* pane = CWnd::FromHandlePermanent(child);
    if (auto* cut = dynamic_cast<CViewCutPage*>(pane); cut && IsPageWindow())
      cut->Delete();
    else if (pane)
      pane->DestroyWindow();
    else
      ::DestroyWindow(child);
    child = next;
  }
  CSplitterWnd::OnDestroy();
}

// wParam is the sending window's object and lParam points to the MSG it received. Other messages
// and keys go up to the parent; Tab and the arrows look for a neighbour of the frame's current
// view.
LRESULT CKqSplitterWnd::OnParentMsg(WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<const MSG*>(lParam);
  CWnd* parent = GetParent();
  if (!msg || !parent) return 0;
  auto passUp = [&] { return parent->SendMessage(g_zet_parent_msg, wParam, lParam); };
  if (msg->message != WM_KEYDOWN) return passUp();
  // Up and down at a quote table's edge are the page's to move between its tables.
  if ((msg->wParam == VK_UP || msg->wParam == VK_DOWN) &&
      dynamic_cast<CKqGridTable*>(reinterpret_cast<CWnd*>(wParam)))
    return passUp();
  CKqChildFrame* frame = ActivePageFrame();
  CView* current = frame ? frame->GetCurrentView() : nullptr;
  if (!current) return 0;
  auto* sender = reinterpret_cast<CWnd*>(wParam);
  bool fromCut = sender && dynamic_cast<CViewCutPage*>(sender) != nullptr;
  bool shift = ::GetKeyState(VK_SHIFT) < 0;
  int dir = 0;
  switch (msg->wParam) {
    case VK_TAB: dir = shift ? 'L' : 'R'; break;
    case VK_LEFT: dir = 'L'; break;
    case VK_UP: dir = 'T'; break;
    case VK_RIGHT: dir = 'R'; break;
    case VK_DOWN: dir = 'B'; break;
    default: return passUp();
  }
  bool arrow = msg->wParam != VK_TAB;
  // From a cut page plain arrows go up to the parent, so moving between panes takes Shift with an
  // arrow, or Tab.
  if (fromCut && arrow && !shift) return passUp();
  CWnd* next = FindNeighbourPane(current, dir);
  if (!next || next == current) return 0;
  if (fromCut) {
    if (auto* v = dynamic_cast<CKqBaseView*>(current)) v->InvalObject(nullptr);
    if (auto* v = dynamic_cast<CKqBaseView*>(next)) v->InvalObject(nullptr);
    auto* nextView = dynamic_cast<CView*>(next);
    frame->SetActCutView(nextView, 1);
    // The host frame's active cut view only names the page kind; the frame's active view
    // is what keys and the focus follow.
    if (nextView) frame->SetActiveView(nextView, TRUE);
    return 1;
  }
  // Outside cut pages only sideways moves change the current view; up and down return 0.
  if (dir == 'L' || dir == 'R') {
    if (auto* nextView = dynamic_cast<CView*>(next)) frame->SetCurrentView(nextView);
    return 1;
  }
  return 0;
}
