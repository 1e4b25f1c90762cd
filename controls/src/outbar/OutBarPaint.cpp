// Painting the outlook bar: headers, items, arrows, the hot and pressed looks, the folder
// slide and the selected item's little dance.
#include <cstring>

#include "TykCoolOutBarCtrl.h"

namespace {
// Paints the bar and keeps its hot, pressed and animated looks up to date. OnPaint has PaintAll
// draw everything into a memory bitmap, copies that to the window in one go and then puts the hot
// frames back. HighlightFolder, HighlightItem and DrawAnimItem draw straight on the window between
// paints, so each has to erase what was there before. AnimateFolderScroll uses PaintAll for two
// pictures, before and after the change, and slides one over the other. The rectangles come from
// the layout methods.
constexpr UINT kBmpAllHeaders = 28619;  // the mode button while every header is shown
constexpr UINT kBmpOneHeader = 28618;
constexpr COLORREF kBmpClear = RGB(214, 211, 206);

CFont* GuiFont() { return CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)); }
}  // namespace

void DrawTransparent(CDC* pDC, CBitmap* pBitmap, int x, int y, COLORREF crTransparent) {
  if (!pDC || !pBitmap || !pBitmap->GetSafeHandle()) return;
  BITMAP bm{};
  pBitmap->GetBitmap(&bm);
  const int w = bm.bmWidth, h = bm.bmHeight;
  CDC image, mask;
  image.CreateCompatibleDC(pDC);
  mask.CreateCompatibleDC(pDC);
  CBitmap* oldImage = image.SelectObject(pBitmap);
  CBitmap maskBmp;
  maskBmp.CreateBitmap(w, h, 1, 1, nullptr);
  CBitmap* oldMask = mask.SelectObject(&maskBmp);
  // Colour to monochrome: the image's background colour becomes white, everything else black.
  const COLORREF oldImageBk = image.SetBkColor(crTransparent);
  mask.BitBlt(0, 0, w, h, &image, 0, 0, SRCCOPY);
  image.SetBkColor(oldImageBk);
  // Monochrome to colour takes the target's text colour for 0 and background for 1.
  const COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
  const COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
  // XOR, AND, XOR leaves the target alone where the mask is white: the image goes in and the
  // second XOR takes it out. Where the mask is black the AND clears the pixel, so the second XOR
  // writes the image's colour.
  pDC->BitBlt(x, y, w, h, &image, 0, 0, SRCINVERT);
  pDC->BitBlt(x, y, w, h, &mask, 0, 0, SRCAND);
  pDC->BitBlt(x, y, w, h, &image, 0, 0, SRCINVERT);
  pDC->SetBkColor(oldBk);
  pDC->SetTextColor(oldText);
  // GDI does not delete a bitmap that is still selected into a device context, so the old ones go
  // back before the locals are destroyed.
  mask.SelectObject(oldMask);
  image.SelectObject(oldImage);
}

