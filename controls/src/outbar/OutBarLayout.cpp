// Where the outlook bar's headers, items and arrows are, and what a point hits.
#include "TykCoolOutBarCtrl.h"

// Works out where headers, items, icons, labels and arrows stand, and which of them a point hits.
// Positions are computed on demand from the client area, m_iSelFolder, m_bShowAllFolders and
// m_iFirstItem; just the arrows' rectangles and flags are stored, by UpdateArrows. GetItemSize
// measures, ItemTop adds the sizes up, and the item, icon and label rectangles build on one
// another in that order. HitTestEx goes through the same rectangles as painting, so a change here
// moves the picture and the clickable areas together.
void CTykCoolOutBarCtrl::GetFolderRect(int iIndex, CRect& rect) const {
  CRect rc;
  GetClientRect(&rc);
  const int n = GetFolderCount();
  // A single header takes the top place whatever its index.
  if (!m_bShowAllFolders) iIndex = 0;
  if (!m_bShowAllFolders || iIndex <= m_iSelFolder) {
    rect.SetRect(rc.left, rc.top + iIndex * iFolderHeight - 1, rc.right, rc.top + (iIndex + 1) * iFolderHeight - 1);
  } else {
    // Headers after the selected one stack up from the bottom. With four folders, headers 20 high
    // and a client height of 300, folder 3 takes 280 to 300 and folder 2 takes 260 to 280.
    rect.SetRect(rc.left, rc.bottom - (n - iIndex) * iFolderHeight, rc.right,
                 rc.bottom - (n - iIndex - 1) * iFolderHeight);
  }
}

void CTykCoolOutBarCtrl::GetInsideRect(CRect& rect) const {
  GetClientRect(&rect);
  const int n = GetFolderCount();
  if (n == 0) return;
  if (m_bShowAllFolders) {
    // The space between the two stacks of headers: with folder 1 of 4 selected, headers 20 high
    // and a client height of 300, it runs from 39 to 260.
    rect.top += (m_iSelFolder + 1) * iFolderHeight - 1;
    rect.bottom -= (n - m_iSelFolder - 1) * iFolderHeight;
  } else {
    rect.top += iFolderHeight;
  }
}

