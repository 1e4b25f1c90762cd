// CComboBoxEx: the MFC wrapper of the extended combo box; the combo box members reach the
// combo inside it.
#pragma once

#include "afx/cmn/combo_box.h"
#include "afx/cmn/edit.h"
#include "afx/imagelist.h"
#include "win/commctrl_comboex.h"

// Creates the extended combo control and turns method calls into its CBEM_ messages. The list
// items, images and extended styles belong to the outer window, while the real combo box and its
// edit box are child windows that the control hands out by handle, for callers that need them
// directly.
class CComboBoxEx : public CComboBox {
 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override {
    return CWnd::Create(WC_COMBOBOXEXA, nullptr, dwStyle, rect, pParentWnd, nID);
  }
  int InsertItem(const COMBOBOXEXITEM* pCBItem) { return (int)SendMessage(CBEM_INSERTITEM, 0, (LPARAM)pCBItem); }
  int DeleteItem(int iIndex) { return (int)SendMessage(CBEM_DELETEITEM, (WPARAM)iIndex); }
  BOOL GetItem(COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_GETITEM, 0, (LPARAM)pCBItem); }
  BOOL SetItem(const COMBOBOXEXITEM* pCBItem) { return (BOOL)SendMessage(CBEM_SETITEM, 0, (LPARAM)pCBItem); }
  // Hands back the list that was set before; a null argument detaches the current one.
  CImageList* SetImageList(CImageList* pImageList) {
    return CImageList::FromHandle(
        (HIMAGELIST)SendMessage(CBEM_SETIMAGELIST, 0, (LPARAM)(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  CImageList* GetImageList() const { return CImageList::FromHandle((HIMAGELIST)SendMessage(CBEM_GETIMAGELIST)); }
  CComboBox* GetComboBoxCtrl() { return (CComboBox*)CWnd::FromHandle((HWND)SendMessage(CBEM_GETCOMBOCONTROL)); }
  // A drop-down-list style combo has no edit box, so the handle looked up here is then null.
  CEdit* GetEditCtrl() { return (CEdit*)CWnd::FromHandle((HWND)SendMessage(CBEM_GETEDITCONTROL)); }
  BOOL HasEditChanged() { return (BOOL)SendMessage(CBEM_HASEDITCHANGED); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(CBEM_GETEXTENDEDSTYLE); }
  // dwExMask picks which style bits may change; a zero mask applies dwExStyles as a whole.
  DWORD SetExtendedStyle(DWORD dwExMask, DWORD dwExStyles) {
    return (DWORD)SendMessage(CBEM_SETEXTENDEDSTYLE, (WPARAM)dwExMask, (LPARAM)dwExStyles);
  }
};
