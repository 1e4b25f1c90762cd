// CZetDrawTabCtrl: the trapezoid tabs, drawn through a memory DC.
#include "ZetDrawTabCtrl.h"

#include "MemDC.h"

IMPLEMENT_DYNCREATE(CZetDrawTabCtrl, CZetTabCtrl)

BEGIN_MESSAGE_MAP(CZetDrawTabCtrl, CZetTabCtrl)
  ON_NOTIFY_REFLECT(TCN_SELCHANGE, &CZetDrawTabCtrl::OnTcnSelchange)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CZetDrawTabCtrl::CZetDrawTabCtrl() = default;
CZetDrawTabCtrl::~CZetDrawTabCtrl() = default;

int CZetDrawTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CZetTabCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  // This style is the switch for the custom look: OnPaint draws the tabs itself only when it is
  // set, and SetSpinPos does nothing without it.
  ModifyStyle(0, TCS_OWNERDRAWFIXED);
  return 0;
}

void CZetDrawTabCtrl::OnSize(UINT nType, int cx, int cy) {
  CZetTabCtrl::OnSize(nType, cx, cy);
  // Runs after the base handler because the native control lays out its own arrows there, and
  // SetSpinPos corrects that position.
  SetSpinPos();
}

void CZetDrawTabCtrl::OnTcnSelchange(NMHDR*, LRESULT* pResult) { *pResult = 0; }

// PaintTo and Draw dereference the page, text and active tab colours, so those getters must yield
// a real COLORREF in a class that paints. A null font or image list is accepted: the control's own
// font is used and the icon is left out.
COLORREF* CZetDrawTabCtrl::GetTextFgColor() { return nullptr; }
COLORREF* CZetDrawTabCtrl::GetTextBkColor() { return nullptr; }
COLORREF* CZetDrawTabCtrl::GetPageBkColor() { return nullptr; }
COLORREF* CZetDrawTabCtrl::GetActiveTextFgColor() { return nullptr; }
COLORREF* CZetDrawTabCtrl::GetActiveTextBkColor() { return nullptr; }
COLORREF* CZetDrawTabCtrl::GetGridColor() { return nullptr; }
void CZetDrawTabCtrl::GetGridPen(CPen*) {}
CFont* CZetDrawTabCtrl::GetTextFont() { return nullptr; }
CImageList* CZetDrawTabCtrl::GetImages() { return nullptr; }

void CZetDrawTabCtrl::OnPaint() {
  if (!(GetStyle() & TCS_OWNERDRAWFIXED)) {
    Default();
    return;
  }
  CPaintDC dc(this);
  PaintTo(&dc);
}

void CZetDrawTabCtrl::PaintTo(CDC* pTarget) {
  CMemDC dc(pTarget);
  dc.SetBkMode(TRANSPARENT);
  CRect client;
  GetClientRect(&client);

  CBrush page(*GetPageBkColor());
  CBrush* oldBrush = dc.SelectObject(&page);
  dc.Rectangle(&client);
  // The brush is taken out of the DC before it goes out of scope, since a selected GDI object
  // cannot be deleted.
  dc.SelectObject(oldBrush);

  CPen grid;
  GetGridPen(&grid);
  // A pen without a handle is not selected; oldPen then stays null and the DC keeps its default
  // pen.
  CPen* oldPen = grid.m_hObject ? dc.SelectObject(&grid) : nullptr;
  dc.MoveTo(client.left, client.top);
  dc.LineTo(client.right, client.top);

  CFont* font = GetTextFont();
  if (!font) font = CFont::FromHandle((HFONT)SendMessage(WM_GETFONT));
  CFont* oldFont = font && font->m_hObject ? dc.SelectObject(font) : nullptr;

  const int count = GetItemCount();
  char text[128];
  // All items share one text buffer, so a fetched item has to be drawn before the next fetch
  // overwrites its label. Labels are cut at 127 characters.
  auto fetch = [&](int i, TCITEM& item, CRect& rect) {
    item = TCITEM{};
    item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
    item.dwStateMask = TCIS_BUTTONPRESSED | TCIS_HIGHLIGHTED;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    text[0] = 0;
    CTabCtrl::GetItem(i, &item);
    GetItemRect(i, &rect);
    // Stretches the tab up to the line along the top edge from which the tabs hang.
    rect.top = client.top;
  };
  int pressed = -1, firstHeight = 0;
  for (int i = 0; i < count; ++i) {
    TCITEM item;
    CRect rect;
    fetch(i, item, rect);
    if (i == 0) firstHeight = rect.Height();
    if (item.dwState & TCIS_BUTTONPRESSED) {
      // The native control marks the selected tab as pressed. It is skipped here and only its
      // index kept.
      if (pressed < 0) pressed = i;
      continue;
    }
    Draw(&dc, &item, rect);
  }
  // Last, so that the selected tab overlaps both neighbours.
  if (pressed >= 0) {
    TCITEM item;
    CRect rect;
    fetch(pressed, item, rect);
    Draw(&dc, &item, rect);
  }
  // The first tab's slanted left edge leaves the corner open unless it is the selected one.
  if (count > 0 && pressed != 0) {
    dc.MoveTo(client.left, client.top);
    // Multiplying first keeps the integer division exact enough: a height of 24 gives 14 pixels.
    dc.LineTo(client.left, client.top + firstHeight * 7 / 12);
  }

  if (oldFont) dc.SelectObject(oldFont);
  if (oldPen) dc.SelectObject(oldPen);
}

