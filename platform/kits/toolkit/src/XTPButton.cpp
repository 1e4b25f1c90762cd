// The toolkit's buttons and edit: the standard controls with a theme number, and an icon
// drawn beside a push button's text.
#include "toolkit/XTPButton.h"

#include <algorithm>

// Draws and hit-tests a button whose caption may be markup, with an optional icon and drop-down
// part, on top of the standard control. GetMarkupLayout turns the caption into runs and one
// rectangle per run; OnPaint draws from that result and HyperlinkFromPoint searches it, so what is
// seen and what is clickable agree. Nothing of the layout is cached: it is worked out again from
// the window text, font and style at each call. Mouse presses go to the drop-down part first, then
// to links, and only then to the standard button. The parent hears of the first two through
// WM_COMMAND.
IMPLEMENT_DYNAMIC(CXTPButton, CWnd)
IMPLEMENT_DYNAMIC(CXTPEdit, CWnd)

BEGIN_MESSAGE_MAP(CXTPButton, CButton)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
constexpr int kBoxSize = 13;  // the check and radio glyph
constexpr int kArrowPart = 14;  // the drop-down part's width
constexpr int kGap = 4;

// These two compare the button type alone, so callers first mask the style with 0x0F.
bool IsPush(UINT kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }
bool IsRadio(UINT kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

// The control's font with a run's size, weight and link underline.
void MakeRunFont(CFont& font, HFONT base, const XTPMarkupRun& run) {
  // Starts from the control's own font so that a run changes only what its markup sets. A control
  // without a font, for which WM_GETFONT returns null, falls back to the stock GUI font.
  LOGFONTA lf{};
  if (!base || !::GetObjectA(base, sizeof lf, &lf)) ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  if (run.nFontSize > 0) {
    // A negative height asks GDI for the character height rather than the cell height. Width 0
    // lets it choose the matching proportion instead of keeping the base font's width.
    lf.lfHeight = -run.nFontSize;
    lf.lfWidth = 0;
  }
  if (run.bBold) lf.lfWeight = FW_BOLD;
  if (run.nHyperlink >= 0) lf.lfUnderline = TRUE;
  font.CreateFontIndirect(&lf);
}
}  // namespace

CXTPButton::CXTPButton() = default;
CXTPButton::~CXTPButton() = default;

// The handle is stored as given and drawn again at each paint, so it has to stay valid while the
// button shows it. The icon is drawn at size sz, whatever its own size.
void CXTPButton::SetIcon(CSize sz, HICON hIcon) {
  m_szIcon = sz;
  m_hIcon = hIcon;
  if (m_hWnd) Invalidate();
}

void CXTPButton::SetTextAlignment(UINT nAlign) {
  // The alignment lives only in the window style, so a call before the window exists has no
  // effect, unlike the other setters, which store their value.
  if (!m_hWnd) return;
  LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so the old bits are cleared before the new ones go
  // in: adding BS_RIGHT to BS_LEFT would otherwise centre the text.
  style = (style & ~(LONG)(BS_LEFT | BS_RIGHT | BS_CENTER)) | (LONG)(nAlign & (BS_LEFT | BS_RIGHT | BS_CENTER));
  SetWindowLong(m_hWnd, GWL_STYLE, style);
  Invalidate();
}

void CXTPButton::EnableMarkup(BOOL bEnable) {
  m_bMarkup = bEnable;
  if (m_hWnd) Invalidate();
}

