// The edit and the static text with their own colours and fonts.
#include "controls/text/Text.h"

#include "frame/links/ExternalLinks.h"

namespace {

// Both kinds of blinking share this one timer id, so a label blinks its text or its background,
// not both at once.
constexpr UINT_PTR kBlinkTimer = 1;
constexpr UINT kBlinkMs = 500;

// The record is zeroed first, so it holds defined values even if GetObjectA fills in nothing.
LOGFONTA GuiFont() {
  LOGFONTA lf{};
  ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return lf;
}

// Does nothing before the window exists, and nothing is remembered for later, so the sunken and
// border setters must be called after creation. SWP_FRAMECHANGED makes Windows work out the frame
// again; without it the new edge would not show.
void ChangeStyle(CWnd* w, BOOL exStyle, DWORD bit, BOOL on) {
  if (!w->GetSafeHwnd()) return;
  if (exStyle)
    w->ModifyStyleEx(on ? 0 : bit, on ? bit : 0, SWP_FRAMECHANGED);
  else
    w->ModifyStyle(on ? 0 : bit, on ? bit : 0, SWP_FRAMECHANGED);
}

}  // namespace

// ---- the edit ----
// The platform's edit has no run-time class of its own: the window's stands for it.
IMPLEMENT_DYNCREATE(CText, CWnd)

BEGIN_MESSAGE_MAP(CText, CEdit)
ON_WM_CHAR()
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CText::CText()
    : m_crBk(::GetSysColor(COLOR_WINDOW)), m_crText(::GetSysColor(COLOR_WINDOWTEXT)), m_lf(GuiFont()) {
  m_font.CreateFontIndirect(&m_lf);
  // A virtual call from a constructor runs CText's own version, so a derived class's override does
  // not make this first brush.
  CreateBkBrush();
}

CText::~CText() {
  delete m_pFilter;
  m_font.DeleteObject();
  m_brBk.DeleteObject();
}

// Expects m_brBk to hold no brush: SetBkColor deletes the old one before it calls this.
void CText::CreateBkBrush() { m_brBk.CreateSolidBrush(m_crBk); }

// RDW_UPDATENOW paints before the call returns, so callers set their new colour, brush or font
// first.
void CText::Redraw() {
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

COLORREF CText::SetTextColor(COLORREF cr) {
  COLORREF old = m_crText;
  m_crText = cr;
  Redraw();
  return old;
}

COLORREF CText::SetBkColor(COLORREF cr) {
  COLORREF old = m_crBk;
  m_crBk = cr;
  m_brBk.DeleteObject();
  CreateBkBrush();
  Redraw();
  return old;
}

// The edit owns the filter. Passing the current one again must return early, or the delete would
// free the filter that is being kept. Null takes the filter away and lets typed characters
// through.
void CText::SetCharFilter(CTextCharFilter* filter) {
  if (filter == m_pFilter) return;
  delete m_pFilter;
  m_pFilter = filter;
}

// The edit draws with the font handle it was last sent, and that font has just been deleted, so
// the new handle has to follow by WM_SETFONT before the redraw.
void CText::RebuildFont() {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (m_hWnd) SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
  Redraw();
}

void CText::SetFontBold(BOOL on) {
  m_lf.lfWeight = on ? FW_BOLD : FW_NORMAL;
  RebuildFont();
}
void CText::SetFontItalic(BOOL on) {
  m_lf.lfItalic = (BYTE)(on != FALSE);
  RebuildFont();
}
void CText::SetFontUnderline(BOOL on) {
  m_lf.lfUnderline = (BYTE)(on != FALSE);
  RebuildFont();
}
// A negative lfHeight asks for a character height rather than a cell height. Size 14 is stored as
// -14, and the next call returns 14 as the old size.
int CText::SetFontSize(int size) {
  int old = -m_lf.lfHeight;
  m_lf.lfHeight = -size;
  RebuildFont();
  return old;
}
CString CText::SetFontName(const CString& name) {
  CString old = m_lf.lfFaceName;
  // The name is cut to fit LF_FACESIZE with its terminating zero, that is to 31 characters.
  lstrcpynA(m_lf.lfFaceName, name, LF_FACESIZE);
  RebuildFont();
  return old;
}
void CText::SetSunken(BOOL on) { ChangeStyle(this, TRUE, WS_EX_STATICEDGE, on); }
void CText::SetBorder(BOOL on) { ChangeStyle(this, FALSE, WS_BORDER, on); }

// A refused character beeps and never reaches the edit. Control characters such as backspace (8)
// also arrive here, so a filter has to accept them for editing to work. Text set through SetText
// does not pass the filter.
void CText::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pFilter && !m_pFilter->Accept(nChar)) {
    ::MessageBeep(0);
    return;
  }
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

// Answers the colour message reflected from the parent. The brush stays owned by the control, so
// it must live for as long as the edit may paint with it.
HBRUSH CText::CtlColor(CDC* pDC, UINT) {
  pDC->SetTextColor(m_crText);
  pDC->SetBkColor(m_crBk);
  return (HBRUSH)m_brBk.GetSafeHandle();
}

// ---- the label ----
BEGIN_MESSAGE_MAP(CLabel, CStatic)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CLabel::CLabel()
    : m_crText(::GetSysColor(COLOR_WINDOWTEXT)),
      m_hbrBk(::CreateSolidBrush(::GetSysColor(COLOR_3DFACE))),
      m_hbrBlink(::CreateSolidBrush(::GetSysColor(COLOR_3DFACE))),
      m_lf(GuiFont()) {
  m_font.CreateFontIndirect(&m_lf);
}

