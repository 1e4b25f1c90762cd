// The status bar with panes added by id, button panes and pane tooltips.
#include "toolkit/XTPStatusBar.h"

#include <vector>

// Builds a status bar whose panes are addressed by command id instead of by position. A pane
// object holds only its bar and its id and looks its index up again on each call, so it stays
// usable when AddIndicator rebuilds the list and shifts the indexes. Tooltip texts and button
// flags sit beside the base class's pane data, in records keyed by id, and the two mouse handlers
// read them after HitTest has turned a point into a pane.
IMPLEMENT_DYNAMIC(CXTPStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(CXTPStatusBar, CStatusBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
// BestFit adds this to the measured text, so a text 40 pixels wide gets a pane width of 48.
constexpr int kPaneBorders = 8;
}

void CXTPStatusBarPane::SetText(LPCTSTR lpszText) { m_pBar->SetPaneText(m_pBar->CommandToIndex(m_nID), lpszText); }
CString CXTPStatusBarPane::GetText() const { return m_pBar->GetPaneText(m_pBar->CommandToIndex(m_nID)); }

void CXTPStatusBarPane::SetWidth(int nWidth) {
  int i = m_pBar->CommandToIndex(m_nID);
  UINT id, style;
  int w;
  m_pBar->GetPaneInfo(i, id, style, w);
  // The stretch style has to go: a stretching pane takes the bar's spare room and would not keep
  // nWidth.
  m_pBar->SetPaneInfo(i, id, style & ~SBPS_STRETCH, nWidth);
}

int CXTPStatusBarPane::GetWidth() const {
  UINT id = 0, style = 0;
  int w = 0;
  m_pBar->GetPaneInfo(m_pBar->CommandToIndex(m_nID), id, style, w);
  return w;
}

// A null text is stored as an empty one, which OnMouseMove treats as no tooltip.
void CXTPStatusBarPane::SetTooltip(LPCTSTR lpszTooltip) { m_pBar->ExtraOf(m_nID).tooltip = lpszTooltip ? lpszTooltip : ""; }
CString CXTPStatusBarPane::GetTooltip() const {
  const CXTPStatusBar::Extra* e = m_pBar->FindExtra(m_nID);
  return e ? e->tooltip : CString();
}
void CXTPStatusBarPane::SetButton(BOOL bButton) { m_pBar->ExtraOf(m_nID).button = bButton; }
BOOL CXTPStatusBarPane::IsButton() const {
  const CXTPStatusBar::Extra* e = m_pBar->FindExtra(m_nID);
  return e && e->button;
}
void CXTPStatusBarPane::BestFit() { SetWidth(m_pBar->MeasureText(GetText()) + kPaneBorders); }

CXTPStatusBar::CXTPStatusBar() = default;

// The bar owns the panes FindPane made, so pointers handed out earlier end with it.
CXTPStatusBar::~CXTPStatusBar() {
  for (auto& [id, pane] : m_panes) delete pane;
  if (m_pTip) {
    if (m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
    delete m_pTip;
  }
}

const CXTPStatusBar::Extra* CXTPStatusBar::FindExtra(UINT nID) const {
  auto it = m_extras.find(nID);
  return it == m_extras.end() ? nullptr : &it->second;
}

int CXTPStatusBar::MeasureText(const CString& s) const {
  // Without a window there is no device context to measure with, so each character counts 6
  // pixels: "abcd" gives 24.
  if (!m_hWnd) return s.GetLength() * 6;
  HDC dc = ::GetDC(m_hWnd);
  SIZE sz{0, 0};
  ::GetTextExtentPoint32A(dc, s, s.GetLength(), &sz);
  ::ReleaseDC(m_hWnd, dc);
  return sz.cx;
}

CXTPStatusBarPane* CXTPStatusBar::AddIndicator(UINT nID, int nIndex) {
  // Separators may repeat, but any other id must stay unique because panes are looked up by it.
  if (nID != ID_SEPARATOR && CommandToIndex(nID) >= 0) return nullptr;
  // The base keeps its panes whole: rebuild the list and put every pane's state back.
  struct Old {
    UINT id, style;
    int width;
    CString text;
  };
  // The copy must be complete before SetIndicators runs, since that call resets the panes.
  std::vector<Old> old;
  for (int i = 0; i < GetCount(); ++i) {
    Old o{};
    GetPaneInfo(i, o.id, o.style, o.width);
    o.text = GetPaneText(i);
    old.push_back(o);
  }
  if (nIndex < 0 || nIndex > (int)old.size()) nIndex = (int)old.size();
  CString text;
  if (nID != ID_SEPARATOR) text.LoadString(nID);
  old.insert(old.begin() + nIndex, Old{nID, SBPS_NORMAL, MeasureText(text), text});
  std::vector<UINT> ids;
  for (auto& o : old) ids.push_back(o.id);
  SetIndicators(ids.data(), (int)ids.size());
  // Inserting 200 at index 1 between 100 and 300 makes the list 100, 200, 300, so the saved state
  // of 300 goes back at index 2.
  for (int i = 0; i < (int)old.size(); ++i) {
    SetPaneInfo(i, old[(size_t)i].id, old[(size_t)i].style, old[(size_t)i].width);
    SetPaneText(i, old[(size_t)i].text);
  }
  return FindPane(nID);
}

CXTPStatusBarPane* CXTPStatusBar::FindPane(UINT nID) {
  if (CommandToIndex(nID) < 0) return nullptr;
  // The first request makes the pane object and later ones return the same pointer; the check
  // above keeps unknown ids out of the map.
  auto& p = m_panes[nID];
  if (!p) p = new CXTPStatusBarPane(this, nID);
  return p;
}

CXTPStatusBarPane* CXTPStatusBar::GetPane(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return FindPane(GetItemID(nIndex));
}

int CXTPStatusBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetCount(); ++i) {
    CRect r;
    GetItemRect(i, &r);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CXTPStatusBar::OnLButtonDown(UINT nFlags, CPoint point) {
  int i = HitTest(point);
  UINT id = i >= 0 ? GetItemID(i) : 0;
  const Extra* e = i >= 0 ? FindExtra(id) : nullptr;
  if (e && e->button) {
    CWnd* pOwner = GetOwner() ? GetOwner() : GetParent();
    // The command goes out on the press, in the form of a button click, and its handler has run by
    // the time SendMessage returns.
    if (pOwner) pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)m_hWnd);
    return;
  }
  CStatusBar::OnLButtonDown(nFlags, point);
}