// Runs side by side on one line, their baselines level; the line is placed by the button's
// alignment after the icon (push buttons) or the glyph (check and radio buttons).
bool CXTPButton::GetMarkupLayout(std::vector<XTPMarkupRun>& runs, std::vector<CRect>& rects) {
  // Both vectors are emptied first, so after a false return caused by markup being off, a missing
  // window or a caption that doesn't parse, callers see no runs. On true, rects[i] belongs to
  // runs[i].
  runs.clear();
  rects.clear();
  if (!m_bMarkup || !m_hWnd) return false;
  CString caption;
  GetWindowText(caption);
  if (!XTPParseMarkup(caption, runs)) return false;
  CClientDC dc(this);
  const HFONT base = (HFONT)SendMessage(WM_GETFONT);
  std::vector<CSize> sizes;
  std::vector<int> ascents;
  int width = 0, ascent = 0, descent = 0;
  for (const XTPMarkupRun& r : runs) {
    CFont font;
    MakeRunFont(font, base, r);
    // The old font goes back into the DC before this CFont is destroyed at the end of the pass,
    // since GDI objects must not be deleted while selected.
    CFont* old = dc.SelectObject(&font);
    TEXTMETRICA tm{};
    dc.GetTextMetrics(&tm);
    sizes.push_back(dc.GetTextExtent(r.text.c_str(), (int)r.text.size()));
    dc.SelectObject(old);
    ascents.push_back(tm.tmAscent);
    width += sizes.back().cx;
    // Ascent and descent are maximised separately, because the tallest run need not be the one
    // reaching furthest below the baseline.
    ascent = std::max<int>(ascent, tm.tmAscent);
    descent = std::max<int>(descent, tm.tmHeight - tm.tmAscent);
  }
  CRect rc;
  GetClientRect(&rc);
  if (const CRect arrow = GetDropDownRect(); !arrow.IsRectEmpty()) rc.right = arrow.left;
  const UINT kind = GetButtonStyle() & 0x0F;
  const LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
  int x;
  if (IsPush(kind)) {
    // The icon and text are centred as one block. With a 16 wide icon, 60 of text and a client
    // width of 100, lead is 20, whole is 80, x starts at 10 and the text at 30; OnPaint steps back
    // from there to put the icon at 10.
    const int lead = m_hIcon ? m_szIcon.cx + kGap : 0;
    const int whole = lead + width;
    x = rc.left + (rc.Width() - whole) / 2;
    if ((style & BS_CENTER) == BS_LEFT) x = rc.left + kGap;
    else if ((style & BS_CENTER) == BS_RIGHT) x = rc.right - kGap - whole;
    x += lead;
  } else {
    x = rc.left + kBoxSize + kGap;
  }
  const int top = rc.top + (rc.Height() - (ascent + descent)) / 2;
  for (size_t i = 0; i < runs.size(); ++i) {
    // Each run is lowered by what its ascent lacks. With ascents 12 and 20, a largest descent of 5
    // and a client height of 35, top is 5 and the runs start at 13 and 5, so both baselines are at
    // 25.
    const int y = top + ascent - ascents[i];
    rects.emplace_back(x, y, x + sizes[i].cx, y + sizes[i].cy);
    x += sizes[i].cx;
  }
  return true;
}

int CXTPButton::HyperlinkFromPoint(CPoint point) {
  std::vector<XTPMarkupRun> runs;
  std::vector<CRect> rects;
  // The result can be ignored, because a failed layout leaves runs empty and the loop then finds
  // nothing.
  GetMarkupLayout(runs, rects);
  for (size_t i = 0; i < runs.size(); ++i)
    if (runs[i].nHyperlink >= 0 && rects[i].PtInRect(point)) return runs[i].nHyperlink;
  return -1;
}

void CXTPButton::SetDropDown(BOOL bDropDown) {
  m_bDropDown = bDropDown;
  if (m_hWnd) Invalidate();
}

// Empty when the button has no drop-down part or isn't a push button. PtInRect is false for an
// empty rectangle, so the mouse handlers need no separate test.
CRect CXTPButton::GetDropDownRect() {
  if (!m_bDropDown || !m_hWnd || !IsPush(GetButtonStyle() & 0x0F)) return CRect();
  CRect rc;
  GetClientRect(&rc);
  // On a button narrower than the part, the part shrinks to the client area.
  rc.left = std::max<int>(rc.left, rc.right - kArrowPart);
  return rc;
}

