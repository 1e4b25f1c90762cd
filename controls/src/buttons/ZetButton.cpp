// CZetButton: state from the mouse, the border rings and the content drawn from it.
#include "ZetButton.h"

#include "GlobalData.h"
#include "images/library_module.h"
#include "app/widgetry_res.h"

IMPLEMENT_DYNAMIC(CZetButton, CWnd)

BEGIN_MESSAGE_MAP(CZetButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_CANCELMODE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CZetButton::CZetButton()
    : m_pFont(&globalData.m_fontNormal), m_pClrBk(&globalData.m_clrBtnFace), m_pClrText(&globalData.m_clrBtnText) {}

CZetButton::~CZetButton() {
  // Not the virtual CleanUp: a derived class is already gone here.
  ReleaseImages();
  if (m_wndToolTip.m_hWnd) m_wndToolTip.DestroyWindow();
}

// Returns the button to the state without an image. Since the handles end up null and the owner
// flag FALSE, a second call does nothing more, and a size of 0 x 0 makes OnDraw skip the image.
void CZetButton::ReleaseImages() {
  // One flag covers all four handles, so a normal image and its hot partner are either both
  // deleted here or both left to the caller.
  if (m_bAutoDestroyImage) {
    if (m_hBitmap) ::DeleteObject(m_hBitmap);
    if (m_hBitmapHot) ::DeleteObject(m_hBitmapHot);
    if (m_hIcon) ::DestroyIcon(m_hIcon);
    if (m_hIconHot) ::DestroyIcon(m_hIconHot);
  }
  m_hBitmap = m_hBitmapHot = nullptr;
  m_hIcon = m_hIconHot = nullptr;
  m_bAutoDestroyImage = FALSE;
  m_nStdImageId = -1;
  m_sizeImage = CSize(0, 0);
}

// The image setters call this before they store anything, so a bitmap, an icon and a standard
// image cannot be set side by side.
void CZetButton::CleanUp() { ReleaseImages(); }

void CZetButton::SetImage(UINT nBmpResId, UINT nBmpHotResId) {
  CleanUp();
  // An id of 0 removes the image, because CleanUp has already run.
  if (nBmpResId == 0) return;
  // The caller's resources: a host's toolbar bitmap, not one of this library.
  HINSTANCE module = AfxGetResourceHandle();
  // LR_LOADMAP3DCOLORS swaps certain greys for the system's 3-D colours while loading, so a later
  // change of the colour scheme does not reach a bitmap already loaded.
  const UINT load = LR_CREATEDIBSECTION | LR_LOADMAP3DCOLORS;
  auto bitmap = (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(nBmpResId), IMAGE_BITMAP, 0, 0, load);
  if (!bitmap) {
    // A failed load hides an existing window and leaves the image state cleared; before the window
    // exists there is nothing to hide.
    if (m_hWnd) ShowWindow(SW_HIDE);
    return;
  }
  HBITMAP hot = nullptr;
  if (nBmpHotResId) hot = (HBITMAP)::LoadImageA(module, MAKEINTRESOURCEA(nBmpHotResId), IMAGE_BITMAP, 0, 0, load);
  // TRUE hands both bitmaps to the button, and ReleaseImages deletes them later.
  SetImage(bitmap, TRUE, hot);
}

// The size comes from the normal bitmap alone, and OnDraw uses it for the hot one too, so the two
// should have equal dimensions.
void CZetButton::SetImage(HBITMAP hBitmap, BOOL bAutoDestroy, HBITMAP hBitmapHot) {
  CleanUp();
  if (!hBitmap) return;
  m_hBitmap = hBitmap;
  m_hBitmapHot = hBitmapHot;
  m_bAutoDestroyImage = bAutoDestroy;
  BITMAP bm{};
  ::GetObjectA(hBitmap, sizeof bm, &bm);
  m_sizeImage = CSize(bm.bmWidth, bm.bmHeight);
}

void CZetButton::SetImage(HICON hIcon, BOOL bAutoDestroy, HICON hIconHot) {
  CleanUp();
  if (!hIcon) return;
  m_hIcon = hIcon;
  m_hIconHot = hIconHot;
  m_bAutoDestroyImage = bAutoDestroy;
  ICONINFO info{};
  // GetIconInfo creates new bitmaps that the caller has to delete, hence the two DeleteObject
  // calls below. If it fails, the size stays 0 x 0 and the icon is not drawn.
  if (::GetIconInfo(hIcon, &info)) {
    BITMAP bm{};
    if (info.hbmColor) {
      ::GetObjectA(info.hbmColor, sizeof bm, &bm);
      m_sizeImage = CSize(bm.bmWidth, bm.bmHeight);
    } else if (info.hbmMask) {
      // A monochrome icon keeps its AND and XOR masks stacked in one bitmap.
      ::GetObjectA(info.hbmMask, sizeof bm, &bm);
      // A mask of 32 x 64 thus gives an icon size of 32 x 32.
      m_sizeImage = CSize(bm.bmWidth, bm.bmHeight / 2);
    }
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
  }
}

void CZetButton::SetStdImage(CZetMenuImages::IMAGES_IDS id) {
  CleanUp();
  m_sizeImage = CZetMenuImages::Size();  // loads the glyphs on first use
  // An id of 0 or more makes OnDraw choose the standard image; ReleaseImages sets -1 for none. No
  // handle is stored, so there is nothing to destroy.
  m_nStdImageId = id;
}

void CZetButton::SetMouseCursorHand() {
  // The cursor is loaded on first use and kept in globalData for later buttons; after a failed
  // load the next call tries again.
  if (!globalData.m_hcurHand)
    globalData.m_hcurHand = ::LoadCursorA(kr::widgetry::LibraryModule(), MAKEINTRESOURCEA(IDC_WIDGETRY_HAND));
  SetMouseCursor(globalData.m_hcurHand);
}

// Only the pointer is kept, so the CFont must outlive its use here. With null, OnDraw keeps the
// font already selected in the device context.
void CZetButton::SetFont(CFont* pFont, BOOL bRedraw) {
  m_pFont = pFont;
  if (m_hWnd) SendMessage(WM_SETFONT, (WPARAM)(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

void CZetButton::SetTooltip(LPCTSTR lpszToolTip) {
  // Null switches an existing tip off but keeps its window, so a later text can update it and
  // switch it on again.
  if (!lpszToolTip) {
    if (m_wndToolTip.m_hWnd) m_wndToolTip.Activate(FALSE);
    return;
  }
  if (!m_wndToolTip.m_hWnd) {
    m_wndToolTip.Create(this, TTS_ALWAYSTIP);
    m_wndToolTip.AddTool(this, lpszToolTip);
  } else {
    // The tool was added by window handle; CToolTipCtrl::UpdateTipText looks it up by id.
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND;
    // The parent in hwnd and the button's handle in uId together identify the tool as AddTool
    // registered it; with other values the new text would find no tool.
    ti.hwnd = ::GetParent(m_hWnd);
    ti.uId = (UINT_PTR)m_hWnd;
    ti.lpszText = (LPSTR)lpszToolTip;
    m_wndToolTip.SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  }
  m_wndToolTip.Activate(TRUE);
}

// Adds 5 pixels of margin on each side and 10 more in width when there is text. A 16 x 16 image
// with text of 40 x 13 gives 16 + 40 + 10 + 10 = 76 by 16 + 10 = 26. With bCalcOnly the window
// keeps its size.
CSize CZetButton::SizeToContent(BOOL bCalcOnly) {
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* old = dc.SelectObject(&globalData.m_fontNormal);
  CSize sizeText = text.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(text);
  dc.SelectObject(old);
  CSize size(m_sizeImage.cx + sizeText.cx + 10, std::max(m_sizeImage.cy, sizeText.cy) + 10);
  if (sizeText.cx > 0) size.cx += 10;
  if (!bCalcOnly) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return size;
}

BOOL CZetButton::PreTranslateMessage(MSG* pMsg) {
  // The tip control does not see the button's mouse messages by itself, so they are relayed before
  // normal handling goes on.
  if (m_wndToolTip.m_hWnd &&
      (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_LBUTTONUP))
    m_wndToolTip.RelayEvent(pMsg);
  return CButton::PreTranslateMessage(pMsg);
}

void CZetButton::PreSubclassWindow() {
  // MFC calls this for created and for subclassed windows, so both become owner-drawn. The button
  // type is a number in the low bits: type 0x1 is cleared to 0x0 and then set to 0xB.
  ModifyStyle(BS_DEFPUSHBUTTON, BS_OWNERDRAW);
  CButton::PreSubclassWindow();
}

BOOL CZetButton::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~BS_DEFPUSHBUTTON;
  cs.style |= 0xA;  // PreSubclassWindow adds the last bit of BS_OWNERDRAW
  return CButton::PreCreateWindow(cs);
}

// The parent is sent WM_DRAWITEM and MFC reflects it to the button first. Returning TRUE ends the
// handling, so the parent needs no drawing code.
BOOL CZetButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DRAWITEM) {
    DrawItem((LPDRAWITEMSTRUCT)lParam);
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

void CZetButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  CRect rect = lpDIS->rcItem;
  const UINT state = lpDIS->itemState;
  pDC->FillSolidRect(rect, *m_pClrBk);
  // The focus rectangle is drawn by XOR, so it needs the fresh fill beneath it; drawing it twice
  // would erase it.
  if (state & ODS_FOCUS) OnDrawFocusRect(pDC, rect);

  if (m_nFlatStyle != BorderNone) {
    // The mouse flags must both be set for the pressed look, while ODS_SELECTED brings it for
    // presses the system itself tracks, such as the space bar.
    if ((m_bPushed && m_bHighlighted) || (state & ODS_SELECTED)) {
      pDC->Draw3dRect(rect, globalData.m_clrBtnDkShadow, globalData.m_clrBtnHilite);
      rect.DeflateRect(1, 1);
      if (m_nFlatStyle != BorderFlat) pDC->Draw3dRect(rect, globalData.m_clrBtnShadow, globalData.m_clrBtnLight);
      rect.DeflateRect(1, 1);
      // Only the left and top edges move. An offset of 2 narrows the rectangle by 2, so text
      // centred in it shifts by 1.
      rect.left += m_sizePushOffset.cx;
      rect.top += m_sizePushOffset.cy;
    } else if (m_nFlatStyle == BorderFlat && !m_bHighlighted) {
      // No ring is drawn here, but the same two pixels are given up as in the other branches, so
      // the content does not jump when the rings appear.
      rect.DeflateRect(2, 2);
    } else {
      pDC->Draw3dRect(rect, globalData.m_clrBtnHilite, globalData.m_clrBtnDkShadow);
      rect.DeflateRect(1, 1);
      // The inner ring belongs to the 3-D style at all times and to the semi-flat style while hot;
      // a hot flat button keeps one ring.
      if (m_nFlatStyle == BorderThreeD || (m_nFlatStyle == BorderSemiFlat && m_bHighlighted))
        pDC->Draw3dRect(rect, globalData.m_clrBtnLight, globalData.m_clrBtnShadow);
      rect.DeflateRect(1, 1);
    }
  }
  OnDraw(pDC, rect, state);
}

void CZetButton::OnDraw(CDC* pDC, const CRect& rect, UINT uiState) {
  CString text;
  GetWindowText(text);
  CRect rectText = rect;
  CRect rectImage = rect;
  if (m_sizeImage.cx != 0) {
    if (!text.IsEmpty()) {
      if (m_bRightImage) {
        rectImage.right = rect.right - 5;
        rectImage.left = rectImage.right - m_sizeImage.cx;
        rectText.right = rectImage.left;
      } else {
        rectImage.left = rect.left + 5;
        rectImage.right = rectImage.left + m_sizeImage.cx;
        rectText.left = rectImage.right;
      }
    }
    // Beside text the rectangle is already as wide as the image and this adds 0. Without text it
    // centres the image: 16 pixels in a width of 76 start at 30.
    rectImage.left += (rectImage.Width() - m_sizeImage.cx) / 2;
    int spareHeight = rectImage.Height() - m_sizeImage.cy;
    // An image taller than the space starts at the top edge instead of being moved above it.
    if (spareHeight > 0) rectImage.top += spareHeight / 2;
  } else {
    rectImage.SetRectEmpty();
  }

  const bool disabled = (uiState & ODS_DISABLED) != 0;
  CFont* oldFont = m_pFont ? pDC->SelectObject(m_pFont) : nullptr;
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (disabled) {
    // The highlight copy, one pixel to the lower right, goes first so that the text drawn over it
    // leaves just a lit edge showing.
    CRect shadow = rectText;
    shadow.OffsetRect(1, 1);
    pDC->SetTextColor(globalData.m_clrBtnHilite);
    pDC->DrawText(text, shadow, format);
  }
  pDC->SetTextColor(*m_pClrText);
  pDC->DrawText(text, rectText, format);
  pDC->SetBkMode(oldMode);

  if (!rectImage.IsRectEmpty()) {
    const UINT flags = disabled ? DSS_DISABLED : DSS_NORMAL;
    if (m_nStdImageId >= 0) {
      CZetMenuImages::Draw(pDC, (CZetMenuImages::IMAGES_IDS)m_nStdImageId, rectImage.TopLeft());
    } else if (m_hIcon) {
      // Without a hot icon the normal one serves for both states.
      HICON icon = m_bHighlighted && m_hIconHot ? m_hIconHot : m_hIcon;
      pDC->DrawState(rectImage.TopLeft(), m_sizeImage, icon, flags);
    } else if (m_hBitmap) {
      HBITMAP bitmap = m_bHighlighted && m_hBitmapHot ? m_hBitmapHot : m_hBitmap;
      pDC->DrawState(rectImage.TopLeft(), m_sizeImage, bitmap, flags);
    }
  }
  if (oldFont) pDC->SelectObject(oldFont);
}

void CZetButton::OnDrawFocusRect(CDC* pDC, const CRect& rectClient) {
  CRect rect = rectClient;
  // The border area is two pixels wide, so 2 lies directly inside it and 3 leaves one pixel free.
  int inset = m_nFlatStyle == BorderFlat ? 2 : 3;
  rect.DeflateRect(inset, inset);
  pDC->DrawFocusRect(rect);
}

void CZetButton::Repaint() {
  InvalidateRect(nullptr, TRUE);
  // Paints at once instead of waiting for the message queue, so state must be set before Repaint
  // is called.
  UpdateWindow();
}

// DrawItem fills the whole rectangle itself; erasing first would make it flicker.
BOOL CZetButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CZetButton::OnCancelMode() {
  CButton::OnCancelMode();
  // The flag has to fall with the capture, or OnMouseMove would not take the capture again.
  if (m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
    Repaint();
  }
}

void CZetButton::OnMouseMove(UINT nFlags, CPoint point) {
  // A 3-D button tracks the mouse only while it is pressed; it has no hot look.
  if ((nFlags & MK_LBUTTON) || m_nFlatStyle != BorderThreeD) {
    const bool held = (nFlags & MK_LBUTTON) != 0;
    bool changed = false;
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(point)) {
      if (!m_bHighlighted) m_bHighlighted = TRUE, changed = true;
      if (held && !m_bPushed) m_bPushed = TRUE, changed = true;
      // The capture keeps mouse moves coming after the pointer has left the button, which is how
      // the end of the hot state is noticed.
      if (!m_bCaptured) {
        SetCapture();
        m_bCaptured = TRUE;
        Repaint();
      }
    } else {
      // Dragging off a held button clears the push but keeps the highlight, and coming back sets
      // the push again.
      if (held) {
        if (m_bPushed) m_bPushed = FALSE, changed = true;
      } else if (m_bHighlighted) {
        m_bHighlighted = FALSE, changed = true;
      }
      // While one of these buttons or keys is down the capture is kept; a later move outside
      // without them releases it.
      const UINT anyHeld = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL;
      if (m_bCaptured && !(nFlags & anyHeld)) {
        ReleaseCapture();
        m_bCaptured = FALSE;
        changed = true;
      }
    }
    if (changed) Repaint();
  }
  CButton::OnMouseMove(nFlags, point);
}

void CZetButton::OnLButtonDown(UINT nFlags, CPoint point) {
  m_bPushed = TRUE;
  m_bHighlighted = TRUE;
  if (!m_bCaptured) {
    SetCapture();
    m_bCaptured = TRUE;
  }
  Repaint();
  CButton::OnLButtonDown(nFlags, point);
}

void CZetButton::OnLButtonUp(UINT nFlags, CPoint point) {
  m_bPushed = FALSE;
  m_bHighlighted = FALSE;
  Repaint();
  CButton::OnLButtonUp(nFlags, point);
  if (m_bCaptured) {
    // The base class handles the click in the call above, and its handlers may have given the
    // capture to another window, which must then keep it.
    if (::GetCapture() == m_hWnd) ReleaseCapture();
    m_bCaptured = FALSE;
  }
}

BOOL CZetButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_hCursor) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(pt)) {
      ::SetCursor(m_hCursor);
      return TRUE;
    }
  }
  return CButton::OnSetCursor(pWnd, nHitTest, message);
}
