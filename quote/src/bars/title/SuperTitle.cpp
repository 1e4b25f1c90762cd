/*
 * Creates its dialog inside the constructor, gives it a height taken from the title font, and
 * keeps one string that SetTitle composes and OnPaint draws. Calls on single items look the
 * control up each time and pass over a missing one. Two routes lead out: PreTranslateMessage
 * re-sends key messages to the active cut page view, and OnCmdMsg offers commands to the parent
 * before the base class sees them. The bars share g_pCurrentTitle, which ShowTitle sets and the
 * destructor clears. UpdateMenuItemsUI stands apart and serves popup menus.
 */
#include "bars/title/SuperTitle.h"

#include <cstring>

#include "KqBaseMainFrame.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

CSuperTitle* g_pCurrentTitle = nullptr;

namespace {
// The chart scheme's background, name text and name title font.
constexpr short kBackColour = 4;
constexpr short kTextColour = 6;
constexpr short kTitleFont = 2004;

// The fallback covers both missing settings and a missing entry, so painting works before the
// scheme is there.
COLORREF SchemeColour(short id, COLORREF fallback) {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* c = settings ? settings->GetColorEntry(id) : nullptr;
  return c ? c->m_lColor : fallback;
}

// The font is borrowed from the settings; null leaves the caller's device context with the font it
// has.
CFont* TitleFont() {
  CPublicData* settings = GetZetPublicData();
  FontProperty* f = settings ? settings->GetFontEntry(kTitleFont) : nullptr;
  return f ? f->GetFont() : nullptr;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSuperTitle, CZetBaseDialog)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_RBUTTONDOWN()
  ON_WM_CHAR()
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSuperTitle::CSuperTitle(CWnd* pView, UINT nTemplateId, WORD wStyle)
    : CZetBaseDialog(nTemplateId, pView), m_wStyle((SHORT)wStyle) {
  // Create runs OnInitDialog before it returns, so that code works on an object still under
  // construction: an override in a class derived from this one would not be reached.
  CZetBaseDialog::Create(nTemplateId, pView);
  if (::IsWindow(GetSafeHwnd())) CZetBaseDialog::ShowWindow(SW_SHOW);
}

CSuperTitle::~CSuperTitle() {
  // Without this the next ShowTitle would call through a deleted bar.
  if (g_pCurrentTitle == this) g_pCurrentTitle = nullptr;
  // The window has to go while the object is still a CSuperTitle, or its own OnDestroy would no
  // longer be reached.
  if (::IsWindow(GetSafeHwnd())) DestroyWindow();
}

BOOL CSuperTitle::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Twice a capital's height in the title font, whatever the template's dialog units say.
  CClientDC dc(this);
  CFont* font = TitleFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize a(0, 0);
  ::GetTextExtentPoint32A(dc.m_hDC, "A", 1, &a);
  CRect rect;
  GetWindowRect(&rect);
  // SWP_NOMOVE makes the two zeros ignored and the template's width stays: a text height of 16
  // gives a bar 32 high.
  SetWindowPos(nullptr, 0, 0, rect.Width(), a.cy * 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (old) dc.SelectObject(old);
  // The three field controls whose text OnMouseMove shows as a tip; a template without one of them
  // is fine, as the lookup there skips it.
  m_arrTipIds.Add(10221);
  m_arrTipIds.Add(10225);
  m_arrTipIds.Add(10223);
  return TRUE;
}

void CSuperTitle::OnPaint() {
  // Built even when there is no title: CPaintDC validates the window, and without it WM_PAINT
  // would keep coming.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, SchemeColour(kBackColour, RGB(0, 0, 0)));
  if (m_strTitle.IsEmpty()) return;
  CFont* font = TitleFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  dc.SetTextColor(SchemeColour(kTextColour, RGB(255, 255, 0)));
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_strTitle, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

// Claims the background as erased to avoid flicker; OnPaint therefore fills the whole client area
// itself.
BOOL CSuperTitle::OnEraseBkgnd(CDC*) { return TRUE; }

HBRUSH CSuperTitle::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (nCtlColor == CTLCOLOR_STATIC) {
    const COLORREF back = SchemeColour(kBackColour, RGB(0, 0, 0));
    pDC->SetTextColor(SchemeColour(kTextColour, RGB(255, 255, 0)));
    pDC->SetBkColor(back);
    CPublicData* settings = GetZetPublicData();
    // The brush stays the settings' property. With no brush for this colour the base class chooses
    // one.
    if (CBrush* brush = settings ? settings->GetBrushByColor(back) : nullptr) return (HBRUSH)brush->GetSafeHandle();
  }
  return CZetBaseDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

int CSuperTitle::GetTitleRect(RECT* pRect, SIZE* pExtra) {
  CRect client(0, 0, 0, 0);
  if (::IsWindow(GetSafeHwnd())) GetClientRect(&client);
  if (pRect) *pRect = client;
  // Added, not assigned, so a caller can sum several heights: 100 with a bar of 32 becomes 132.
  // Without a window it adds 0.
  if (pExtra) pExtra->cy += client.Height();
  return 0;
}

void CSuperTitle::SetItemText(int nId, CString text) {
  if (CWnd* item = ::IsWindow(GetSafeHwnd()) ? GetDlgItem(nId) : nullptr) item->SetWindowText(text);
}

void CSuperTitle::SetTitle(CString text, const CodeInfo* pCode) {
  const StockUserInfo* stock = pCode ? CKqBaseMainFrame::GetStockUserInfo(pCode, 1) : nullptr;
  if (stock) {
    // The code field is six characters, not always terminated.
    CString code(pCode->m_code, (int)strnlen(pCode->m_code, sizeof pCode->m_code));
    // Short codes padded with blanks lose them, so the brackets close right after the code.
    code.TrimRight();
    m_strTitle.Format("%s[%s]-%s", (LPCSTR) const_cast<StockUserInfo*>(stock)->GetName(), (LPCSTR)code, (LPCSTR)text);
  } else {
    m_strTitle = text;
  }
  if (::IsWindow(GetSafeHwnd())) Invalidate();
}

int CSuperTitle::ShowItem(int nId, int nCmdShow) {
  CWnd* item = ::IsWindow(GetSafeHwnd()) ? GetDlgItem(nId) : nullptr;
  return item ? item->ShowWindow(nCmdShow) : 0;
}

void CSuperTitle::SetItemWidth(int nId, int nWidth) {
  CWnd* item = ::IsWindow(GetSafeHwnd()) ? GetDlgItem(nId) : nullptr;
  if (!item) return;
  CRect rect;
  item->GetWindowRect(&rect);
  // Only the height is used from the screen rectangle, so it needs no conversion to client
  // coordinates.
  item->SetWindowPos(nullptr, 0, 0, nWidth, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// This bar is not shown here: the caller does that afterwards, also when the bar was already the
// current one and has just been hidden.
void CSuperTitle::ShowTitle(int) {
  if (g_pCurrentTitle && ::IsWindow(g_pCurrentTitle->GetSafeHwnd()) && g_pCurrentTitle->IsWindowVisible())
    g_pCurrentTitle->CZetBaseDialog::ShowWindow(SW_HIDE);
  g_pCurrentTitle = this;
}

void CSuperTitle::OnMouseMove(UINT nFlags, CPoint point) {
  for (INT_PTR i = 0; i < m_arrTipIds.GetSize(); ++i) {
    CWnd* item = GetDlgItem(m_arrTipIds[i]);
    if (!item) continue;
    CRect rect;
    item->GetWindowRect(&rect);
    // The mouse point is in client coordinates, the window rectangle in screen ones.
    ScreenToClient(&rect);
    if (rect.PtInRect(point)) {
      CString text;
      item->GetWindowText(text);
      CPublicData::OpenTip(point, "", text, nullptr, 0);
      break;
    }
  }
  CZetBaseDialog::OnMouseMove(nFlags, point);
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

BOOL CSuperTitle::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    CKqChildFrame* frame = GetActiveChildFrame();
    CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
    if (view && ::IsWindow(view->GetSafeHwnd())) {
      // Activation and focus come first, so that later keys go straight to the view. Returning
      // TRUE stops the dialog from handling this key as well. With no active page view the dialog
      // keeps its normal key handling.
      frame->SetActiveView(view, TRUE);
      view->SetFocus();
      view->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      return TRUE;
    }
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

BOOL CSuperTitle::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Only real commands go up: the state passes (CN_UPDATE_COMMAND_UI) and the handler probes
  // would otherwise run the view's command for every button at idle.
  if (nCode == CN_COMMAND && !pHandlerInfo) {
    CWnd* parent = GetParent();
    // A nonzero answer means the parent has dealt with the command; 0 lets the base class route
    // it.
    if (parent && parent->SendMessage(kCommandMessage, nID, 0)) return TRUE;
  }
  return CZetBaseDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CSuperTitle::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return CZetBaseDialog::OnChildNotify(message, wParam, lParam, pResult);
}

// The message map reaches these through virtual functions, OnTimer excepted, so a derived bar can
// override one without a map entry of its own.
void CSuperTitle::OnLButtonDown(UINT nFlags, CPoint point) { CZetBaseDialog::OnLButtonDown(nFlags, point); }
void CSuperTitle::OnLButtonDblClk(UINT nFlags, CPoint point) { CZetBaseDialog::OnLButtonDblClk(nFlags, point); }
void CSuperTitle::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CZetBaseDialog::OnKeyDown(nChar, nRepCnt, nFlags); }
void CSuperTitle::OnSize(UINT nType, int cx, int cy) { CZetBaseDialog::OnSize(nType, cx, cy); }
void CSuperTitle::OnRButtonDown(UINT nFlags, CPoint point) { CZetBaseDialog::OnRButtonDown(nFlags, point); }
void CSuperTitle::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { CZetBaseDialog::OnChar(nChar, nRepCnt, nFlags); }
void CSuperTitle::OnTimer(UINT_PTR nIDEvent) { CZetBaseDialog::OnTimer(nIDEvent); }

void CSuperTitle::OnDestroy() {
  m_arrTipIds.RemoveAll();
  CZetBaseDialog::OnDestroy();
}

// ---- command states of a popup's items -------------------------------------------------------

void UpdateMenuItemsUI(CMenu* pMenu, CCmdTarget* pTarget, BOOL bAll) {
  if (!pMenu || !pMenu->GetSafeHmenu()) return;
  const UINT count = (UINT)pMenu->GetMenuItemCount();
  CCmdUI state;
  state.m_pMenu = pMenu;
  state.m_nIndexMax = count;
  if (!bAll) {
    if (count == 0) return;
    state.m_nIndex = count - 1;
    state.m_nID = pMenu->GetMenuItemID((int)count - 1);
    // TRUE greys an item for which the target has no handler.
    state.DoUpdate(pTarget, TRUE);
    return;
  }
  for (UINT i = 0; i < count; ++i) {
    const UINT id = pMenu->GetMenuItemID((int)i);
    // Separators (0) and submenu entries (-1) have no command of their own.
    if (id == 0 || id == (UINT)-1) continue;
    state.m_nIndex = i;
    state.m_nID = id;
    state.DoUpdate(pTarget, TRUE);
  }
  for (UINT i = 0; i < count; ++i)
    if (CMenu* sub = pMenu->GetSubMenu((int)i)) UpdateMenuItemsUI(sub, pTarget, TRUE);
}