CLabel::~CLabel() {
  m_font.DeleteObject();
  ::DeleteObject(m_hbrBk);
  ::DeleteObject(m_hbrBlink);
}

CLabel& CLabel::SetTextColor(COLORREF cr) {
  m_crText = cr;
  if (m_hWnd) RedrawWindow();
  return *this;
}

CLabel& CLabel::SetBkColor(COLORREF cr) {
  ::DeleteObject(m_hbrBk);
  m_hbrBk = ::CreateSolidBrush(cr);
  return *this;
}

// Unlike the edit's version this sends no WM_SETFONT, because CtlColor selects m_font when the
// label paints.
void CLabel::RebuildFont() {
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_lf);
  if (m_hWnd) RedrawWindow();
}

CLabel& CLabel::SetFontBold(BOOL on) {
  m_lf.lfWeight = on ? FW_BOLD : FW_NORMAL;
  RebuildFont();
  return *this;
}
CLabel& CLabel::SetFontItalic(BOOL on) {
  m_lf.lfItalic = (BYTE)(on != FALSE);
  RebuildFont();
  return *this;
}
CLabel& CLabel::SetFontUnderline(BOOL on) {
  m_lf.lfUnderline = (BYTE)(on != FALSE);
  RebuildFont();
  return *this;
}
CLabel& CLabel::SetFontSize(int size) {
  m_lf.lfHeight = -size;
  RebuildFont();
  return *this;
}
CLabel& CLabel::SetFontName(const CString& name) {
  lstrcpynA(m_lf.lfFaceName, name, LF_FACESIZE);
  RebuildFont();
  return *this;
}
CLabel& CLabel::SetText(const CString& text) {
  SetWindowText(text);
  return *this;
}
CLabel& CLabel::SetSunken(BOOL on) {
  ChangeStyle(this, TRUE, WS_EX_STATICEDGE, on);
  return *this;
}
CLabel& CLabel::SetBorder(BOOL on) {
  ChangeStyle(this, FALSE, WS_BORDER, on);
  return *this;
}
// Without SS_NOTIFY a static control lets mouse clicks fall through to its parent, and
// OnLButtonDown would not run.
CLabel& CLabel::SetLink(BOOL on) {
  m_bLink = on;
  if (m_hWnd) ModifyStyle(on ? 0 : SS_NOTIFY, on ? SS_NOTIFY : 0);
  return *this;
}
CLabel& CLabel::SetLinkCursor(HCURSOR cursor) {
  m_hLinkCursor = cursor;
  return *this;
}

// A running blink is ended first, even when a new one starts. If the label "abc" is in its blank
// phase, its text is put back before GetWindowText saves it; otherwise the empty text would be
// saved and "abc" lost.
CLabel& CLabel::FlashText(BOOL on) {
  if (m_bBlinking) {
    if (m_nBlinkKind == 1) SetWindowText(m_strSaved);
    KillTimer(kBlinkTimer);
    m_bBlinking = FALSE;
  }
  if (on) {
    GetWindowText(m_strSaved);
    m_bBlinkPhase = FALSE;
    m_bBlinking = TRUE;
    m_nBlinkKind = 1;
    SetTimer(kBlinkTimer, kBlinkMs, nullptr);
  }
  return *this;
}

// Ends a text blink in the same way, so switching from text to background does not leave the label
// blank.
CLabel& CLabel::FlashBackground(BOOL on) {
  if (m_bBlinking) {
    if (m_nBlinkKind == 1) SetWindowText(m_strSaved);
    KillTimer(kBlinkTimer);
    m_bBlinking = FALSE;
  }
  if (on) {
    m_bBlinkPhase = FALSE;
    m_bBlinking = TRUE;
    m_nBlinkKind = 2;
    SetTimer(kBlinkTimer, kBlinkMs, nullptr);
  }
  return *this;
}

void CLabel::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) {
    CStatic::OnTimer(id);
    return;
  }
  // The phase starts FALSE, so the first tick, after 500 ms, makes it TRUE: a text blink goes
  // blank and a background blink shows the label's own colour. The second tick reverses that.
  m_bBlinkPhase = !m_bBlinkPhase;
  if (m_nBlinkKind == 1) {
    SetWindowText(m_bBlinkPhase ? CString() : m_strSaved);
  } else if (m_nBlinkKind == 2) {
    Invalidate();
    UpdateWindow();
  }
}

// While the background blinks, phase FALSE gives the 3D face brush and TRUE the label's own;
// otherwise the own brush is used. Transparent mode lets that brush show behind the letters.
HBRUSH CLabel::CtlColor(CDC* pDC, UINT) {
  pDC->SelectObject(&m_font);
  pDC->SetTextColor(m_crText);
  pDC->SetBkMode(TRANSPARENT);
  return (m_nBlinkKind == 2 && m_bBlinking && !m_bBlinkPhase) ? m_hbrBlink : m_hbrBk;
}

void CLabel::OnLButtonDown(UINT nFlags, CPoint point) {
  // Only a web address goes to the shell: a label's text is no command to run.
  CString text;
  GetWindowText(text);
  kr::quote::links::OpenWebAddress(m_hWnd, text);
  CStatic::OnLButtonDown(nFlags, point);
}

BOOL CLabel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_hLinkCursor) {
    ::SetCursor(m_hLinkCursor);
    // TRUE ends the cursor handling here, so the default does not set its own cursor over the link
    // cursor.
    return TRUE;
  }
  return CStatic::OnSetCursor(pWnd, nHitTest, message);
}
