// The formula parameter panel: its spin edits, fonts, painting, scrolling and keys. The
// two layouts are in EditEidolonLayout.cpp.
#include "EditEidolon.h"

#include <algorithm>

#include "GlobalData.h"
#include "KqTools.h"
#include "SysbenchMessages.h"

// Shows a formula's text with spin edits set into it and scrolls it when it is too high. The
// SetText layouts compute the pieces and place the edits; OnPaint just draws the stored
// rectangles, which already contain the scroll offset. A resize or a scroll therefore has to run
// the layout again, through LayOutAgain. The line array and the parameters are kept as pointers,
// so they must live as long as the panel may lay them out; a single text is kept as a copy.
IMPLEMENT_DYNCREATE(CEditEidolon, CWnd)

BEGIN_MESSAGE_MAP(CEditEidolon, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_VSCROLL()
  ON_WM_SYSKEYDOWN()
  ON_WM_KEYDOWN()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(JW_USER_UPDATEDATA, &CEditEidolon::OnCompileUpdateData)
END_MESSAGE_MAP()

namespace {
constexpr int kEditColours = 1;  // the edits' row of the shared control colours
const char kNothing[] = "无参数配置！";
// Shared by every panel: a layout that shows or hides the scroll bar resizes the panel,
// and that resize must not start another layout inside it.
bool g_inSizeLayout = false;
}  // namespace

CEditEidolon::CEditEidolon() = default;

CEditEidolon::~CEditEidolon() {
  // The items point at the spin edits, so they go before the edits do.
  DeleteData();
  DeleteSpinEdit();
  delete m_fontProperty.m_pFont;
  m_fontProperty.m_pFont = nullptr;
}

BOOL CEditEidolon::PreCreateWindow(CREATESTRUCT& cs) {
  // Without this style the background fill in OnPaint would paint over the spin edits.
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

int CEditEidolon::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  char face[] = "GB321";
  // The font is set after the base class call because measuring the placeholder needs a window.
  SetFont(face, 14, 0);
  return 0;
}

// ---- fonts ------------------------------------------------------------------------------

CFont* CEditEidolon::DrawingFont() { return m_fontProperty.m_pFont ? m_fontProperty.m_pFont : GetFont(); }

int CEditEidolon::TextWidth(CDC* dc, const CString& text) const {
  if (text.IsEmpty()) return 0;
  // The panel font must already be selected into dc, or the width will not match what OnPaint
  // draws.
  return dc->GetTextExtent(text).cx;
}

void CEditEidolon::MeasurePlaceholder() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  CFont* font = DrawingFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  CSize size = dc.GetTextExtent(g_strEidolonParam);
  if (old) dc.SelectObject(old);
  m_nTextHeight = size.cy;
  // An edit is one and a half placeholders wide: a placeholder of 40 gives 60. Without a window
  // the old measures stay, so each font change measures again.
  m_nSpinWidth = size.cx + size.cx / 2;
}

void CEditEidolon::SetFont(CFont* font, int redraw) {
  delete m_fontProperty.m_pFont;
  m_fontProperty.m_pFont = nullptr;
  LOGFONT lf;
  // The panel makes its own font from the description, so the caller keeps the one passed in. With
  // null, DrawingFont falls back to the window's font.
  if (font && font->GetLogFont(&lf)) {
    auto* copy = new CFont;
    if (copy->CreateFontIndirect(&lf))
      m_fontProperty.m_pFont = copy;
    else
      delete copy;
  }
  MeasurePlaceholder();
  if (m_hWnd && font) SendMessage(WM_SETFONT, (WPARAM)font->GetSafeHandle(), redraw);
}

void CEditEidolon::SetFont(char* face, int height, int style) {
  delete m_fontProperty.m_pFont;
  m_fontProperty.m_pFont = CKqTools::CreateFontA(face, height, style);
  if (m_hWnd && m_fontProperty.m_pFont) SendMessage(WM_SETFONT, (WPARAM)m_fontProperty.m_pFont->GetSafeHandle(), TRUE);
  MeasurePlaceholder();
}

// ---- spin edits and items ---------------------------------------------------------------

