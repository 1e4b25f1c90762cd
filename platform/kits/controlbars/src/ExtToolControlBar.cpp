// The kit's tool bar: the platform tool bar's buttons, commands and command states, laid
// out in wrapped rows and painted by the installed paint manager.
#include "controlbars/ExtToolControlBar.h"

#include <algorithm>

#include "controlbars/ExtCmdManager.h"
#include "controlbars/ExtPaintManager.h"

// Lays out, paints and drives a tool bar whose buttons, commands and styles stay in the platform's
// CToolBar. Layout turns the buttons into widths and has WrapCells or RowCells make cells of them;
// painting, hit testing and the placing of slot windows work from those cells, kept in m_cells. A
// new size, text or slot window lays the bar out again, while loading a resource empties m_cells
// and ButtonRect then works the cells out on demand. A press marks a button and a release over it
// sends its command to CommandTarget; buttons without room in a one-row bar are reached through
// the overflow menu.
IMPLEMENT_DYNCREATE(CExtToolControlBar, CToolBar)

namespace cb = kr::controlbars;

namespace kr::controlbars {

// Returns one cell per width, in order, so a cell's index is its button's index; a width of 0 or
// less stands for a separator. In a width of 55, buttons of 23 span 2 to 25 and 25 to 48; a third
// would end at 71, past the limit of 53, and starts the next row.
std::vector<CRect> WrapCells(const std::vector<int>& widths, int height, int width) {
  constexpr int kMargin = 2, kSeparator = 8;
  std::vector<CRect> cells;
  int x = kMargin, y = kMargin;
  for (int w : widths) {
    const bool sep = w <= 0;
    int len = sep ? kSeparator : w;
    // Without the test on x, an item wider than the bar would leave an empty row above itself.
    if (x > kMargin && x + len > width - kMargin) {
      x = kMargin;
      y += height;
      // A group break that falls at a row's start is the row break itself.
      if (sep) {
        cells.emplace_back(x, y, x, y + height);
        continue;
      }
    }
    cells.emplace_back(x, y, x + len, y + height);
    x += len;
  }
  return cells;
}

std::vector<CRect> WrapButtons(const std::vector<bool>& separators, CSize button, int width) {
  std::vector<int> widths;
  for (bool sep : separators) widths.push_back(sep ? 0 : (int)button.cx);
  return WrapCells(widths, button.cy, width);
}

namespace {

// One pass on the row up to limit; false when a cell had to be left out.
bool PlaceRow(const std::vector<int>& widths, const std::vector<bool>& windows, int height, int limit,
              std::vector<CRect>& cells) {
  constexpr int kMargin = 2, kSeparator = 8;
  cells.clear();
  int x = kMargin;
  bool fits = true;
  for (size_t i = 0; i < widths.size(); ++i) {
    int len = widths[i] <= 0 ? kSeparator : widths[i];
    if (fits && x + len > limit) {
      // Only a window may give up width, and not below kMinWindowCell. With widths 30, 0, 30 and a
      // window of 100 under a limit of 138, x has reached 70, so the window gets 68.
      if (i < windows.size() && windows[i] && limit - x >= kMinWindowCell) len = limit - x;
      else fits = false;
    }
    // After the first cell left out, all later ones go too, even narrow ones, so the row has no
    // gaps. Their empty cells keep the indexes in step with the buttons.
    if (!fits) {
      cells.emplace_back(limit, kMargin, limit, kMargin + height);
      continue;
    }
    cells.emplace_back(x, kMargin, x + len, kMargin + height);
    x += len;
  }
  return fits;
}

}  // namespace

// The overflow button costs room, so the row is first tried without it. Only when something is
// left out is the whole row placed again under the smaller limit.
std::vector<CRect> RowCells(const std::vector<int>& widths, const std::vector<bool>& windows, int height, int width,
                            CRect* overflow) {
  constexpr int kMargin = 2;
  std::vector<CRect> cells;
  if (overflow) overflow->SetRectEmpty();
  if (PlaceRow(widths, windows, height, width - kMargin, cells)) return cells;
  // In a bar narrower than the overflow button the limit stops at the margin instead of going
  // negative.
  const int limit = std::max(kMargin, width - kMargin - kOverflowWidth);
  PlaceRow(widths, windows, height, limit, cells);
  if (overflow) *overflow = CRect(limit, kMargin, limit + kOverflowWidth, kMargin + height);
  return cells;
}

}  // namespace kr::controlbars