void CZetDrawTabCtrl::Draw(CDC* pDC, TCITEM* pItem, CRect& rect) {
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // The trapezoid is wide at the top and narrow below. A tab from 100 to 180 and 0 to 24 gets the
  // corners 93,1 then 105,23 then 175,23 then 187,1, so adjacent tabs overlap.
  const POINT shape[4] = {{L - 7, T + 1}, {L + 5, B - 1}, {R - 5, B - 1}, {R + 7, T + 1}};
  CRgn region;
  region.CreatePolygonRgn(shape, 4, ALTERNATE);
  const bool selected = (pItem->dwState & TCIS_BUTTONPRESSED) != 0;

  CBrush face(selected ? *GetActiveTextBkColor() : *GetTextBkColor());
  pDC->FillRgn(&region, &face);
  pDC->MoveTo(shape[0]);
  pDC->LineTo(shape[1]);
  pDC->LineTo(shape[2]);
  pDC->LineTo(shape[3]);
  if (selected) {
    // Over the line the tabs hang from, in the tab's own face: the tab joins the page.
    CPen grid;
    GetGridPen(&grid);
    LOGPEN lp{PS_SOLID, {1, 0}, 0};
    // The joint takes over the grid pen's style and width so that it covers the line fully;
    // without a grid pen the solid one pixel default above stays.
    if (grid.m_hObject) grid.GetLogPen(&lp);
    lp.lopnColor = *GetActiveTextBkColor();
    CPen joint;
    joint.CreatePenIndirect(&lp);
    CPen* old = pDC->SelectObject(&joint);
    pDC->MoveTo(L - 7, T);
    pDC->LineTo(R + 7, T);
    pDC->SelectObject(old);
    pDC->SetTextColor(*GetActiveTextFgColor());
  } else {
    pDC->MoveTo(L - 7, T);
    pDC->LineTo(R + 7, T);
    pDC->SetTextColor(*GetTextFgColor());
  }

  CRect area = rect;
  // Centres by the height of one letter: 24 pixels of tab and 14 of text move the top down by 5.
  area.top += (rect.Height() - pDC->GetTextExtent("A", 1).cy) / 2;
  CImageList* images = GetImages();
  if (images && images->m_hImageList && pItem->iImage >= 0 && pItem->iImage < images->GetImageCount()) {
    images->Draw(pDC, pItem->iImage, CPoint(L + 6, area.top), ILD_TRANSPARENT);
    area.left += 16;
  }
  CString label(pItem->pszText ? pItem->pszText : "");
  // Centres the label in what the icon left over. From 100 to 180 with 40 pixels of text it starts
  // at 122; with an icon the area begins at 116 and the text at 130.
  area.left += (area.Width() - pDC->GetTextExtent(label).cx) / 2 + 2;
  pDC->DrawText(label, &area, DT_VCENTER);
}
