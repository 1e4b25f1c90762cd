/*
 * Gives a list its small images and styles, reports double clicks to the parent, and can replace
 * the header's window procedure with one that opens a menu. The header object made for this
 * belongs to the list and must let go of the window before it is deleted.
 */
#include "dialogs/BaseListCtrl.h"

#include <GlobalData.h>

#include "blocks/HeaderCtrlEx.h"
#include "dialogs/dialogs_res.h"

namespace formulary {

BEGIN_MESSAGE_MAP(CBaseListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

int CBaseListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // A list attached to a control of a dialog template gets no WM_CREATE, so this setup runs only
  // for lists created in code.
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  InitListStyle();
  SetBkColor(globalData.m_ctrlColors[5].clrBk);
  return 0;
}

void CBaseListCtrl::InitListStyle() {
  if (GetImageList(LVSIL_SMALL) || m_images.GetSafeHandle()) return;
  if (!m_images.Create(IDB_LIST_IMAGES, 16, 0, RGB(0, 128, 128))) return;
  SetImageList(&m_images, LVSIL_SMALL);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
}

void CBaseListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
  // The selection mark is -1 when no row was marked, and then the parent is not told.
  const int row = GetSelectionMark();
  if (row >= 0)
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_USER + 101, 0, static_cast<LPARAM>(GetItemData(row)));
  CListCtrl::OnLButtonDblClk(flags, point);
}

CBaseListCtrl::~CBaseListCtrl() {
  // Deleting a CWnd that still holds a window would destroy that window, so the header is released
  // first.
  if (m_pHeader && m_pHeader->GetSafeHwnd()) m_pHeader->UnsubclassWindow();
  delete m_pHeader;
}

void CBaseListCtrl::SubclassHeader(int mode) {
  CHeaderCtrl* header = GetHeaderCtrl();
  if (!header || !header->GetSafeHwnd() || m_pHeader) return;
  const HWND h = header->GetSafeHwnd();
  m_pHeader = new blocks::CHeaderCtrlEx(mode);
  // The list's own header object lets the window go first, so it can be subclassed again.
  if (CWnd::FromHandlePermanent(h) == header) header->UnsubclassWindow();
  if (!m_pHeader->SubclassWindow(h)) {
    // On failure the pointer goes back to null, so the header works without the menu and a later
    // call may try again.
    delete m_pHeader;
    m_pHeader = nullptr;
  }
}

}  // namespace formulary