// Type 1 gives the icon's size, type 2 the label's, anything else the whole item's. A bad index
// gives a zero size, and a folder without an image list still gets its labels measured.
CSize CTykCoolOutBarCtrl::GetItemSize(int iFolder, int index, int type) {
  CSize icon(0, 0), label(0, 0);
  if (!ValidFolder(iFolder) || index < 0 || index >= Folder(iFolder)->GetItemCount()) return icon;
  CBarItem* it = Folder(iFolder)->Item(index);
  if (CImageList* il = ViewImageList(iFolder)) {
    int cx = 0, cy = 0;
    if (il->GetSafeHandle() && il->GetIconSize(&cx, &cy)) icon = CSize(cx, cy);
  }
  if (type == 1) return icon;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
  if (IsSmallIconView()) {
    label = dc.GetTextExtent(it->cItem, (int)std::strlen(it->cItem));
  } else {
    CRect in;
    GetInsideRect(in);
    // The width is the limit at which the text wraps; DT_CALCRECT then sets the height to fit the
    // lines.
    CRect calc(0, 0, in.Width(), 0);
    dc.DrawText(it->cItem, (int)std::strlen(it->cItem), &calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    label = calc.Size();
  }
  dc.SelectObject(old);
  if (type == 2) return label;
  if (IsSmallIconView())
    return CSize(icon.cx + xSmallIconLabelOffset + label.cx, std::max(icon.cy, label.cy));
  // The spacing is part of the height because GetIconRect sets the icon that far below the item's
  // top.
  return CSize(std::max(icon.cx, label.cx), icon.cy + yLargeIconLabelOffset + label.cy + yLargeIconSpacing);
}

int CTykCoolOutBarCtrl::ItemTop(int iFolder, int index) {
  CRect in;
  GetInsideRect(in);
  const int spacing = IsSmallIconView() ? ySmallIconSpacing : yLargeIconSpacing;
  // Counted from the first visible item, so that the items scrolled away cost nothing.
  int y = in.top;
  for (int i = m_iFirstItem; i < index; ++i) y += GetItemSize(iFolder, i, 3).cy + spacing;
  // Items scrolled away get places above the inside. With m_iFirstItem 2, item 0 lies higher by
  // the heights and spacings of items 0 and 1.
  for (int i = index; i < m_iFirstItem; ++i) y -= GetItemSize(iFolder, i, 3).cy + spacing;
  return y;
}

void CTykCoolOutBarCtrl::GetItemRect(int iFolder, int iIndex, CRect& rect) {
  rect.SetRectEmpty();
  if (!ValidFolder(iFolder)) return;
  CRect in;
  GetInsideRect(in);
  const CSize sz = GetItemSize(iFolder, iIndex, 3);
  const int top = ItemTop(iFolder, iIndex);
  if (IsSmallIconView())
    rect.SetRect(in.left + xLeftMargin, top + yTopMargin, in.left + xLeftMargin + sz.cx, top + yTopMargin + sz.cy);
  else
    rect.SetRect(in.left, top + yTopMargin, in.right, top + yTopMargin + sz.cy);
}

void CTykCoolOutBarCtrl::GetIconRect(int iFolder, int iIndex, CRect& rect) {
  CRect item;
  GetItemRect(iFolder, iIndex, item);
  const CSize icon = GetItemSize(iFolder, iIndex, 1);
  if (IsSmallIconView()) {
    const int x = item.left + 2, y = item.top + (item.Height() - icon.cy) / 2;
    rect.SetRect(x, y, x + icon.cx, y + icon.cy);
  } else {
    const int x = item.left + (item.Width() - icon.cx) / 2, y = item.top + yLargeIconSpacing;
    rect.SetRect(x, y, x + icon.cx, y + icon.cy);
  }
}

void CTykCoolOutBarCtrl::GetLabelRect(int iFolder, int iIndex, CRect& rect) {
  CRect icon;
  GetIconRect(iFolder, iIndex, icon);
  const CSize label = GetItemSize(iFolder, iIndex, 2);
  if (IsSmallIconView()) {
    CRect item;
    GetItemRect(iFolder, iIndex, item);
    const int x = icon.right + xSmallIconLabelOffset, y = item.top + (item.Height() - label.cy) / 2;
    rect.SetRect(x, y, x + label.cx, y + label.cy);
  } else {
    CRect in;
    GetInsideRect(in);
    const int y = icon.bottom + yLargeIconLabelOffset;
    // The label takes the full width in this view, so a click beside a short text still hits the
    // item.
    rect.SetRect(in.left, y, in.right, y + label.cy);
  }
}

void CTykCoolOutBarCtrl::GetVisibleRange(int iFolder, int& first, int& last) {
  first = m_iFirstItem;
  // An empty range has last one below first, so loops over it do nothing.
  last = first - 1;
  if (!ValidFolder(iFolder)) return;
  CRect in;
  GetInsideRect(in);
  for (int i = first; i < Folder(iFolder)->GetItemCount(); ++i) {
    CRect r;
    GetItemRect(iFolder, i, r);
    // Counts whole items only. With the inside ending at 200 and items ending at 80, 150 and 220,
    // the third is left out: it gets no hits, and the down arrow appears.
    if (r.bottom > in.bottom) break;
    last = i;
  }
}

// The arrows stand where painting puts them; the hit test needs them before any paint.
void CTykCoolOutBarCtrl::UpdateArrows() {
  m_bUpArrow = m_bDownArrow = 0;
  m_rcUpArrow.SetRectEmpty();
  m_rcDownArrow.SetRectEmpty();
  // A folder with a child window has no items to scroll, so its arrows stay cleared.
  if (!ValidFolder(m_iSelFolder) || Folder(m_iSelFolder)->pChild) return;
  CRect in;
  GetInsideRect(in);
  const int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = cx;
  int first, last;
  GetVisibleRange(m_iSelFolder, first, last);
  if (m_iFirstItem > 0) {
    m_bUpArrow = 1;
    m_rcUpArrow.SetRect(in.right - 5 - cx, in.top + 5, in.right - 5, in.top + 5 + cy);
  }
  if (last < Folder(m_iSelFolder)->GetItemCount() - 1) {
    m_bDownArrow = 1;
    m_rcDownArrow.SetRect(in.right - 5 - cx, in.bottom - 5 - cy, in.right - 5, in.bottom - 5);
  }
}

int CTykCoolOutBarCtrl::HitTestEx(const CPoint& point, int& index) {
  index = -1;
  CRect rc;
  GetClientRect(&rc);
  if (!rc.PtInRect(point)) return htNothing;
  const int n = GetFolderCount();
  for (int i = 0; i < n; ++i) {
    if (!m_bShowAllFolders && i != m_iSelFolder) continue;
    CRect h;
    GetFolderRect(i, h);
    if (!h.PtInRect(point)) continue;
    index = i;
    // The mode button's area is 14 by 14 pixels, set in 7 from the header's right edge and 5 from
    // its top.
    CRect mode(h.right - 21, h.top + 5, h.right - 7, h.top + 19);
    return mode.PtInRect(point) ? htModeButton : htFolder;
  }
  if (!ValidFolder(m_iSelFolder) || Folder(m_iSelFolder)->pChild) return htNothing;
  UpdateArrows();
  // Arrows lie over the items, so they are tested first. The index stays -1 for them.
  if (m_bUpArrow && m_rcUpArrow.PtInRect(point)) return htUpScroll;
  if (m_bDownArrow && m_rcDownArrow.PtInRect(point)) return htDownScroll;
  CRect in;
  GetInsideRect(in);
  if (!in.PtInRect(point)) return htNothing;
  int first, last;
  GetVisibleRange(m_iSelFolder, first, last);
  for (int i = first; i <= last; ++i) {
    CRect icon, label;
    GetIconRect(m_iSelFolder, i, icon);
    GetLabelRect(m_iSelFolder, i, label);
    if (icon.PtInRect(point) || label.PtInRect(point)) {
      index = i;
      return htItem;
    }
  }
  return htNothing;
}
