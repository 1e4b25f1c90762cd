// The kit's tool bar: the platform tool bar's buttons, commands and command states, laid
// out in wrapped rows and painted by the installed paint manager.
#include "controlbars/ExtToolControlBar.h"

#include <algorithm>

#include "controlbars/ExtCmdManager.h"
#include "controlbars/ExtPaintManager.h"

IMPLEMENT_DYNCREATE(CExtToolControlBar, CToolBar)

namespace cb = kr::controlbars;

namespace kr::controlbars {

std::vector<CRect> WrapButtons(const std::vector<bool>& separators, CSize button, int width) {
  constexpr int kMargin = 2, kSeparator = 8;
  std::vector<CRect> cells;
  int x = kMargin, y = kMargin;
  for (bool sep : separators) {
    int len = sep ? kSeparator : button.cx;
    if (x > kMargin && x + len > width - kMargin) {
      x = kMargin;
      y += button.cy;
      // A group break that falls at a row's start is the row break itself.
      if (sep) {
        cells.emplace_back(x, y, x, y + button.cy);
        continue;
      }
    }
    cells.emplace_back(x, y, x + len, y + button.cy);
    x += len;
  }
  return cells;
}

}  // namespace kr::controlbars

namespace {

// The extent of a layout with its margin.
CSize Extent(const std::vector<CRect>& cells, CSize button) {
  CSize size(button.cx + 4, button.cy + 4);
  for (const CRect& c : cells) {
    size.cx = std::max<int>(size.cx, c.right + 2);
    size.cy = std::max<int>(size.cy, c.bottom + 2);
  }
  return size;
}

// The images of a greyed button: an etched copy of every pixel that is not background.
void DrawGreyed(CDC& dc, int x, int y, CSize size, CDC& src, int sx) {
  const COLORREF key = RGB(192, 192, 192);
  const COLORREF lit = ::GetSysColor(COLOR_3DHILIGHT), shade = ::GetSysColor(COLOR_3DSHADOW);
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < size.cy; ++j)
      for (int i = 0; i < size.cx; ++i) {
        COLORREF c = src.GetPixel(sx + i, j);
        if (c == key || c == CLR_INVALID) continue;
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 192) continue;
        if (pass == 0)
          dc.SetPixel(x + i + 1, y + j + 1, lit);
        else
          dc.SetPixel(x + i, y + j, shade);
      }
}

}  // namespace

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

BOOL CExtToolControlBar::LoadToolBar(LPCTSTR lpszResourceName) {
  if (!CToolBar::LoadToolBar(lpszResourceName)) return FALSE;
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  HBITMAP images = ::LoadBitmapA(inst, lpszResourceName);
  if (m_images) ::DeleteObject(m_images);
  m_images = images;
  CRect first;
  GetItemRect(0, &first);
  m_sizeImage = CSize(std::max(1, first.Width() - 7), std::max(1, first.Height() - 7));
  if (LPCTSTR profile = g_CmdManager->ProfileNameFromWnd(m_hWnd))
    if (CExtCmdProfile* p = g_CmdManager->ProfileGetPtr(profile)) p->UpdateFromToolBar(lpszResourceName);
  m_cells.clear();
  if (m_hWnd) Invalidate();
  return TRUE;
}

CSize CExtToolControlBar::ButtonSize() const { return CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 7); }

std::vector<CRect> CExtToolControlBar::Layout(int width) const {
  std::vector<bool> seps;
  for (int i = 0; i < GetCount(); ++i) seps.push_back((GetButtonStyle(i) & TBBS_SEPARATOR) != 0);
  return cb::WrapButtons(seps, ButtonSize(), width);
}

CSize CExtToolControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  return CalcDynamicLayout(-1, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

CSize CExtToolControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  const CSize button = ButtonSize();
  const bool floating = !(nMode & (LM_HORZDOCK | LM_VERTDOCK));
  if (floating) {
    if (m_sizeFloat.cx > 0 && m_sizeFloat.cy > 0) return m_sizeFloat;
    int width = (nLength >= 0 && !(nMode & LM_LENGTHY)) ? nLength : 32767;
    return Extent(Layout(width), button);
  }
  const bool horz = (nMode & LM_HORZDOCK) != 0;
  CSize size = Extent(Layout(horz ? 32767 : button.cx + 4), button);
  if (nMode & LM_STRETCH) (horz ? size.cx : size.cy) = 32767;
  CRect in = cb::BarNcInsets(m_dwStyle, false, horz);
  return CSize(size.cx + in.left + in.right, size.cy + in.top + in.bottom);
}