// Draws one header with its name and mode button. bSelected means the pressed look, not the open
// folder: PaintAll passes false even for the selected one.
void CTykCoolOutBarCtrl::DrawFolder(CDC* pDC, int iIdx, CRect rect, bool bSelected) {
  if (!ValidFolder(iIdx)) return;
  CBarFolder* f = Folder(iIdx);
  rect.bottom -= 1;
  CBrush face(::GetSysColor(COLOR_SCROLLBAR));
  pDC->FillRect(&rect, &face);
  CPen line(PS_SOLID, 1, crHeaderLineColor);
  CPen* oldPen = pDC->SelectObject(&line);
  pDC->MoveTo(rect.left, rect.top);
  pDC->LineTo(rect.right, rect.top);
  pDC->SelectObject(oldPen);
  CRect edge = rect;
  edge.top += 1;
  if (bSelected) {
    pDC->Draw3dRect(&edge, crDkShadowBorder, crLightBorder);
    edge.DeflateRect(1, 1);
    pDC->Draw3dRect(&edge, crHilightBorder, cr3dFace);
  } else {
    pDC->Draw3dRect(&edge, crHilightBorder, crLightBorder);
  }
  CFont* oldFont = pDC->SelectObject(GuiFont());
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColour = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  CRect text = rect;
  // The name moves one pixel right and down with the sunken border, as a pushed button's text
  // does.
  if (bSelected) text.OffsetRect(1, 1);
  pDC->DrawText(f->cName, (int)std::strlen(f->cName), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SetTextColor(oldColour);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(oldFont);
  const UINT id = m_bShowAllFolders ? kBmpAllHeaders : kBmpOneHeader;
  LPCSTR name = MAKEINTRESOURCEA(id);
  // The module holding the bitmap is looked up first, as it need not be the program itself. If
  // loading fails, the header is left without its picture.
  if (HBITMAP hb = ::LoadBitmapA(::AfxFindResourceHandle(name, MAKEINTRESOURCEA(2)), name)) {
    CBitmap bmp;
    // The CBitmap now owns the handle and deletes it at the end of the block.
    bmp.Attach(hb);
    BITMAP bm{};
    bmp.GetBitmap(&bm);
    DrawTransparent(pDC, &bmp, rect.right - bm.bmWidth, rect.top, kBmpClear);
  }
}

void CTykCoolOutBarCtrl::DrawItem(CDC* pDC, int iFolder, CRect rc, int index, bool bOnlyImage) {
  if (!ValidFolder(iFolder) || index < 0 || index >= Folder(iFolder)->GetItemCount()) return;
  CBarItem* it = Folder(iFolder)->Item(index);
  CImageList* il = ViewImageList(iFolder);
  CRect icon, label;
  GetIconRect(iFolder, index, icon);
  GetLabelRect(iFolder, index, label);
  // The rectangle given may sit elsewhere (the slide draws off screen): keep the offsets.
  CRect item;
  GetItemRect(iFolder, index, item);
  // The item drawn at its own place gives a shift of 0. If its layout top is 100 and rc starts at
  // 40, icon and label both move up by 60.
  const CPoint shift(rc.left - item.left, rc.top - item.top);
  icon.OffsetRect(shift);
  label.OffsetRect(shift);
  // A negative image index means no picture; the label is drawn all the same.
  if (il && il->GetSafeHandle() && it->iImageIndex >= 0)
    il->Draw(pDC, it->iImageIndex, icon.TopLeft(), ILD_NORMAL);
  if (!bOnlyImage) {
    CFont* oldFont = pDC->SelectObject(GuiFont());
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = pDC->SetTextColor(crTextColor);
    if (IsSmallIconView())
      pDC->TextOut(label.left, label.top, it->cItem, (int)std::strlen(it->cItem));
    else
      pDC->DrawText(it->cItem, (int)std::strlen(it->cItem), &label, DT_CENTER | DT_WORDBREAK);
    pDC->SetTextColor(oldColour);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
  }
  if ((m_dwFlags & fSelHighlight) && index == m_iSelItem && iFolder == m_iSelFolder) {
    CRect r = icon;
    r.InflateRect(1, 1);
    pDC->Draw3dRect(&r, crDkShadowBorder, cr3dFace);
  }
}

void CTykCoolOutBarCtrl::PaintItems(CDC* pDC, int iFolder, CRect rc) {
  if (!ValidFolder(iFolder)) return;
  // Saves the clip region along with the rest, so the narrowing below ends with this call.
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&rc);
  for (int i = m_iFirstItem; i < Folder(iFolder)->GetItemCount(); ++i) {
    CRect item;
    GetItemRect(iFolder, i, item);
    // Goes on until an item starts below the area, so one that is cut off at the bottom is still
    // painted in part, though GetVisibleRange does not count it.
    if (item.top > rc.bottom) break;
    DrawItem(pDC, iFolder, item, i);
  }
  pDC->RestoreDC(saved);
}

