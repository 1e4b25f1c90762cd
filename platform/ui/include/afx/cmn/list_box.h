// CListBox: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Creates a standard list box and drives it with LB_ messages, the window itself holding the
// strings, item data and selection. Failures come back as the control's negative codes rather than
// exceptions. For owner-drawn lists, control runs the other way: reflected parent messages enter
// OnChildNotify, which calls the virtual a derived class overrides.
class CListBox : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
  int AddString(LPCTSTR s) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)s); }
  // Puts the string at nIndex even in a sorted list, while AddString lets a sorted list choose the
  // place; -1 appends.
  int InsertString(int nIndex, LPCTSTR s) { return (int)SendMessage(LB_INSERTSTRING, (WPARAM)nIndex, (LPARAM)s); }
  // Returns the number of items left. Later items move down by one, so delete several by index
  // from the highest.
  int DeleteString(UINT nIndex) { return (int)SendMessage(LB_DELETESTRING, nIndex); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
  int SetCurSel(int nSelect) { return (int)SendMessage(LB_SETCURSEL, (WPARAM)nSelect); }
  int GetSel(int nIndex) const { return (int)SendMessage(LB_GETSEL, (WPARAM)nIndex); }
  // Meant for multiple-selection lists; index -1 applies the change to the whole list.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return (int)SendMessage(LB_SETSEL, bSelect, nIndex); }
  int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
  int GetSelItems(int nMaxItems, LPINT rgIndex) const { return (int)SendMessage(LB_GETSELITEMS, (WPARAM)nMaxItems, (LPARAM)rgIndex); }
  int GetText(int nIndex, LPTSTR lpszBuffer) const { return (int)SendMessage(LB_GETTEXT, (WPARAM)nIndex, (LPARAM)lpszBuffer); }
  void GetText(int nIndex, CString& rString) const {
    int n = GetTextLen(nIndex);
    // A bad index gives LB_ERR, which is -1; it must be caught before it is used as a buffer size.
    if (n < 0) {
      rString.Empty();
      return;
    }
    GetText(nIndex, rString.GetBufferSetLength(n));
    // The length is already known, so the string is closed at n without searching for a
    // terminator.
    rString.ReleaseBuffer(n);
  }
  int GetTextLen(int nIndex) const { return (int)SendMessage(LB_GETTEXTLEN, (WPARAM)nIndex); }
  // Matches a prefix without regard to case, starting after nStartAfter and wrapping round; -1
  // searches from the top.
  int FindString(int nStartAfter, LPCTSTR s) const { return (int)SendMessage(LB_FINDSTRING, (WPARAM)nStartAfter, (LPARAM)s); }
  int FindStringExact(int nIndexStart, LPCTSTR s) const { return (int)SendMessage(LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, (LPARAM)s); }
  int SelectString(int nStartAfter, LPCTSTR s) { return (int)SendMessage(LB_SELECTSTRING, (WPARAM)nStartAfter, (LPARAM)s); }
  // A failed call yields LB_ERR, which looks the same as stored data of -1.
  DWORD_PTR GetItemData(int nIndex) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, (WPARAM)nIndex); }
  int SetItemData(int nIndex, DWORD_PTR dw) { return (int)SendMessage(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dw); }
  void* GetItemDataPtr(int nIndex) const { return (void*)GetItemData(nIndex); }
  int SetItemDataPtr(int nIndex, void* p) { return SetItemData(nIndex, (DWORD_PTR)p); }
  int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
  int SetTopIndex(int nIndex) { return (int)SendMessage(LB_SETTOPINDEX, (WPARAM)nIndex); }
  int GetItemRect(int nIndex, LPRECT lpRect) const { return (int)SendMessage(LB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
  int GetItemHeight(int nIndex) const { return (int)SendMessage(LB_GETITEMHEIGHT, (WPARAM)nIndex); }
  int SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)SendMessage(LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0)); }
  int GetCaretIndex() const { return (int)SendMessage(LB_GETCARETINDEX); }
  // With bScroll TRUE a partly visible item is enough; FALSE scrolls until it is fully visible.
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) { return (int)SendMessage(LB_SETCARETINDEX, (WPARAM)nIndex, bScroll); }
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    // The reply packs the nearest item in the low word and an outside-the-client-area flag in the
    // high word.
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
  }
  void SetHorizontalExtent(int cx) { SendMessage(LB_SETHORIZONTALEXTENT, (WPARAM)cx); }
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
  virtual void DeleteItem(LPDELETEITEMSTRUCT) {}

  // The owner-draw messages the parent reflects reach the four virtuals.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    switch (message) {
      case WM_DRAWITEM: DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
      case WM_MEASUREITEM: MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
      case WM_COMPAREITEM:
        // The result is the sort order (negative, zero or positive), so this case returns early
        // instead of reaching the shared TRUE below.
        if (pResult) *pResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
      case WM_DELETEITEM: DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); break;
      default: return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
};
