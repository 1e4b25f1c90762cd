/*
 * Runs a dialog bar docked to one side of a frame, whose thickness can be dragged, zoomed or
 * collapsed and whose side can be changed. Menu choices, ShowBar and frame mode changes meet in
 * OnBarCommand, which sets the size and lays the frame out again, while the edge drag writes the
 * size itself. m_sizeDefault is the size in force, m_sizeRestore the one to come back to, and
 * m_dwSide holds the side together with flags. The free functions at the end look after the
 * frame's map from id to bar; since a bar deletes itself with its window, it must leave that map
 * before it is gone.
 */
#include "bars/base/DlgToolBarBase.h"

#include <afxext.h>

#include <algorithm>
#include <cstring>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"

int CDlgToolBarBase::s_nLastFrameMode = 0;

namespace {
constexpr short kBackgroundColour = 4;     // "背景"
constexpr short kInfoBackgroundColour = 83;  // "资讯背景颜色"

// The fallback serves both when there is no settings object and when it has no entry for the id.
COLORREF SchemeColour(short id, COLORREF fallback) {
  CPublicData* settings = GetZetPublicData();
  ColorProperty* c = settings ? settings->GetColorEntry(id) : nullptr;
  return c ? (COLORREF)c->m_lColor : fallback;
}

// Flips the three colour bytes and leaves the top byte alone: 0x00102030 becomes 0x00EFDFCF.
COLORREF Inverse(COLORREF c) { return c ^ 0x00FFFFFF; }

bool Horizontal(DWORD side) { return side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM; }

// The side a creation style names; the first match wins.
DWORD SideOfStyle(UINT style) {
  // Each test takes the align bit of a side or the border bit of the opposite edge, since a docked
  // bar has its border towards the middle of the frame: 0x0800, the bottom border, alone means a
  // bar at the top.
  if (style & (0x2000 | 0x0800)) return CBRS_ALIGN_TOP;
  if (style & (0x8000 | 0x0200)) return CBRS_ALIGN_BOTTOM;
  if (style & (0x1000 | 0x0400)) return CBRS_ALIGN_LEFT;
  if (style & (0x4000 | 0x0100)) return CBRS_ALIGN_RIGHT;
  return 0;
}

double ZoomFactor(UINT id) {
  switch (id) {
    case CDlgToolBarBase::kCmdZoom30: return 0.3;
    case CDlgToolBarBase::kCmdZoom50: return 0.5;
    case CDlgToolBarBase::kCmdZoom75: return 0.75;
    default: return 1.0;
  }
}
}  // namespace

IMPLEMENT_DYNAMIC(CDlgToolBarBase, CDialogBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarBase, CDialogBarBase)
  ON_WM_LBUTTONDOWN()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_CREATE()
  ON_WM_MOUSEMOVE()
  ON_WM_PAINT()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgToolBarBase::CDlgToolBarBase() {
  // IsBarShown takes a thickness of 1 as closed, so a bar counts as closed until it is given a
  // real size.
  m_sizeDefault = CSize(1, 1);
  // The window's end deletes the object (the frame's map only borrows it).
  m_bAutoDelete = TRUE;
}

CDlgToolBarBase::~CDlgToolBarBase() = default;

// ---- creation ---------------------------------------------------------------------------------

BOOL CDlgToolBarBase::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

BOOL CDlgToolBarBase::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  // The parent must already have a window, as the bar is created as its child.
  if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
  // The framework's creation takes the template's size as the bar's; the bar keeps its own.
  const CSize kept = m_sizeDefault;
  if (!CDialogBar::Create(pParentWnd, lpszTemplateName, nStyle | WS_CHILD, nID)) return FALSE;
  m_sizeDefault = kept;
  // Only the control-bar bits are kept; window style bits in nStyle do not belong in m_dwStyle.
  m_dwStyle = nStyle & CBRS_ALL;
  // Shown at no size: the frame's layout gives the bar its place.
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOMOVE);
  // Replaces the side and the sizeable flag and keeps the other flags. SideOfStyle answers with a
  // side only, so the sizeable bit is carried over separately.
  m_dwSide = (m_dwSide & ~(kSideMask | kSizeable)) | SideOfStyle(nStyle);
  if (nStyle & kSizeable) m_dwSide |= kSizeable;
  return TRUE;
}

int CDlgToolBarBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialogBarBase::OnCreate(lpCreateStruct) == -1) return -1;
  // The button is a visible, owner-drawn child. A bar without one is normal, which is why later
  // code tests its handle; a button that cannot be created makes the whole creation fail through
  // -1.
  if (HasCloseButton() && !m_btnClose.Create("X", 0x5000000B, CRect(0, 0, 16, 15), this, kCloseButtonId)) return -1;
  return 0;
}

void CDlgToolBarBase::OnDestroy() {
  m_imageList.DeleteImageList();
  if (m_btnClose.GetSafeHwnd()) m_btnClose.DestroyWindow();
  DestroyContents();
  // The window's end deletes the object: the map must not keep it.
  ForgetFrameBar(this);
  CDialogBarBase::OnDestroy();
}

void CDlgToolBarBase::OnSize(UINT nType, int cx, int cy) {
  CDialogBarBase::OnSize(nType, cx, cy);
  // Keeps the button 2 pixels from the top and right edges: with cx 200 it covers 182 to 198. A
  // size of 0 by 0 leaves it where it is.
  if ((cx || cy) && m_btnClose.GetSafeHwnd()) m_btnClose.MoveWindow(cx - 18, 2, 16, 15);
  RepositionContents();
}

// ---- painting ---------------------------------------------------------------------------------

void CDlgToolBarBase::OnPaint() {
  CPaintDC dc(this);
  dc.SetBkMode(TRANSPARENT);
  CRect rc;
  GetClientRect(&rc);
  DrawBackground(&dc, rc);
}

BOOL CDlgToolBarBase::OnEraseBkgnd(CDC* pDC) {
  CRect rc;
  GetClientRect(&rc);
  const COLORREF back = SchemeColour(kInfoBackgroundColour, RGB(0, 0, 0));
  pDC->FillSolidRect(&rc, back);
  // At a height of 1 the frame would cover the whole bar and hide the background colour, so it is
  // left out.
  if (rc.Height() > 1) {
    CBrush frame(Inverse(back));
    pDC->FrameRect(&rc, &frame);
  }
  return TRUE;
}

// ---- geometry ---------------------------------------------------------------------------------

int CDlgToolBarBase::GetThickness() const { return Horizontal(GetSide()) ? m_sizeDefault.cy : m_sizeDefault.cx; }

// Writes the height for a bar at the top or bottom, else the width, and leaves the other dimension
// alone. Nothing moves yet; OnBarCommand calls LayOutAfterChange afterwards.
void CDlgToolBarBase::SetThickness(int n) {
  if (Horizontal(GetSide()))
    m_sizeDefault.cy = n;
  else
    m_sizeDefault.cx = n;
}

CFrameWnd* CDlgToolBarBase::ParentFrame() const { return dynamic_cast<CFrameWnd*>(GetParent()); }

// Without a frame window the size is 0 by 0, so callers can compute with it unchecked by any
// result code.
void CDlgToolBarBase::GetFrameClientSize(CSize& size, CWnd* pFrame) {
  size = CSize(0, 0);
  CWnd* frame = pFrame ? pFrame : ParentFrame();
  if (!frame || !frame->GetSafeHwnd()) return;
  CRect rc;
  frame->GetClientRect(&rc);
  size = rc.Size();
}