void CTykCoolOutBarCtrl::PaintAll(CDC* pDC) {
  CRect client, in;
  GetClientRect(&client);
  GetInsideRect(in);
  // A child window covers the inside itself, so background, arrows and items are skipped for it.
  const bool child = ValidFolder(m_iSelFolder) && Folder(m_iSelFolder)->pChild;
  if (!child) {
    CBrush bg(crBackGroundColor);
    pDC->FillRect(GetFolderCount() ? &in : &client, &bg);
  }
  for (int i = 0; i < GetFolderCount(); ++i) {
    if (!m_bShowAllFolders && i != m_iSelFolder) continue;
    CRect h;
    GetFolderRect(i, h);
    DrawFolder(pDC, i, h, false);
  }
  if (child || !ValidFolder(m_iSelFolder)) return;
  UpdateArrows();
  const int saved = pDC->SaveDC();
  if (m_bUpArrow) {
    pDC->DrawFrameControl(&m_rcUpArrow, DFC_SCROLL, DFCS_SCROLLUP | (m_bUpPressed ? DFCS_PUSHED : 0));
    // Taking the arrow out of the clip region lets the items be painted afterwards without
    // covering it.
    pDC->ExcludeClipRect(&m_rcUpArrow);
  }
  if (m_bDownArrow) {
    pDC->DrawFrameControl(&m_rcDownArrow, DFC_SCROLL, DFCS_SCROLLDOWN | (m_bDownPressed ? DFCS_PUSHED : 0));
    pDC->ExcludeClipRect(&m_rcDownArrow);
  }
  PaintItems(pDC, m_iSelFolder, in);
  pDC->RestoreDC(saved);
}

void CTykCoolOutBarCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  mem.CreateCompatibleDC(&dc);
  CBitmap buffer;
  buffer.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* old = mem.SelectObject(&buffer);
  PaintAll(&mem);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
  mem.SelectObject(old);
  const int hotFolder = m_iHotFolder, hotItem = m_iHotItem;
  // The copy has wiped the hot frames off the window. With the old values still set, the highlight
  // methods would take them as already drawn and return early.
  m_iHotFolder = m_iHotItem = -1;
  if (hotFolder >= 0) HighlightFolder(hotFolder);
  if (hotItem >= 0) HighlightItem(hotItem, m_bPressedHighlight != 0);
}

// Claims the erasing as done, since OnPaint copies a full picture over the window; a separate
// erase would flicker.
BOOL CTykCoolOutBarCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CTykCoolOutBarCtrl::HighlightFolder(int index) {
  if (FocusInChild()) return;
  if (m_iHotFolder == index) return;
  CClientDC dc(this);
  if (ValidFolder(m_iHotFolder)) {
    CRect old;
    GetFolderRect(m_iHotFolder, old);
    // Drawing the whole header again is what removes the old hot frame.
    DrawFolder(&dc, m_iHotFolder, old, false);
  }
  m_iHotFolder = index;
  if (ValidFolder(index)) {
    CRect r;
    GetFolderRect(index, r);
    // The same edge that DrawFolder draws its border on, so the hot frame replaces it exactly.
    r.bottom -= 1;
    r.top += 1;
    dc.Draw3dRect(&r, crHilightBorder, crShadowBorder);
  }
}

void CTykCoolOutBarCtrl::HighlightItem(int index, bool bPressed) {
  if (FocusInChild()) return;
  const bool selLook = (m_dwFlags & fSelHighlight) || m_iSelAnimTiming > 0;
  // A selected item already has a look of its own, a frame or the animation, so hovering adds
  // none; a press still shows.
  if (index >= 0 && index == m_iSelItem && selLook && !bPressed) index = -1;
  if (m_iHotItem == index && m_bPressedHighlight == (BYTE)bPressed) return;
  CClientDC dc(this);
  CRect in;
  GetInsideRect(in);
  // Keeps the frame of an item near the edge from running over the headers.
  dc.IntersectClipRect(&in);
  if (IsValidItem(m_iHotItem)) {
    CRect old;
    GetIconRect(m_iSelFolder, m_iHotItem, old);
    old.InflateRect(1, 1);
    CBrush bg(crBackGroundColor);
    dc.FrameRect(&old, &bg);
    // Erasing the hot frame has also removed the selection frame, which uses the same pixels, so
    // it is drawn again.
    if (m_iHotItem == m_iSelItem && (m_dwFlags & fSelHighlight)) dc.Draw3dRect(&old, crDkShadowBorder, cr3dFace);
  }
  m_iHotItem = index;
  m_bPressedHighlight = bPressed;
  if (IsValidItem(index)) {
    CRect r;
    GetIconRect(m_iSelFolder, index, r);
    r.InflateRect(1, 1);
    if (bPressed) dc.Draw3dRect(&r, crDkShadowBorder, cr3dFace);
    else dc.Draw3dRect(&r, cr3dFace, crDkShadowBorder);
  }
}