CSpinEditEx* CEditEidolon::GetSpinEdit(int index) {
  // A bad index gives null, which PlaceSpinEdit takes as a parameter that does not exist.
  return index >= 0 && index < m_aySpinEdit.GetSize() ? m_aySpinEdit[index] : nullptr;
}

CEditEidolon::DrawData* CEditEidolon::GetDrawData(CWnd* edit) {
  HWND h = edit ? edit->GetSafeHwnd() : nullptr;
  // The comparison is with the inner edit's handle, because that window holds the focus, not the
  // spin control around it.
  if (!h) return nullptr;
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i)
    if (CSpinEditEx* spin = m_ayData[i]->m_pSpinEdit; spin && spin->GetEdit()->GetSafeHwnd() == h) return m_ayData[i];
  return nullptr;
}

void CEditEidolon::CreateSpinEdit(int count) {
  // Existing edits are used again. The index serves as control id and as parameter number less
  // one, so edits are added and removed at the end and the others keep their numbers.
  while (m_aySpinEdit.GetSize() < count) {
    auto* spin = new CSpinEditEx;
    spin->Create(this, CRect(0, 0, m_nSpinWidth, m_nTextHeight + 4), (UINT)m_aySpinEdit.GetSize());
    if (m_fontProperty.m_pFont) spin->SetFont(m_fontProperty.m_pFont, TRUE);
    m_aySpinEdit.Add(spin);
  }
  while (m_aySpinEdit.GetSize() > count) {
    // Items may still point at an edit deleted here; each caller runs DeleteData after this call.
    delete m_aySpinEdit[m_aySpinEdit.GetSize() - 1];
    m_aySpinEdit.RemoveAt(m_aySpinEdit.GetSize() - 1);
  }
  // Only the ones the layout places show again.
  for (INT_PTR i = 0; i < m_aySpinEdit.GetSize(); ++i)
    if (m_aySpinEdit[i]->m_hWnd) m_aySpinEdit[i]->ShowWindow(SW_HIDE);
}

void CEditEidolon::DeleteData() {
  // Keeps OnPaint away from the array while its items go. The flag is on again at the end, so a
  // layout has to turn it off itself afterwards.
  m_bReady = FALSE;
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) delete m_ayData[i];
  m_ayData.RemoveAll();
  m_bReady = TRUE;
}

void CEditEidolon::DeleteSpinEdit() {
  for (INT_PTR i = 0; i < m_aySpinEdit.GetSize(); ++i) delete m_aySpinEdit[i];
  m_aySpinEdit.RemoveAll();
}

void CEditEidolon::Empty() {
  // Without parameters OnSize no longer starts a layout. The items and edits on screen stay until
  // the next SetText.
  m_pParams = nullptr;
  m_strText.Empty();
}

// ---- window -----------------------------------------------------------------------------

void CEditEidolon::MoveWindow(int x, int y, int width, int height, int) {
  CWnd::MoveWindow(x, y, width, height, FALSE);
  Invalidate();
  if (CWnd* parent = GetParent()) parent->Invalidate();
}

void CEditEidolon::MoveWindow(const RECT* rect, int repaint) {
  MoveWindow(rect->left, rect->top, std::abs(rect->right - rect->left), std::abs(rect->bottom - rect->top), repaint);
}

// OnPaint fills the whole client area, so erasing first would just add flicker.
BOOL CEditEidolon::OnEraseBkgnd(CDC*) { return 0; }

void CEditEidolon::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const CtrlColor& colours = globalData.m_ctrlColors[kEditColours];
  dc.FillSolidRect(&client, colours.clrBk);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colours.clrText);
  CFont* font = DrawingFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  if (m_bReady) {
    for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) {
      DrawData* item = m_ayData[i];
      if (!item->m_strText.IsEmpty()) dc.DrawText(item->m_strText, &item->m_rcText, DT_SINGLELINE | DT_WORDBREAK);
      if (!item->m_strSuffix.IsEmpty())
        dc.DrawText(item->m_strSuffix, &item->m_rcSuffix, DT_SINGLELINE | DT_WORDBREAK);
    }
  }
  if (m_bNoParam) dc.DrawText(kNothing, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) dc.SelectObject(old);
}

void CEditEidolon::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { CWnd::OnKeyDown(nChar, nRepCnt, nFlags); }
void CEditEidolon::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