// Cuts the client rectangle passed in rc down to a part of the bar. Mode 1 leaves the strip along
// the inner edge, mode 0 the square at one end of that strip, mode 2 the bar shortened by nWidth
// and without the inner pixel line. For a left bar 200 wide and nWidth 4, mode 1 leaves x from 196
// to 200. Only mode 1 returns a cursor.
HCURSOR CDlgToolBarBase::GetEdgeRect(CRect& rc, int nWidth, int nMode) {
  const DWORD side = GetSide();
  switch (nMode) {
    case 1: {
      LPCTSTR shape = IDC_SIZEWE;
      switch (side) {
        case CBRS_ALIGN_LEFT: rc.left = rc.right - nWidth; break;
        case CBRS_ALIGN_TOP: rc.top = rc.bottom - nWidth; shape = IDC_SIZENS; break;
        case CBRS_ALIGN_RIGHT: rc.right = rc.left + nWidth; break;
        case CBRS_ALIGN_BOTTOM: rc.bottom = rc.top + nWidth; shape = IDC_SIZENS; break;
      }
      // A floating bar has no edge to drag, so it gets the arrow, as does a sizing cursor that
      // fails to load.
      HCURSOR cursor = IsFloating() ? nullptr : ::LoadCursor(nullptr, shape);
      return cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
    }
    case 0:
      switch (side) {
        case CBRS_ALIGN_LEFT: rc.left = rc.right - nWidth; rc.top = rc.bottom - nWidth; break;
        case CBRS_ALIGN_TOP: rc.top = rc.bottom - nWidth; rc.left = rc.right - nWidth; break;
        case CBRS_ALIGN_RIGHT: rc.right = rc.left + nWidth; rc.top = rc.bottom - nWidth; break;
        case CBRS_ALIGN_BOTTOM: rc.bottom = rc.top + nWidth; rc.left = rc.right - nWidth; break;
      }
      return nullptr;
    case 2:
      switch (side) {
        case CBRS_ALIGN_LEFT: rc.bottom -= nWidth; rc.right -= 1; break;
        case CBRS_ALIGN_TOP: rc.right -= nWidth; rc.bottom -= 1; break;
        case CBRS_ALIGN_RIGHT: rc.bottom -= nWidth; rc.left += 1; break;
        case CBRS_ALIGN_BOTTOM: rc.right -= nWidth; rc.top += 1; break;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

// ---- the resize edge --------------------------------------------------------------------------

void CDlgToolBarBase::OnMouseMove(UINT nFlags, CPoint point) {
  (void)nFlags;
  (void)point;
  // Default passes on the message being handled with its own parameters. The cursor is set after
  // it, so that the sizing shape is the one that stays.
  Default();
  if (!IsDocked() || !IsSizeable()) return;
  CRect rc;
  GetClientRect(&rc);
  HCURSOR cursor = GetEdgeRect(rc, kEdgeWidth, 1);
  if (rc.PtInRect(point)) ::SetCursor(cursor);
}

// Only a press inside the strip that GetEdgeRect marks starts a drag, and the call then returns
// when the drag has ended.
void CDlgToolBarBase::OnLButtonDown(UINT nFlags, CPoint point) {
  CDialogBarBase::OnLButtonDown(nFlags, point);
  if (!IsDocked() || !IsSizeable()) return;
  CRect rc;
  GetClientRect(&rc);
  GetEdgeRect(rc, kEdgeWidth, 1);
  if (!rc.PtInRect(point)) return;
  TrackEdge(point);
}

// Follows the mouse in a message loop of its own and resizes the bar once, after the loop. Until
// then only a line moves, drawn in XOR mode so that drawing it again at the same place restores
// the pixels beneath.
void CDlgToolBarBase::TrackEdge(CPoint pressed) {
  if (!GetActiveChildFrame(nullptr)) return;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return;
  const DWORD side = GetSide();
  CRect extent;
  GetWindowRect(&extent);
  main->ScreenToClient(&extent);
  // Mouse messages carry coordinates of the window they are for, so the press point and each later
  // point are compared in screen coordinates.
  ClientToScreen(&pressed);
  CDC* dc = main->GetDC();
  if (!dc) return;
  // XOR with the inverse of the background turns background pixels white in whatever scheme:
  // 0x102030 with 0xEFDFCF gives 0xFFFFFF.
  CPen pen(PS_SOLID, 1, Inverse(SchemeColour(kBackgroundColour, RGB(0, 0, 0))));
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  // The line across the bar's extent at a point of the main window's client area.
  auto line = [&](CPoint at) {
    if (Horizontal(side)) {
      dc->MoveTo(extent.left, at.y);
      dc->LineTo(extent.right, at.y);
    } else {
      dc->MoveTo(at.x, extent.top);
      dc->LineTo(at.x, extent.bottom);
    }
  };

  CRect edge;
  GetClientRect(&edge);
  HCURSOR cursor = GetEdgeRect(edge, kEdgeWidth, 1);
  // With the capture, moves and the release still arrive here when the pointer is outside the bar.
  SetCapture();
  ::SetCursor(cursor);
  bool moved = false, drawn = false;
  CPoint shown, delta;
  for (;;) {
    // A capture taken elsewhere ends the drag as a release would.
    if (::GetCapture() != m_hWnd) break;
    MSG msg;
    // Zero means WM_QUIT, which this loop has now taken from the queue. It is posted again so that
    // the outer loop ends as well.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    bool end = false;
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        ::SetCursor(cursor);
        // The casts keep the sign, as points left of or above the window are negative: 0xFFFB is
        // -5, not 65531.
        CPoint at((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        ::ClientToScreen(msg.hwnd, &at);
        // The distance is measured from the press, not from the last move, so the final value
        // alone gives the new size.
        delta = CPoint(at.x - pressed.x, at.y - pressed.y);
        moved = true;
        main->ScreenToClient(&at);
        // Drawing at the old place wipes the old line; the first move has none to wipe.
        if (drawn) line(shown);
        line(at);
        shown = at;
        drawn = true;
        break;
      }
      case WM_LBUTTONDOWN: break;
      case WM_KEYDOWN: end = msg.wParam == VK_ESCAPE; break;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP: end = true; break;
      // Other messages go on to their windows, so painting and timers continue during the drag.
      default: ::DispatchMessage(&msg); break;
    }
    if (end) break;
  }
  // Another window may hold the capture by now, and that one must not be released.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (moved) {
    CSize size = m_sizeDefault;
    // A bar grows when its inner edge moves towards the middle of the frame. At the bottom that is
    // upwards: a height of 100 with delta.y -30 becomes 130.
    switch (side) {
      case CBRS_ALIGN_BOTTOM: size.cy -= delta.y; break;
      case CBRS_ALIGN_TOP: size.cy += delta.y; break;
      case CBRS_ALIGN_LEFT: size.cx += delta.x; break;
      case CBRS_ALIGN_RIGHT: size.cx -= delta.x; break;
    }
    // The last line goes before the layout moves the pixels under it; afterwards a second drawing
    // would no longer cancel the first.
    if (drawn) line(shown);
    // A drag past the outer edge would give a negative size: a width of 40 with a change of -60 is
    // held at 1, which IsBarShown counts as closed.
    size.cx = std::max<int>(size.cx, 1);
    size.cy = std::max<int>(size.cy, 1);
    m_sizeDefault = size;
    m_sizeRestore = size;
    // This call arranges the bar's own children; the frame's layout below moves the bar itself.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    if (CFrameWnd* frame = ParentFrame()) frame->RecalcLayout();
  }
  // The pen is a local object, so the old one must be back in the device context before this
  // function ends.
  dc->SetROP2(oldRop);
  dc->SelectObject(oldPen);
  main->ReleaseDC(dc);
}

// ---- the bar menu and its commands ------------------------------------------------------------

void CDlgToolBarBase::BuildBarMenu(CMenu& menu) {
  // An id of -1 stands for a separator and -2 for a row to leave out, so one table serves
  // sizeable, fixed and status bars.
  struct Row {
    const char* text;
    int id;
  };
  const bool sizeable = IsSizeable();
  // The exact class name decides, so a class derived from CDlgToolBarStatus does not count. A
  // status bar is offered only the top and the bottom.
  const bool status = GetRuntimeClass() && std::strcmp(GetRuntimeClass()->m_lpszClassName, "CDlgToolBarStatus") == 0;
  const Row rows[] = {
      IsBarShown() ? Row{"关闭", kCmdClose} : Row{"打开", kCmdOpen},
      {nullptr, -1},
      {"放大到30%", sizeable ? (int)kCmdZoom30 : -2},
      {"放大到50%", sizeable ? (int)kCmdZoom50 : -2},
      {"放大到75%", sizeable ? (int)kCmdZoom75 : -2},
      {"放大到100%", sizeable ? (int)kCmdZoom100 : -2},
      {nullptr, sizeable ? -1 : -2},
      {"位于上部", kCmdTop},
      {"位于下部", kCmdBottom},
      {"位于左边", status ? -2 : (int)kCmdLeft},
      {"位于右边", status ? -2 : (int)kCmdRight},
  };
  for (const Row& row : rows) {
    if (row.id == -2) continue;
    if (row.id == -1)
      menu.AppendMenu(MF_SEPARATOR);
    else
      menu.AppendMenu(MF_STRING | GetMenuCheck((UINT)row.id), (UINT)row.id, row.text);
  }
}

// The choice comes back as a command message to this window, where OnCommand hands it to
// OnBarCommand.
LRESULT CDlgToolBarBase::ShowContextMenu(WPARAM, LPARAM) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  BuildBarMenu(menu);
  CPoint at;
  ::GetCursorPos(&at);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, this);
  return 0;
}