// A press on a hyperlink belongs to the link, one on the drop-down part to the parent: the
// button neither pushes nor toggles.
void CXTPButton::OnLButtonDown(UINT nFlags, CPoint point) {
  if (GetDropDownRect().PtInRect(point)) {
    SetFocus();
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_XTP_DROPDOWN), (LPARAM)m_hWnd);
    return;
  }
  // Remembers the link until the button is released; -1 means the press went to the standard
  // button, which then must get the release as well.
  m_nPressedLink = HyperlinkFromPoint(point);
  if (m_nPressedLink < 0) CButton::OnLButtonDown(nFlags, point);
}

// Windows sends this instead of the second press of a quick pair, so links and the drop-down part
// have to be kept from the standard button here too.
void CXTPButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (GetDropDownRect().PtInRect(point)) return;
  if (HyperlinkFromPoint(point) < 0) CButton::OnLButtonDblClk(nFlags, point);
}

void CXTPButton::OnLButtonUp(UINT nFlags, CPoint point) {
  const int pressed = m_nPressedLink;
  m_nPressedLink = -1;
  if (pressed < 0) {
    CButton::OnLButtonUp(nFlags, point);
    return;
  }
  // A link counts as clicked only when press and release hit the same link number; it may be
  // different runs of that link.
  if (HyperlinkFromPoint(point) != pressed) return;
  // Set before the notification, as SendMessage returns only after the parent has handled it and
  // the handler may want the link number.
  m_nClickedLink = pressed;
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_XTP_HYPERLINK), (LPARAM)m_hWnd);
}

void CXTPButton::PaintMarkup(CDC& dc, const std::vector<XTPMarkupRun>& runs, const std::vector<CRect>& rects) {
  const HFONT base = (HFONT)SendMessage(WM_GETFONT);
  const bool enabled = IsWindowEnabled() != FALSE;
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < runs.size(); ++i) {
    CFont font;
    MakeRunFont(font, base, runs[i]);
    CFont* old = dc.SelectObject(&font);
    COLORREF color = runs[i].bColor ? (COLORREF)runs[i].clrText : ::GetSysColor(COLOR_BTNTEXT);
    // The disabled colour overrides even a colour given in the markup.
    if (!enabled) color = ::GetSysColor(COLOR_GRAYTEXT);
    dc.SetTextColor(color);
    dc.TextOut(rects[i].left, rects[i].top, runs[i].text.c_str(), (int)runs[i].text.size());
    dc.SelectObject(old);
  }
}