LRESULT CEditEidolon::OnCompileUpdateData(WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParent();
  // The registered message is handed on to the parent, and its answer goes back to the sender.
  return parent ? parent->SendMessage(JW_USER_UPDATEDATA, wParam, lParam) : 0;
}

void CEditEidolon::LayOutAgain() {
  // A line array takes precedence over the single text. The last argument gives the focus to the
  // first edit after the layout; MakeVisible passes 0 there to avoid that.
  if (m_pLines)
    SetText(m_pLines, m_pParams, 1);
  else
    SetText(m_strText, m_pParams, 1);
}

void CEditEidolon::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (!m_pParams || g_inSizeLayout) return;
  g_inSizeLayout = true;
  LayOutAgain();
  g_inSizeLayout = false;
}

void CEditEidolon::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
  if (pScrollBar) return;  // another scroll bar's
  CRect client;
  GetClientRect(&client);
  int pos = m_nScrollPos;
  switch (nSBCode) {
    case SB_LINEUP:
      if (pos == 0) {
        ::SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
        return;
      }
      pos -= m_nLineHeight;
      // A remainder of less than one line is dropped: with a line height of 16, position 40 goes
      // to 24, and then 8 becomes 0.
      if (pos < m_nLineHeight) pos = 0;
      break;
    case SB_LINEDOWN:
      if (pos == m_nTotalHeight) return;
      pos += m_nLineHeight;
      // The same at the lower end: with a total of 200 and lines of 16, 170 goes to 186, which is
      // past 184 and becomes 200.
      if (pos > m_nTotalHeight - m_nLineHeight) pos = m_nTotalHeight;
      break;
    case SB_PAGEUP: pos = std::max(0, pos - client.Height()); break;
    case SB_PAGEDOWN: pos = std::min(m_nTotalHeight, pos + client.Height()); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = (int)nPos; break;
    default: return;
  }
  if (pos == m_nScrollPos) return;
  // Stored before the layout, because BeginLayout shifts every rectangle by this value.
  m_nScrollPos = pos;
  ::SetScrollPos(m_hWnd, SB_VERT, pos, TRUE);
  LayOutAgain();
  Invalidate();
}

BOOL CEditEidolon::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_TAB || pMsg->wParam == VK_RETURN) &&
      m_aySpinEdit.GetSize() > 0) {
    HWND focus = ::GetFocus();
    INT_PTR count = m_aySpinEdit.GetSize(), i = 0;
    for (; i < count; ++i) {
      CSpinEditEx* spin = m_aySpinEdit[i];
      if ((spin->GetStyle() & WS_VISIBLE) && spin->GetEdit()->GetSafeHwnd() == focus) break;
    }
    // Tab and Enter go to the next edit and wrap round: of three edits, 1 leads to 2 and 2 to 0.
    // If none has the focus, i ends at 3 and the first edit is taken.
    INT_PTR next = i + 1 < count ? i + 1 : 0;
    m_aySpinEdit[next]->SetFocus();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void CEditEidolon::MakeVisible() {
  CWnd* focus = GetFocus();
  DrawData* item = GetDrawData(focus);
  if (!item) return;
  CRect field, panel;
  focus->GetWindowRect(&field);
  GetWindowRect(&panel);
  if (field.left >= panel.left && field.top >= panel.top && field.right <= panel.right && field.bottom <= panel.bottom)
    return;
  // The item's row goes where the first row sits when nothing is scrolled, and the field
  // that asked keeps the focus: scrolling to it must not send the user back to the first.
  HWND asked = focus->GetSafeHwnd();
  int gap = m_nLineHeight / 3 * 2;
  // The item's top is already shifted by the scroll position, so adding that gives its place in
  // the unscrolled text. With lines of 16 the gap is 10: scrolled by 100, a top of 144 gives 234,
  // and the row then lands at 10.
  m_nScrollPos = std::clamp(m_nScrollPos + item->m_rcText.top - gap, 0, std::max(0, m_nTotalHeight));
  if (m_pLines)
    SetText(m_pLines, m_pParams, 0);
  else
    SetText(m_strText, m_pParams, 0);
  Invalidate();
  if (::IsWindow(asked)) ::SetFocus(asked);
}