void CTykCoolOutBarCtrl::DrawAnimItem(int xoffset, int yoffset, int index) {
  if (!IsValidItem(index)) return;
  CRect in, item, icon;
  GetInsideRect(in);
  GetItemRect(m_iSelFolder, index, item);
  // An item not wholly inside is not animated, as this drawing is not clipped and could run over a
  // header.
  if (item.top < in.top || item.bottom > in.bottom) return;
  GetIconRect(m_iSelFolder, index, icon);
  CClientDC dc(this);
  CRect erase = icon;
  // OnTimer shifts the icon by at most one pixel, so one extra pixel all round clears any earlier
  // position.
  erase.InflateRect(1, 1);
  CBrush bg(crBackGroundColor);
  dc.FillRect(&erase, &bg);
  CImageList* il = ViewImageList(m_iSelFolder);
  CBarItem* it = Folder(m_iSelFolder)->Item(index);
  if (il && il->GetSafeHandle() && it->iImageIndex >= 0)
    il->Draw(&dc, it->iImageIndex, CPoint(icon.left + xoffset, icon.top + yoffset), ILD_NORMAL);
}

void CTykCoolOutBarCtrl::AnimateFolderScroll(int iFrom, int iTo) {
  if (!ValidFolder(iFrom) || !ValidFolder(iTo) || iFrom == iTo) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  CClientDC dc(this);
  CDC before, after;
  before.CreateCompatibleDC(&dc);
  after.CreateCompatibleDC(&dc);
  CBitmap bmBefore, bmAfter;
  bmBefore.CreateCompatibleBitmap(&dc, w, h);
  bmAfter.CreateCompatibleBitmap(&dc, w, h);
  CBitmap* oldBefore = before.SelectObject(&bmBefore);
  CBitmap* oldAfter = after.SelectObject(&bmAfter);
  PaintAll(&before);
  // The folder after the change, drawn with the state it will have (a child window's
  // place stays as the background until the window is shown).
  const int savedSel = m_iSelFolder, savedFirst = m_iFirstItem;
  m_iSelFolder = iTo;
  m_iFirstItem = 0;
  PaintAll(&after);
  // The new state was set just for painting the second picture; SetSelFolder makes the real change
  // after the slide.
  m_iSelFolder = savedSel;
  m_iFirstItem = savedFirst;
  // The new picture takes over one header height at a time, from below when moving to a
  // later folder, from above otherwise.
  const bool down = iTo > iFrom;
  // With a height of 100 and headers of 20 the steps are 20, 40, 60 and 80. The last strip is left
  // to the repaint that SetSelFolder asks for. Each step sleeps on the calling thread, so a taller
  // window or a larger tick count blocks input for longer.
  for (int done = iFolderHeight; done < h; done += iFolderHeight) {
    dc.BitBlt(0, 0, w, h, &before, 0, 0, SRCCOPY);
    if (down) dc.BitBlt(0, h - done, w, done, &after, 0, h - done, SRCCOPY);
    else dc.BitBlt(0, 0, w, done, &after, 0, 0, SRCCOPY);
    ::Sleep((DWORD)m_lAnimationTickCount);
  }
  before.SelectObject(oldBefore);
  after.SelectObject(oldAfter);
}