// Check boxes, radio buttons and buttons without an icon or markup keep the control's own
// face; a push button with an icon gets the face with the icon before its text; a caption
// in markup is drawn run by run after the face or the glyph.
void CXTPButton::OnPaint() {
  const UINT kind = GetButtonStyle() & 0x0F;
  // A push-like check box wears the push face, pressed while checked.
  const bool pushLike = !IsPush(kind) && (GetStyle() & BS_PUSHLIKE) != 0;
  std::vector<XTPMarkupRun> runs;
  std::vector<CRect> rects;
  // The layout is taken before a CPaintDC exists. It measures with its own client DC and leaves
  // the update region alone, so Default can still paint below.
  const bool markup = GetMarkupLayout(runs, rects);
  if (markup && !IsPush(kind) && !pushLike) {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    // The glyph takes kBoxSize at the left edge, and GetMarkupLayout starts the text kGap after
    // it.
    CRect box(rc.left, rc.top + (rc.Height() - kBoxSize) / 2, rc.left + kBoxSize, 0);
    box.bottom = box.top + kBoxSize;
    UINT state = IsRadio(kind) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (GetCheck() == BST_CHECKED) state |= DFCS_CHECKED;
    if (!IsWindowEnabled()) state |= DFCS_INACTIVE;
    dc.DrawFrameControl(&box, DFC_BUTTON, state);
    PaintMarkup(dc, runs, rects);
    return;
  }
  const CRect arrow = GetDropDownRect();
  if (!markup && arrow.IsRectEmpty() && (!m_hIcon || !(IsPush(kind) || pushLike))) {
    // Must run before any CPaintDC is created: BeginPaint validates the update region, and the
    // control's own painting would then find nothing to draw.
    Default();
    return;
  }
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  const bool pushed = (GetState() & BST_PUSHED) != 0 || (pushLike && GetCheck() == BST_CHECKED);
  dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
  if (markup || !arrow.IsRectEmpty()) {
    // The standard push face, framed when it is the default button.
    CRect face = rc;
    if (kind == BS_DEFPUSHBUTTON) {
      dc.FrameRect(&face, CBrush::FromHandle((HBRUSH)::GetStockObject(BLACK_BRUSH)));
      face.DeflateRect(1, 1);
    }
    dc.DrawFrameControl(&face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  } else if (pushed) {
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  } else {
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_3DDKSHADOW));
  }
  if (!arrow.IsRectEmpty()) {
    // The part's separator and its down arrow; the caption keeps the rest.
    const int x = arrow.left, mid = arrow.left + arrow.Width() / 2, y = arrow.top + arrow.Height() / 2 - 1;
    dc.FillSolidRect(x, rc.top + 3, 1, rc.Height() - 6, ::GetSysColor(COLOR_BTNSHADOW));
    dc.FillSolidRect(x + 1, rc.top + 3, 1, rc.Height() - 6, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    const COLORREF ink = ::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // Three rows of 5, 3 and 1 pixels, starting at mid - 2, mid - 1 and mid, form a triangle
    // pointing down and centred on mid.
    for (int i = 0; i < 3; ++i) dc.FillSolidRect(mid - 3 + i + 1, y + i, 5 - 2 * i, 1, ink);
    // From here on rc is the caption's area, the same cut GetMarkupLayout makes, so icon and text
    // stay clear of the arrow.
    rc.right = arrow.left;
    if (!markup && !m_hIcon) {
      CString text;
      GetWindowText(text);
      CFont* old = dc.SelectObject(GetFont());
      dc.SetBkMode(TRANSPARENT);
      dc.SetTextColor(ink);
      CRect tr = rc;
      if (pushed) tr.OffsetRect(1, 1);
      dc.DrawText(text, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      dc.SelectObject(old);
      return;
    }
  }
  if (markup) {
    // A caption such as an empty TextBlock parses but has no runs, and then there is no first
    // rectangle to place the icon by.
    if (m_hIcon && !rects.empty()) {
      const int ix = rects.front().left - kGap - m_szIcon.cx + (pushed ? 1 : 0);
      const int iy = rc.top + (rc.Height() - m_szIcon.cy) / 2 + (pushed ? 1 : 0);
      ::DrawIconEx(dc.m_hDC, ix, iy, m_hIcon, m_szIcon.cx, m_szIcon.cy, 0, nullptr, DI_NORMAL);
    }
    // Shifted only after the icon was placed, since the icon adds its own pressed pixel to the
    // unshifted rectangle.
    if (pushed)
      for (CRect& r : rects) r.OffsetRect(1, 1);
    PaintMarkup(dc, runs, rects);
    return;
  }
  // Only a plain caption with an icon gets this far; the other cases have returned. With a 16 wide
  // icon and 40 of text in a width of 100, whole is 60, the icon starts at 20 and the text at 40.
  CString text;
  GetWindowText(text);
  CFont* pOld = dc.SelectObject(GetFont());
  CSize ts = dc.GetTextExtent(text);
  const int gap = text.IsEmpty() ? 0 : 4;
  const int whole = m_szIcon.cx + gap + ts.cx;
  LONG style = GetWindowLong(m_hWnd, GWL_STYLE);
  int x = rc.left + (rc.Width() - whole) / 2;
  if ((style & BS_CENTER) == BS_LEFT) x = rc.left + 4;
  else if ((style & BS_CENTER) == BS_RIGHT) x = rc.right - 4 - whole;
  if (pushed) x += 1;
  const int iy = rc.top + (rc.Height() - m_szIcon.cy) / 2 + (pushed ? 1 : 0);
  ::DrawIconEx(dc.m_hDC, x, iy, m_hIcon, m_szIcon.cx, m_szIcon.cy, 0, nullptr, DI_NORMAL);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  CRect tr(x + m_szIcon.cx + gap, rc.top + (pushed ? 1 : 0), rc.right, rc.bottom + (pushed ? 1 : 0));
  dc.DrawText(text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
}