namespace {

// Kept apart from -1, which means nothing is hot, and from the button indexes, which start at 0.
constexpr int kOverflowHot = -2;  // the pointer over the overflow button

// The extent of a layout with its margin.
CSize Extent(const std::vector<CRect>& cells, CSize button) {
  // Starting from one button and its margins gives a bar without buttons a size too.
  CSize size(button.cx + 4, button.cy + 4);
  for (const CRect& c : cells) {
    size.cx = std::max<int>(size.cx, c.right + 2);
    size.cy = std::max<int>(size.cy, c.bottom + 2);
  }
  return size;
}

// The images of a greyed button: an etched copy of every pixel that is not background.
void DrawGreyed(CDC& dc, int x, int y, CSize size, CDC& src, int sx) {
  // The same grey is the transparent colour in OnPaint; the two must agree.
  const COLORREF key = RGB(192, 192, 192);
  const COLORREF lit = ::GetSysColor(COLOR_3DHILIGHT), shade = ::GetSysColor(COLOR_3DSHADOW);
  // The highlight goes first, one pixel down and right, so the shadow pass covers it where they
  // overlap.
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < size.cy; ++j)
      for (int i = 0; i < size.cx; ++i) {
        COLORREF c = src.GetPixel(sx + i, j);
        if (c == key || c == CLR_INVALID) continue;
        // Light pixels count as background too: white sums to 765, above the 576 allowed.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 192) continue;
        if (pass == 0)
          dc.SetPixel(x + i + 1, y + j + 1, lit);
        else
          dc.SetPixel(x + i, y + j, shade);
      }
}

}  // namespace

// Of these handlers only OnNcLButtonDown passes anything on to CToolBar; the others replace its
// handling.
BEGIN_MESSAGE_MAP(CExtToolControlBar, CToolBar)
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_NCHITTEST()
  ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

CExtToolControlBar::~CExtToolControlBar() {
  if (m_images) ::DeleteObject(m_images);
}

BOOL CExtToolControlBar::Create(LPCTSTR lpszWindowName, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (!CToolBar::Create(pParentWnd, dwStyle, nID)) return FALSE;
  if (lpszWindowName) SetWindowText(lpszWindowName);
  return TRUE;
}

// The base loads first, so a resource it refuses returns before any of the bar's own state
// changes.
BOOL CExtToolControlBar::LoadToolBar(LPCTSTR lpszResourceName) {
  if (!CToolBar::LoadToolBar(lpszResourceName)) return FALSE;
  // Texts and slot windows are kept by button index, which means nothing for the new buttons.
  m_texts.assign((size_t)GetCount(), CString());
  m_ctrls.assign((size_t)GetCount(), nullptr);
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HBITMAP images = ::LoadBitmapA(inst, lpszResourceName);
  if (m_images) ::DeleteObject(m_images);
  m_images = images;
  CRect first;
  GetItemRect(0, &first);
  // ButtonSize adds the same 7 back: a button of 23 by 22 holds an image of 16 by 15.
  m_sizeImage = CSize(std::max(1, first.Width() - 7), std::max(1, first.Height() - 7));
  if (LPCTSTR profile = g_CmdManager->ProfileNameFromWnd(m_hWnd))
    if (CExtCmdProfile* p = g_CmdManager->ProfileGetPtr(profile)) p->UpdateFromToolBar(lpszResourceName);
  // The old cells may not match the new buttons; ButtonRect lays out afresh while the counts
  // differ.
  m_cells.clear();
  if (m_hWnd) Invalidate();
  return TRUE;
}