CRect CExtToolControlBar::ButtonRect(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return CRect(0, 0, 0, 0);
  if ((int)m_cells.size() == GetCount()) return m_cells[(size_t)nIndex];
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  return Layout(client.Width() > 0 ? client.Width() : 32767)[(size_t)nIndex];
}

int CExtToolControlBar::HitButton(CPoint pt) const {
  for (int i = 0; i < GetCount(); ++i)
    if (!(GetButtonStyle(i) & TBBS_SEPARATOR) && ButtonRect(i).PtInRect(pt)) return i;
  return -1;
}

void CExtToolControlBar::OnSize(UINT, int cx, int) {
  m_cells = Layout(cx);
  Invalidate(FALSE);
}

void CExtToolControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  CRect in = cb::BarNcInsets(m_dwStyle, IsFloating(), cb::BarIsHorizontal(*this));
  RECT& r = lpncsp->rgrc[0];
  r.left += in.left;
  r.top += in.top;
  r.right = std::max(r.left, r.right - in.right);
  r.bottom = std::max(r.top, r.bottom - in.bottom);
}

void CExtToolControlBar::OnNcPaint() { cb::PaintBarNc(*this); }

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
  int image = 0;
  for (int i = 0; i < GetCount(); ++i) {
    const UINT style = GetButtonStyle(i);
    CRect r = ButtonRect(i);
    if (style & TBBS_SEPARATOR) {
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
    if (images) {
      int x = r.left + (r.Width() - m_sizeImage.cx) / 2 + (down ? 1 : 0);
      int y = r.top + (r.Height() - m_sizeImage.cy) / 2 + (down ? 1 : 0);
      if (disabled)
        DrawGreyed(dc, x, y, m_sizeImage, mem, image * m_sizeImage.cx);
      else
        dc.TransparentBlt(x, y, m_sizeImage.cx, m_sizeImage.cy, &mem, image * m_sizeImage.cx, 0, m_sizeImage.cx,
                          m_sizeImage.cy, RGB(192, 192, 192));
    }
    ++image;
  }
  if (images) mem.SelectObject(old);
}

void CExtToolControlBar::OnLButtonDown(UINT, CPoint point) {
  int i = HitButton(point);
  if (i < 0 || (GetButtonStyle(i) & TBBS_DISABLED)) return;
  m_pressed = i;
  SetButtonStyle(i, GetButtonStyle(i) | TBBS_PRESSED);
  SetCapture();
  Invalidate(FALSE);
}

void CExtToolControlBar::OnLButtonUp(UINT, CPoint point) {
  if (m_pressed < 0) return;
  int i = m_pressed;
  m_pressed = -1;
  SetButtonStyle(i, GetButtonStyle(i) & ~(UINT)TBBS_PRESSED);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
  // Released over the button it was pressed on: the command goes to the frame.
  if (HitButton(point) == i) {
    CWnd* target = CommandFrame();
    if (!target) target = GetParent();
    if (target) target->SendMessage(WM_COMMAND, MAKEWPARAM(GetItemID(i), 0), 0);
  }
}

void CExtToolControlBar::OnMouseMove(UINT, CPoint point) {
  int i = HitButton(point);
  if (i == m_hot) return;
  m_hot = i;
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&t);
  Invalidate(FALSE);
}

void CExtToolControlBar::OnMouseLeave() {
  if (m_hot < 0) return;
  m_hot = -1;
  Invalidate(FALSE);
}

LRESULT CExtToolControlBar::OnNcHitTest(CPoint point) { return cb::BarNcHitTest(*this, point); }

void CExtToolControlBar::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (!cb::BarStartsDrag(*this, nHitTest, point)) CToolBar::OnNcLButtonDown(nHitTest, point);
}