UINT CDlgToolBarBase::GetMenuCheck(UINT nID) {
  const DWORD side = GetSide();
  switch (nID) {
    case kCmdTop: return side == CBRS_ALIGN_TOP ? MF_CHECKED : 0;
    case kCmdBottom: return side == CBRS_ALIGN_BOTTOM ? MF_CHECKED : 0;
    case kCmdLeft: return side == CBRS_ALIGN_LEFT ? MF_CHECKED : 0;
    case kCmdRight: return side == CBRS_ALIGN_RIGHT ? MF_CHECKED : 0;
    case kCmdToggle1001: case kCmdToggle1002: case kCmdToggle1003: case kCmdToggle1004: {
      // The distance from kCmdToggle1001 is added to bar id 0x1001, so the toggle commands must
      // stay consecutive. A missing map or bar leaves the row unchecked.
      auto* bar = dynamic_cast<CDlgToolBarBase*>(MapWordLookup(GetFrameBarMap(), (WORD)(0x1001 + nID - kCmdToggle1001)));
      return bar && bar->IsBarShown() ? MF_CHECKED : 0;
    }
    case kCmdClose: case kCmdOpen: case kCmdZoom30: case kCmdZoom50: case kCmdZoom75: case kCmdZoom100: {
      CSize frame;
      GetFrameClientSize(frame, nullptr);
      const int length = Horizontal(side) ? frame.cy : frame.cx;
      return GetThickness() == (int)(length * ZoomFactor(nID)) ? MF_CHECKED : 0;
    }
    default: return 0;
  }
}