CSize CExtToolControlBar::ButtonSize() const { return CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 7); }

// Gives the width that the cell functions expect: 0 for a separator, the window's present width
// for a slot with a live window, else the button with its text if texts are shown.
int CExtToolControlBar::CellWidth(int i, CSize button) const {
  if (GetButtonStyle(i) & TBBS_SEPARATOR) return 0;
  if ((size_t)i < m_ctrls.size() && m_ctrls[(size_t)i] && ::IsWindow(m_ctrls[(size_t)i])) {
    CRect r;
    ::GetWindowRect(m_ctrls[(size_t)i], &r);
    // At least 1, because 0 would be read as a separator.
    return std::max(1, r.Width());
  }
  if (!m_bShowTexts) return button.cx;
  const CString text = GetButtonText(i);
  if (text.IsEmpty()) return button.cx;
  HDC dc = ::GetDC(nullptr);
  // The same font choice as in OnPaint, so the measured text is the text drawn.
  HFONT font = m_hWnd ? (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0) : nullptr;
  HGDIOBJ old = ::SelectObject(dc, font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{0, 0};
  ::GetTextExtentPoint32A(dc, text, text.GetLength(), &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // With a 16 pixel image, the text starts 22 pixels into the cell and the cell is 27 wider than
  // the text, leaving 5 on the right.
  return button.cx + extent.cx + 4;
}

// A bar no higher than one row keeps its row (with the overflow button); a higher one wraps.
std::vector<CRect> CExtToolControlBar::Layout(int width, int height, CRect* overflow) const {
  const CSize button = ButtonSize();
  std::vector<int> widths;
  std::vector<bool> windows;
  for (int i = 0; i < GetCount(); ++i) {
    widths.push_back(CellWidth(i, button));
    windows.push_back((size_t)i < m_ctrls.size() && m_ctrls[(size_t)i] != nullptr);
  }
  if (overflow) overflow->SetRectEmpty();
  // With buttons 22 high, a height below 48 means one row. A height of 0, as CalcDynamicLayout
  // passes, asks for wrapping.
  if (height > 0 && height < 2 * button.cy + 4) return cb::RowCells(widths, windows, button.cy, width, overflow);
  return cb::WrapCells(widths, button.cy, width);
}

void CExtToolControlBar::ShowButtonTexts(BOOL bShow) {
  m_bShowTexts = bShow;
  RecalcLayout();
}

BOOL CExtToolControlBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  if (nIndex < 0 || nIndex >= GetCount() || (GetButtonStyle(nIndex) & TBBS_SEPARATOR)) return FALSE;
  if (m_texts.size() < (size_t)GetCount()) m_texts.resize((size_t)GetCount());
  // A null or empty text brings back the one from the string resource.
  m_texts[(size_t)nIndex] = lpszText ? lpszText : "";
  RecalcLayout();
  return TRUE;
}

// A text set by the caller wins; otherwise the string with the command's ID is used, from after
// its last line break, or whole if it has none.
CString CExtToolControlBar::GetButtonText(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount() || (GetButtonStyle(nIndex) & TBBS_SEPARATOR)) return CString();
  if ((size_t)nIndex < m_texts.size() && !m_texts[(size_t)nIndex].IsEmpty()) return m_texts[(size_t)nIndex];
  CString text;
  if (!text.LoadString(GetItemID(nIndex))) return CString();
  const int line = text.ReverseFind('\n');
  return line >= 0 ? text.Mid(line + 1) : text;
}

// Only the window handle is kept, so the caller still owns the window. A null pCtrl frees the slot
// for the ordinary button again.
BOOL CExtToolControlBar::SetButtonCtrl(int nIndex, CWnd* pCtrl) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  if (m_ctrls.size() < (size_t)GetCount()) m_ctrls.resize((size_t)GetCount());
  m_ctrls[(size_t)nIndex] = pCtrl ? pCtrl->m_hWnd : nullptr;
  RecalcLayout();
  return TRUE;
}