// The tooltip follows the pane under the mouse: one tool, its rectangle and text moved.
void CXTPStatusBar::OnMouseMove(UINT nFlags, CPoint point) {
  int i = HitTest(point);
  const Extra* e = i >= 0 ? FindExtra(GetItemID(i)) : nullptr;
  if (e && !e->tooltip.IsEmpty()) {
    if (!m_pTip) {
      m_pTip = new CToolTipCtrl;
      if (m_pTip->Create(this)) m_pTip->AddTool(this, e->tooltip, CRect(0, 0, 0, 0), 1);
    }
    // Rectangle and text change only when the mouse enters another pane, not on each move within
    // one.
    if (m_pTip->GetSafeHwnd() && i != m_nTipPane) {
      CRect r;
      GetItemRect(i, &r);
      m_pTip->SetToolRect(this, 1, &r);
      m_pTip->UpdateTipText(e->tooltip, this, 1);
    }
    m_nTipPane = i;
    if (m_pTip->GetSafeHwnd()) {
      // The tooltip control times its display from the mouse messages relayed to it.
      MSG msg{m_hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y), 0, {point.x, point.y}};
      m_pTip->RelayEvent(&msg);
    }
  } else {
    if (m_pTip && m_pTip->GetSafeHwnd() && m_nTipPane >= 0) m_pTip->Pop();
    // With no current pane, coming back to the same one sets its rectangle and text afresh.
    m_nTipPane = -1;
  }
  CStatusBar::OnMouseMove(nFlags, point);
}
