// CTabCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"
#include "afx/imagelist.h"

// Wraps the strip of tabs, not the pages: the owner places and shows the page windows itself,
// using AdjustRect for the room they get. The text overloads of InsertItem fill a TCITEM and pass
// it to the struct overload, which sends the message. Items are addressed by zero-based index,
// which shifts when an earlier tab is inserted or deleted.
class CTabCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  LONG InsertItem(int nItem, TCITEM* pTabCtrlItem) { return (LONG)SendMessage(TCM_INSERTITEMA, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
  LONG InsertItem(int nItem, LPCTSTR lpszItem) {
    TCITEM it{};
    it.mask = TCIF_TEXT;
    it.pszText = (LPSTR)lpszItem;
    return InsertItem(nItem, &it);
  }
  LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    TCITEM it{};
    // The mask names the fields the control reads; without TCIF_IMAGE the index set below would be
    // ignored.
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.pszText = (LPSTR)lpszItem;
    it.iImage = nImage;
    return InsertItem(nItem, &it);
  }
  BOOL DeleteItem(int nItem) { return (BOOL)SendMessage(TCM_DELETEITEM, (WPARAM)nItem); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(TCM_DELETEALLITEMS); }
  BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const { return (BOOL)SendMessage(TCM_GETITEMA, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
  BOOL SetItem(int nItem, TCITEM* pTabCtrlItem) { return (BOOL)SendMessage(TCM_SETITEMA, (WPARAM)nItem, (LPARAM)pTabCtrlItem); }
  int GetItemCount() const { return (int)SendMessage(TCM_GETITEMCOUNT); }
  int GetCurSel() const { return (int)SendMessage(TCM_GETCURSEL); }
  // Returns the previous index, or -1 if there was none. The control sends no TCN_SELCHANGE for
  // this call, so the caller must switch the page itself.
  int SetCurSel(int nItem) { return (int)SendMessage(TCM_SETCURSEL, (WPARAM)nItem); }
  int GetCurFocus() const { return (int)SendMessage(TCM_GETCURFOCUS); }
  void SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, (WPARAM)nItem); }
  BOOL GetItemRect(int nItem, LPRECT lpRect) const { return (BOOL)SendMessage(TCM_GETITEMRECT, (WPARAM)nItem, (LPARAM)lpRect); }
  int HitTest(TCHITTESTINFO* pHitTestInfo) const { return (int)SendMessage(TCM_HITTEST, 0, (LPARAM)pHitTestInfo); }
  // TRUE turns a display area into the window rectangle needed around it, FALSE a window rectangle
  // into the display area left inside; lpRect is changed in place.
  void AdjustRect(BOOL bLarger, LPRECT lpRect) { SendMessage(TCM_ADJUSTRECT, bLarger, (LPARAM)lpRect); }
  CSize SetItemSize(CSize size) {
    LRESULT r = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
    return CSize(LOWORD(r), HIWORD(r));
  }
  int GetRowCount() const { return (int)SendMessage(TCM_GETROWCOUNT); }
  // The width before; -1 the default.
  int SetMinTabWidth(int cx) { return (int)SendMessage(TCM_SETMINTABWIDTH, 0, (LPARAM)cx); }
  void SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
  BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE) {
    return (BOOL)SendMessage(TCM_HIGHLIGHTITEM, (WPARAM)idItem, MAKELPARAM(fHighlight, 0));
  }
  // A null list detaches the current one. The result wraps the previous handle, which the tab
  // control does not destroy.
  CImageList* SetImageList(CImageList* pImageList) {
    return CImageList::FromHandle(
        (HIMAGELIST)SendMessage(TCM_SETIMAGELIST, 0, (LPARAM)(pImageList ? pImageList->m_hImageList : nullptr)));
  }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
};