CWnd* CExtToolControlBar::GetButtonCtrl(int nIndex) const {
  if (nIndex < 0 || (size_t)nIndex >= m_ctrls.size() || !m_ctrls[(size_t)nIndex]) return nullptr;
  // For a handle without a lasting CWnd this is a temporary object, not to be stored.
  return CWnd::FromHandle(m_ctrls[(size_t)nIndex]);
}

void CExtToolControlBar::RecalcLayout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_cells = Layout(client.Width(), client.Height(), &m_overflow);
  PlaceControls();
  Invalidate(FALSE);
}

// Each slot's window onto its cell, upright in the middle; a slot left out hides it.
void CExtToolControlBar::PlaceControls() {
  for (size_t i = 0; i < m_ctrls.size() && i < m_cells.size(); ++i) {
    HWND w = m_ctrls[i];
    if (!w || !::IsWindow(w)) continue;
    const CRect& c = m_cells[i];
    // An empty cell is how RowCells marks a slot without room; once the cell has width again, the
    // call below shows the window.
    if (c.Width() <= 0) {
      ::ShowWindow(w, SW_HIDE);
      continue;
    }
    CRect r;
    ::GetWindowRect(w, &r);
    ::SetWindowPos(w, nullptr, c.left, c.top + (c.Height() - r.Height()) / 2, c.Width(), r.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
}

// Offers the buttons whose cells are empty, with their disabled state, and sends the chosen
// command just as a click would.
void CExtToolControlBar::ShowOverflowMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (int i = 0; i < GetCount() && (size_t)i < m_cells.size(); ++i) {
    const UINT style = GetButtonStyle(i);
    if ((style & TBBS_SEPARATOR) || m_cells[(size_t)i].Width() > 0) continue;
    // A slot with a window is not a command to pick, so it is not listed.
    if ((size_t)i < m_ctrls.size() && m_ctrls[(size_t)i]) continue;
    CString text = GetButtonText(i);
    if (text.IsEmpty()) text.Format("%u", GetItemID(i));
    menu.AppendMenu(MF_STRING | ((style & TBBS_DISABLED) ? MF_GRAYED : 0), GetItemID(i), text);
  }
  if (menu.GetMenuItemCount() == 0) return;
  CPoint at(m_overflow.left, m_overflow.bottom);
  ClientToScreen(&at);
  // The menu returns the choice and notifies nobody, so the command goes out once, from the lines
  // below.
  const UINT chosen = (UINT)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, this);
  if (!chosen) return;
  if (CWnd* target = CommandTarget()) target->SendMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

CWnd* CExtToolControlBar::CommandTarget() const {
  // A bar given an owner (one inside a view) speaks to it, else to its frame.
  if (GetStyle() & WS_CHILD)
    if (CWnd* owner = GetOwner()) return owner;
  if (CWnd* frame = CommandFrame()) return frame;
  return GetParent();
}

// Always sets a docking bit, so the answer is never the floating size.
CSize CExtToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  return CalcDynamicLayout(-1, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

// Docked sizes include the borders and gripper. A horizontal bar with 22 buttons of 23 and one
// separator is 22 * 23 + 8 + 4 = 518 wide before those are added.
CSize CExtToolControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  const CSize button = ButtonSize();
  const bool floating = !(nMode & (LM_HORZDOCK | LM_VERTDOCK));
  if (floating) {
    // A floating size set beforehand overrides whatever length is asked for.
    if (m_sizeFloat.cx > 0 && m_sizeFloat.cy > 0) return m_sizeFloat;
    // A length that is a height, or none at all, gives one long row.
    int width = (nLength >= 0 && !(nMode & LM_LENGTHY)) ? nLength : 32767;
    return Extent(Layout(width, 0, nullptr), button);
  }
  const bool horz = (nMode & LM_HORZDOCK) != 0;
  // A vertical bar is one button plus margins wide, so each button gets its own row and separators
  // take no room.
  CSize size = Extent(Layout(horz ? 32767 : button.cx + 4, 0, nullptr), button);
  if (nMode & LM_STRETCH) (horz ? size.cx : size.cy) = 32767;
  CRect in = cb::BarNcInsets(m_dwStyle, false, horz);
  return CSize(size.cx + in.left + in.right, size.cy + in.top + in.bottom);
}

// Uses the kept cells only while there is one for each button; otherwise it does a full layout on
// every call.
CRect CExtToolControlBar::ButtonRect(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CRect(0, 0, 0, 0);
  if ((int)m_cells.size() == GetCount()) return m_cells[(size_t)nIndex];
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  return Layout(client.Width() > 0 ? client.Width() : 32767, client.Height(), nullptr)[(size_t)nIndex];
}

// Buttons left out have empty rectangles, which contain no point, so they cannot be hit.
int CExtToolControlBar::HitButton(CPoint pt) const {
  for (int i = 0; i < GetCount(); ++i)
    if (!(GetButtonStyle(i) & TBBS_SEPARATOR) && ButtonRect(i).PtInRect(pt)) return i;
  return -1;
}

void CExtToolControlBar::OnSize(UINT, int cx, int cy) {
  m_cells = Layout(cx, cy, &m_overflow);
  PlaceControls();
  Invalidate(FALSE);
}

void CExtToolControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  CRect in = cb::BarNcInsets(m_dwStyle, IsFloating(), cb::BarIsHorizontal(*this));
  RECT& r = lpncsp->rgrc[0];
  r.left += in.left;
  r.top += in.top;
  // Insets larger than the bar give an empty client area, not an inverted one.
  r.right = std::max(r.left, r.right - in.right);
  r.bottom = std::max(r.top, r.bottom - in.bottom);
}

