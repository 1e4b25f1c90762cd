/*
 * Draws a row of text items and turns clicks into a callback that decides whether the selection
 * moves. Layout measures the texts into rectangles which painting and hit testing share, so it
 * must run after a text or the size has changed. Each item carries its own state, and the
 * selection is simply the item whose state is 1.
 */
#include "exch/sheet/TabCtrlExch.h"

BEGIN_MESSAGE_MAP(CTabCtrlExch, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CTabCtrlExch::~CTabCtrlExch() { FreeItems(); }

void CTabCtrlExch::FreeItems() {
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) delete m_ayItems[i];
  m_ayItems.RemoveAll();
}

BOOL CTabCtrlExch::Create(CWnd* parent, UINT id, int count, const RECT& rect) {
  const CString cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
  if (!CWnd::Create(cls, "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  FreeItems();
  for (int i = 0; i < count; ++i) m_ayItems.Add(new tabItem);
  // A WM_SIZE sent while the window was being created found no new items, so they are laid out
  // here.
  Layout();
  return TRUE;
}

// An index out of range changes no item and only runs Layout. A valid one stores without
// measuring, so a caller sets its items and ends with index -1. A null or empty text keeps the old
// one, but data and spare are overwritten.
int CTabCtrlExch::SetItem(int index, const char* text, int data, int spare) {
  if (index < 0 || index >= GetItemCount()) {
    Layout();
    return 0;
  }
  tabItem* item = m_ayItems[index];
  if (text && *text) item->m_strText = text;
  item->m_nSpare = spare;
  item->m_nData = data;
  return 1;
}

void CTabCtrlExch::Layout() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CClientDC dc(static_cast<CWnd*>(nullptr));
  // The font must be the one OnPaint uses, or the rectangles would not fit the drawn texts.
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FIXED_FONT))));
  int left = client.left;
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) {
    tabItem* item = m_ayItems[i];
    // An empty item is measured as one blank, so it keeps some width to click on.
    const CSize text = dc.GetTextExtent(item->m_strText.IsEmpty() ? CString(" ") : item->m_strText);
    // Two texts 16 wide in a client starting at 0 get 2 to 20 and 22 to 40; points 20 and 21
    // between them hit nothing.
    item->m_rect[0] = left + 2;
    item->m_rect[1] = client.top;
    item->m_rect[2] = item->m_rect[0] + text.cx + 2;
    item->m_rect[3] = client.bottom;
    left = item->m_rect[2];
  }
  dc.SelectObject(old);
  m_rect[0] = client.left;
  m_rect[1] = client.top;
  m_rect[2] = m_ayItems.GetSize() ? left : client.right;
  m_rect[3] = client.bottom;
}

void CTabCtrlExch::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  Layout();
}

void CTabCtrlExch::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(SYSTEM_FIXED_FONT))));
  dc.FillSolidRect(&client, m_crFill);
  dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColour = dc.GetTextColor();
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) {
    const tabItem* item = m_ayItems[i];
    CRect r(item->m_rect[0], item->m_rect[1], item->m_rect[2], item->m_rect[3]);
    dc.SetTextColor(item->m_cState == 1 ? m_crSelected : item->m_cState == 2 ? m_crHot : m_crNormal);
    dc.DrawText(item->m_strText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc.SetTextColor(oldColour);
  dc.SelectObject(old);
}

int CTabCtrlExch::HitTest(CPoint point) const {
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) {
    const tabItem* item = m_ayItems[i];
    if (CRect(item->m_rect[0], item->m_rect[1], item->m_rect[2], item->m_rect[3]).PtInRect(point))
      return static_cast<int>(i);
  }
  return -1;
}

// Resets hot items as well; an index that matches no item, such as -1, leaves nothing selected.
void CTabCtrlExch::SetCurSel(int index) {
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) m_ayItems[i]->m_cState = i == index ? 1 : 0;
  if (GetSafeHwnd()) Invalidate();
}

void CTabCtrlExch::SetCurSelByData(int data) {
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i)
    if (m_ayItems[i]->m_nData == data) {
      SetCurSel(static_cast<int>(i));
      return;
    }
}

int CTabCtrlExch::GetCurSel() const {
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i)
    if (m_ayItems[i]->m_cState == 1) return static_cast<int>(i);
  return -1;
}

// The selected item never turns hot. While an item is hot the strip holds the mouse capture, so
// the move that leaves the window still arrives here, hits nothing, clears the item and releases
// the capture.
void CTabCtrlExch::OnMouseMove(UINT flags, CPoint point) {
  const int hit = HitTest(point);
  bool hot = false;
  for (INT_PTR i = 0; i < m_ayItems.GetSize(); ++i) {
    tabItem* item = m_ayItems[i];
    if (i == hit && item->m_cState != 1) item->m_cState = 2;
    else if (i != hit && item->m_cState == 2) item->m_cState = 0;
    hot = hot || item->m_cState == 2;
  }
  if (hot) {
    Invalidate();
    SetCapture();
  } else if (GetCapture() == this) {
    ::ReleaseCapture();
    Invalidate();
  }
  CWnd::OnMouseMove(flags, point);
}

void CTabCtrlExch::Click(CPoint point) {
  int index = HitTest(point);
  // A click beside the items counts as one on the selected item.
  if (index < 0) index = GetCurSel();
  if (index < 0 || !m_pCallback) return;
  if (m_pCallback(m_lUser, index, m_ayItems[index]->m_nData) == 0) {
    SetCurSel(index);
  } else {
    // On a refusal, a point outside every item clears the hot state and gives up the capture.
    OnMouseMove(0, CPoint(-1, -1));
  }
}

void CTabCtrlExch::OnLButtonUp(UINT flags, CPoint point) {
  Click(point);
  CWnd::OnLButtonUp(flags, point);
}