BOOL CDlgToolBarBase::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The bar's own command range is used up here, before the base class can route it elsewhere.
  if (id >= kCmdClose && id <= kCmdLast) {
    OnBarCommand(id);
    return TRUE;
  }
  if (id == kCloseButtonId) {
    ToggleBar();
    return TRUE;
  }
  return CDialogBarBase::OnCommand(wParam, lParam);
}

// Every change of thickness or side made by OnBarCommand ends here. The contents come last because
// they are placed within the size the frame's layout has just given the bar.
void CDlgToolBarBase::LayOutAfterChange() {
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  if (CFrameWnd* frame = ParentFrame()) frame->RecalcLayout(TRUE);
  m_sizeRestore = m_sizeDefault;
  RepositionContents();
}

// The toggles and the hide-all command act on bars found in the frame's map and return early; the
// rest change this bar and need its parent frame.
void CDlgToolBarBase::OnBarCommand(UINT nID) {
  if (!m_hWnd) return;
  switch (nID) {
    case kCmdNothing: return;
    case kCmdToggle1001: case kCmdToggle1002: case kCmdToggle1003: case kCmdToggle1004: {
      const WORD id = (WORD)(0x1001 + nID - kCmdToggle1001);
      if (auto* bar = dynamic_cast<CDlgToolBarBase*>(MapWordLookup(GetFrameBarMap(), id))) {
        bar->ShowBar(-1);
      } else if (id == 0x1001) {
        // When the map holds no bar 0x1001, the request goes to the active child frame as command
        // 29868. For the other three ids a missing bar means nothing happens.
        if (CKqChildFrame* frame = GetActiveChildFrame(nullptr)) frame->OnFunctionCommand(29868);
      }
      return;
    }
    case kCmdHideAll: {
      CFrameBarMap* map = GetFrameBarMap();
      CFrameWnd* site = ParentFrame();
      if (!map || !site) return;
      for (POSITION pos = map->GetStartPosition(); pos;) {
        WORD id;
        CControlBar* bar;
        map->GetNextAssoc(pos, id, bar);
        if (bar && bar->GetSafeHwnd()) site->ShowControlBar(bar, FALSE, FALSE);
      }
      return;
    }
    default: break;
  }
  CFrameWnd* frame = ParentFrame();
  if (!frame) return;
  if (nID >= kCmdClose && nID <= kCmdZoom100) {
    CSize client;
    GetFrameClientSize(client, nullptr);
    const int length = Horizontal(GetSide()) ? client.cy : client.cx;
    int thickness = 0;
    if (nID == kCmdClose) {
      // A sizeable bar keeps one pixel, which can still be pressed for an edge drag; others go to
      // 0. Both count as closed.
      thickness = IsSizeable() ? 1 : 0;
    } else if (nID == kCmdOpen) {
      CSize size;
      GetDefaultSize(size);
      thickness = Horizontal(GetSide()) ? size.cy : size.cx;
      frame->ShowControlBar(this, TRUE, FALSE);
    } else {
      // The product is cut to a whole number: 50% of 601 is 300. GetMenuCheck computes the same
      // way, so the two must change together for the check mark to match.
      thickness = (int)(length * ZoomFactor(nID));
    }
    if (thickness == GetThickness()) return;
    SetThickness(thickness);
    LayOutAfterChange();
    return;
  }
  if (nID >= kCmdTop && nID <= kCmdRight) {
    // Indexed by the command, so the order here must be that of the ids from kCmdTop to kCmdRight.
    static const DWORD kSides[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    const DWORD side = kSides[nID - kCmdTop];
    CSize size = m_sizeRestore;
    // With kReopenRestored set the bar takes its last size, otherwise the default size of its
    // class.
    if (!(m_dwSide & kReopenRestored)) GetDefaultSize(size);
    frame->ShowControlBar(this, TRUE, FALSE);
    // The side is held twice, in the bar style for the framework and in m_dwSide for this class.
    // Both must be set before SetThickness, which picks height or width by the current side: a
    // size of 200 by 150 gives 150 at the top and 200 at the left.
    SetBarStyle(side);
    m_dwSide = (m_dwSide & ~kSideMask) | side;
    SetThickness(Horizontal(side) ? size.cy : size.cx);
    LayOutAfterChange();
  }
}

BOOL CDlgToolBarBase::IsBarShown() {
  return m_hWnd && IsWindowVisible() && !IsFloating() && GetThickness() > 1;
}

// -1 toggles, 0 closes and 5 opens, the last two having the values of SW_HIDE and SW_SHOW. Closing
// a closed bar or opening an open one does nothing.
void CDlgToolBarBase::ShowBar(int nCmd) {
  const BOOL shown = IsBarShown();
  switch (nCmd) {
    case -1: OnBarCommand(shown ? kCmdClose : kCmdOpen); break;
    case 0:
      if (shown) OnBarCommand(kCmdClose);
      break;
    case 5:
      if (!shown) OnBarCommand(kCmdOpen);
      break;
    default: break;
  }
}

void CDlgToolBarBase::OnFrameModeChange(int bOpen, int nMode, StockUserInfo*) {
  const bool changed = nMode != s_nLastFrameMode;
  if (changed) {
    if (nMode == 3 || nMode == 4 || nMode == 15)
      m_dwSide |= kShownInMode;
    else
      m_dwSide &= ~kShownInMode;
    s_nLastFrameMode = nMode;
  }
  // A bar that is not docked takes over the mode flag only and keeps its place and size.
  if (!IsDocked()) return;
  UINT sideCommand = kCmdTop;
  switch (GetSide()) {
    case CBRS_ALIGN_BOTTOM: sideCommand = kCmdBottom; break;
    case CBRS_ALIGN_LEFT: sideCommand = kCmdLeft; break;
    case CBRS_ALIGN_RIGHT: sideCommand = kCmdRight; break;
    default: break;
  }
  const int thickness = GetThickness();
  if (bOpen) {
    // Within the same mode an open bar is left as it is, so a size the user dragged survives
    // repeated calls.
    if (!changed && thickness > 1) return;
    // A thickness of 1 is the collapsed state, and LayOutAfterChange has copied that 1 into
    // m_sizeRestore too. Such a bar therefore reopens at its default size, without the flag.
    if (thickness != 1) {
      // The flag is meant for the one command below and is cleared straight after, so that a later
      // choice of side from the menu uses the default size.
      m_dwSide |= kReopenRestored;
      OnBarCommand(sideCommand);
      m_dwSide &= ~kReopenRestored;
    } else {
      OnBarCommand(sideCommand);
    }
    return;
  }
  if (!changed && thickness == 1) return;
  OnBarCommand(kCmdClose);
}

LRESULT CDlgToolBarBase::ApplyDisplaySettings(WPARAM, LPARAM) { return 0; }

// ---- keys -------------------------------------------------------------------------------------

BOOL CDlgToolBarBase::PreTranslateMessage(MSG* pMsg) {
  // Keys pressed in the bar belong to the active page, except up and down, which stay with the
  // bar. TRUE tells the framework that the message is dealt with; without a page view it takes the
  // usual way.
  const bool key = (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_UP && pMsg->wParam != VK_DOWN) ||
                   pMsg->message == WM_CHAR;
  if (key) {
    if (CKqChildFrame* frame = GetActiveChildFrame(nullptr)) {
      CView* view = frame->GetActivePageView();
      if (view && ::IsWindow(view->GetSafeHwnd())) {
        frame->SetActiveView(view);
        view->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
        return TRUE;
      }
    }
  }
  return CDialogBarBase::PreTranslateMessage(pMsg);
}

// ---- the frame's bar map ----------------------------------------------------------------------

CFrameBarMap* CDlgToolBarBase::GetFrameBarMap() {
  // Child frames and the main frame each keep a map of their own. Another kind of parent gives
  // null, which MapWordLookup accepts.
  CWnd* parent = GetParent();
  if (auto* child = dynamic_cast<CKqChildFrame*>(parent)) return &child->GetBarMap();
  if (auto* main = dynamic_cast<CMainFrame*>(parent)) return &main->m_mapBars;
  return nullptr;
}

void ForgetFrameBar(CControlBar* pBar) {
  if (!pBar) return;
  // The dock site is asked first because the parent of a floating bar is not the frame that holds
  // the map.
  CWnd* site = pBar->m_pDockSite;
  if (!site && pBar->GetSafeHwnd()) site = pBar->GetParent();
  CFrameBarMap* map = nullptr;
  if (auto* child = dynamic_cast<CKqChildFrame*>(site)) map = &child->GetBarMap();
  else if (auto* main = dynamic_cast<CMainFrame*>(site)) map = &main->m_mapBars;
  if (!map) return;
  for (POSITION pos = map->GetStartPosition(); pos;) {
    WORD id;
    CControlBar* held;
    map->GetNextAssoc(pos, id, held);
    // The bar is sought by pointer, as its id is not known here. GetNextAssoc has already moved
    // pos on, so the current key can go during the walk.
    if (held == pBar) map->RemoveKey(id);
  }
}

CControlBar* MapWordLookup(const CFrameBarMap* pMap, WORD wId) {
  CControlBar* bar = nullptr;
  return pMap && pMap->Lookup(wId, bar) ? bar : nullptr;
}

// Returns the bar that holds the id afterwards. A result other than pBar means the id was taken
// and pBar was not stored.
CControlBar* MapWordSetIfAbsent(CFrameBarMap* pMap, WORD wId, CControlBar* pBar) {
  if (!pMap) return nullptr;
  CControlBar* held = nullptr;
  if (pMap->Lookup(wId, held)) return held;
  pMap->SetAt(wId, pBar);
  return pBar;
}

namespace {
// Destroying the window comes last, since an auto-deleting bar no longer exists after it.
// OnDestroy calls DestroyContents again for a bar of this class, so an override must bear a second
// call.
void TakeDown(CControlBar* bar) {
  if (!bar) return;
  if (bar->m_pDockSite) bar->m_pDockSite->RemoveControlBar(bar);
  if (auto* dialog = dynamic_cast<CDlgToolBarBase*>(bar)) dialog->DestroyContents();
  if (::IsWindow(bar->GetSafeHwnd())) bar->DestroyWindow();
}
}  // namespace

// Without bDestroy only the entry goes and the bar lives on. With it, the bar's OnDestroy may have
// removed the entry already, and removing a missing key does no harm.
void RemoveFrameBar(CFrameBarMap* pMap, WORD wId, BOOL bDestroy) {
  if (!pMap) return;
  CControlBar* bar = nullptr;
  if (bDestroy && pMap->Lookup(wId, bar)) TakeDown(bar);
  pMap->RemoveKey(wId);
}

void DestroyControlBarMap(CFrameBarMap* pMap, BOOL bDestroy) {
  if (!pMap) return;
  if (bDestroy) {
    // Taken first: a bar's end may look the map up.
    CArray<CControlBar*, CControlBar*> bars;
    for (POSITION pos = pMap->GetStartPosition(); pos;) {
      WORD id;
      CControlBar* bar;
      pMap->GetNextAssoc(pos, id, bar);
      bars.Add(bar);
    }
    // Emptied before the first window ends, so ForgetFrameBar, called from each bar's OnDestroy,
    // finds no entry left to remove.
    pMap->RemoveAll();
    for (INT_PTR i = 0; i < bars.GetSize(); ++i) TakeDown(bars[i]);
  }
  pMap->RemoveAll();
}