void CExtToolControlBar::OnNcPaint() { cb::PaintBarNc(*this); }

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CExtToolControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

// The face from the paint manager; a button shows edges while hot, pressed or checked.
void CExtToolControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  g_PaintManager->PaintBarBackground(dc, client, cb::BarIsHorizontal(*this));
  CDC mem;
  CBitmap* old = nullptr;
  const bool images = m_images && mem.CreateCompatibleDC(&dc);
  if (images) old = mem.SelectObject(CBitmap::FromHandle(m_images));
  // Counts buttons without separators, since the image strip has no picture for those. It must
  // also advance for buttons that are skipped, or later ones would show the wrong image.
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const UINT style = GetButtonStyle(i);
    CRect r = ButtonRect(i);
    if (style & TBBS_SEPARATOR) {
      // A separator that became a row break has no width and gets no line.
      if (r.Width() > 0) {
        CRect line(r.CenterPoint().x - 1, r.top + 2, r.CenterPoint().x + 1, r.bottom - 2);
        ::DrawEdge(dc.m_hDC, &line, EDGE_ETCHED, BF_LEFT);
      }
      continue;
    }
    const bool down = (style & (TBBS_PRESSED | TBBS_CHECKED)) != 0, disabled = (style & TBBS_DISABLED) != 0;
    if (down)
      ::DrawEdge(dc.m_hDC, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (i == m_hot && !disabled)
      ::DrawEdge(dc.m_hDC, &r, BDR_RAISEDINNER, BF_RECT);
    if (r.Width() <= 0 || ((size_t)i < m_ctrls.size() && m_ctrls[(size_t)i])) {
      ++image;
      continue;
    }
    const CString text = m_bShowTexts ? GetButtonText(i) : CString();
    if (!text.IsEmpty()) {
      CRect tr(r.left + 3 + m_sizeImage.cx + 3 + (down ? 1 : 0), r.top + (down ? 1 : 0), r.right, r.bottom + (down ? 1 : 0));
      HFONT font = (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
      HGDIOBJ oldFont = ::SelectObject(dc.m_hDC, font ? (HGDIOBJ)font : ::GetStockObject(DEFAULT_GUI_FONT));
      ::SetBkMode(dc.m_hDC, TRANSPARENT);
      ::SetTextColor(dc.m_hDC, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
      ::DrawTextA(dc.m_hDC, text, text.GetLength(), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      ::SelectObject(dc.m_hDC, oldFont);
    }
    if (images) {
      // Without text the image is centred, with text it stands at the left; a pressed button
      // shifts both by one pixel.
      int x = (text.IsEmpty() ? r.left + (r.Width() - m_sizeImage.cx) / 2 : r.left + 3) + (down ? 1 : 0);
      int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
      if (disabled)
        DrawGreyed(dc, x, y, m_sizeImage, mem, image * m_sizeImage.cx);
      else
        dc.TransparentBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &mem, image * m_sizeImage.cx, 0, m_sizeImage.cx,
                          m_sizeImage.cy, RGB(192, 192, 192));
    }
    ++image;
  }
  // Takes the strip out of the memory DC, since a bitmap still selected there cannot be deleted.
  if (images) mem.SelectObject(old);
  if (!m_overflow.IsRectEmpty()) {
    // Two small arrow heads pointing right: more buttons behind.
    if (m_hot == kOverflowHot) ::DrawEdge(dc.m_hDC, (LPRECT)&m_overflow, BDR_RAISEDINNER, BF_RECT);
    const int cy = m_overflow.CenterPoint().y, x0 = m_overflow.left + 3;
    CBrush ink(::GetSysColor(COLOR_BTNTEXT));
    for (int head = 0; head < 2; ++head)
      for (int k = 0; k < 4; ++k) {
        // Each column is one pixel wide and two shorter than the last: 7, 5, 3, 1.
        CRect line(x0 + head * 4 + k, cy - 3 + k, x0 + head * 4 + k + 1, cy + 4 - k);
        dc.FillRect(&line, &ink);
      }
  }
}

void CExtToolControlBar::OnLButtonDown(UINT, CPoint point) {
  if (!m_overflow.IsRectEmpty() && m_overflow.PtInRect(point)) {
    ShowOverflowMenu();
    return;
  }
  int i = HitButton(point);
  if (i < 0 || (GetButtonStyle(i) & TBBS_DISABLED)) return;
  m_pressed = i;
  SetButtonStyle(i, GetButtonStyle(i) | TBBS_PRESSED);
  // Capture brings the release here even when the pointer has left the bar, so the button does not
  // stay pressed.
  SetCapture();
  Invalidate(FALSE);
}

void CExtToolControlBar::OnLButtonUp(UINT, CPoint point) {
  if (m_pressed < 0) return;
  int i = m_pressed;
  // The pressed state and the capture are cleared before the command is sent, because SendMessage
  // returns only after the handler has run.
  m_pressed = -1;
  SetButtonStyle(i, GetButtonStyle(i) & ~(UINT)TBBS_PRESSED);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  // Released over the button it was pressed on: the command goes out.
  if (HitButton(point) == i)
    if (CWnd* target = CommandTarget()) target->SendMessage(WM_COMMAND, MAKEWPARAM(GetItemID(i), 0), 0);
}

void CExtToolControlBar::OnMouseMove(UINT, CPoint point) {
  int i = !m_overflow.IsRectEmpty() && m_overflow.PtInRect(point) ? kOverflowHot : HitButton(point);
  if (i == m_hot) return;
  m_hot = i;
  // Windows drops a leave request once it has been answered, so it is made again with each change
  // of the hot button.
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&t);
  Invalidate(FALSE);
}

void CExtToolControlBar::OnMouseLeave() {
  if (m_hot == -1) return;
  m_hot = -1;
  Invalidate(FALSE);
}

LRESULT CExtToolControlBar::OnNcHitTest(CPoint point) { return cb::BarNcHitTest(*this, point); }

// The base sees the press only when BarStartsDrag has not taken it.
void CExtToolControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (!cb::BarStartsDrag(*this, nHitTest, point)) CToolBar::OnNcLButtonDown(nHitTest, point);
}
