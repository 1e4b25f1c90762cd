// CToolBarCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"
#include "afx/imagelist.h"
#include "afx/cmn/tool_tip_ctrl.h"

// Builds and drives a toolbar whose buttons are addressed in two ways: by command ID for state
// changes and queries, by zero-based position for inserting, deleting and reading them.
// CommandToIndex leads from the first to the second. Setup has an order: the button structure size
// goes to the control before any button is added, and the bitmap size before any bitmap. Buttons
// refer to images and strings by index, so AddBitmap and AddStrings give back the index of the
// first new entry.
class CToolBarCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("ToolbarWindow32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  // The flag occupies the low word of LPARAM, and the high word stays zero. nID is the command ID,
  // not the position.
  BOOL EnableButton(int nID, BOOL bEnable = TRUE) { return (BOOL)SendMessage(TB_ENABLEBUTTON, (WPARAM)nID, MAKELPARAM(bEnable, 0)); }
  BOOL CheckButton(int nID, BOOL bCheck = TRUE) { return (BOOL)SendMessage(TB_CHECKBUTTON, (WPARAM)nID, MAKELPARAM(bCheck, 0)); }
  BOOL PressButton(int nID, BOOL bPress = TRUE) { return (BOOL)SendMessage(TB_PRESSBUTTON, (WPARAM)nID, MAKELPARAM(bPress, 0)); }
  BOOL HideButton(int nID, BOOL bHide = TRUE) { return (BOOL)SendMessage(TB_HIDEBUTTON, (WPARAM)nID, MAKELPARAM(bHide, 0)); }
  BOOL Indeterminate(int nID, BOOL b = TRUE) { return (BOOL)SendMessage(TB_INDETERMINATE, (WPARAM)nID, MAKELPARAM(b, 0)); }
  BOOL IsButtonEnabled(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONENABLED, (WPARAM)nID); }
  BOOL IsButtonChecked(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONCHECKED, (WPARAM)nID); }
  BOOL IsButtonPressed(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONPRESSED, (WPARAM)nID); }
  BOOL IsButtonHidden(int nID) const { return (BOOL)SendMessage(TB_ISBUTTONHIDDEN, (WPARAM)nID); }
  // Replaces the whole state rather than adding to it: passing TBSTATE_CHECKED alone also disables
  // the button, since TBSTATE_ENABLED is then absent.
  BOOL SetState(int nID, UINT nState) { return (BOOL)SendMessage(TB_SETSTATE, (WPARAM)nID, MAKELPARAM(nState, 0)); }
  int GetState(int nID) const { return (int)SendMessage(TB_GETSTATE, (WPARAM)nID); }
  int AddBitmap(int nNumButtons, UINT nBitmapID) {
    // With a module handle, the second field is a bitmap resource ID in that module.
    TBADDBITMAP ab{AfxGetInstanceHandle(), nBitmapID};
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&ab);
  }
  int AddBitmap(int nNumButtons, CBitmap* pBitmap) {
    // A null instance tells the control that the second field is a bitmap handle instead of a
    // resource ID.
    TBADDBITMAP ab{nullptr, (UINT_PTR)(HBITMAP)pBitmap->GetSafeHandle()};
    return (int)SendMessage(TB_ADDBITMAP, (WPARAM)nNumButtons, (LPARAM)&ab);
  }
  BOOL AddButtons(int nNumButtons, LPTBBUTTON lpButtons) { return (BOOL)SendMessage(TB_ADDBUTTONSA, (WPARAM)nNumButtons, (LPARAM)lpButtons); }
  BOOL InsertButton(int nIndex, LPTBBUTTON lpButton) { return (BOOL)SendMessage(TB_INSERTBUTTONA, (WPARAM)nIndex, (LPARAM)lpButton); }
  BOOL DeleteButton(int nIndex) { return (BOOL)SendMessage(TB_DELETEBUTTON, (WPARAM)nIndex); }
  BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const { return (BOOL)SendMessage(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)lpButton); }
  int GetButtonCount() const { return (int)SendMessage(TB_BUTTONCOUNT); }
  // An unknown ID gives -1 from the control, which reads as 0xFFFFFFFF in the UINT result.
  UINT CommandToIndex(UINT nID) const { return (UINT)SendMessage(TB_COMMANDTOINDEX, nID); }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
  BOOL GetRect(int nID, LPRECT lpRect) const { return (BOOL)SendMessage(TB_GETRECT, (WPARAM)nID, (LPARAM)lpRect); }
  void SetButtonStructSize(int nSize) { SendMessage(TB_BUTTONSTRUCTSIZE, (WPARAM)nSize); }
  BOOL SetButtonSize(CSize size) { return (BOOL)SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  BOOL SetBitmapSize(CSize size) { return (BOOL)SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy)); }
  void AutoSize() { SendMessage(TB_AUTOSIZE); }
  // Zero or more is the index of the button hit; a negative result means the point is on a
  // separator or on no button.
  int HitTest(LPPOINT ppt) const { return (int)SendMessage(TB_HITTEST, 0, (LPARAM)ppt); }
  // Changes which window receives the toolbar's notifications; the window hierarchy stays as it
  // was.
  void SetOwner(CWnd* pWnd) { SendMessage(TB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd()); }
  void SetToolTips(CToolTipCtrl* pTip) { SendMessage(TB_SETTOOLTIPS, (WPARAM)pTip->GetSafeHwnd()); }
  BOOL SetIndent(int iIndent) { return (BOOL)SendMessage(TB_SETINDENT, (WPARAM)iIndent); }
  // Replaces the full set of extended styles and returns the old one; to add a style, OR it with
  // GetExtendedStyle().
  DWORD SetExtendedStyle(DWORD dwExStyle) { return (DWORD)SendMessage(TB_SETEXTENDEDSTYLE, 0, (LPARAM)dwExStyle); }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(TB_GETEXTENDEDSTYLE); }
  BOOL SetCmdID(int nIndex, UINT nID) { return (BOOL)SendMessage(TB_SETCMDID, (WPARAM)nIndex, nID); }
  // Takes several strings in a row, each ended by a NUL, with one more NUL after the last.
  int AddStrings(LPCTSTR lpszStrings) { return (int)SendMessage(TB_ADDSTRINGA, 0, (LPARAM)lpszStrings); }
  void SaveState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    TBSAVEPARAMSA p{hKeyRoot, lpszSubKey, lpszValueName};
    // TRUE saves the layout under the registry key and value name; RestoreState sends the same
    // structure with FALSE.
    SendMessage(TB_SAVERESTOREA, TRUE, (LPARAM)&p);
  }
  void RestoreState(HKEY hKeyRoot, LPCTSTR lpszSubKey, LPCTSTR lpszValueName) {
    TBSAVEPARAMSA p{hKeyRoot, lpszSubKey, lpszValueName};
    SendMessage(TB_SAVERESTOREA, FALSE, (LPARAM)&p);
  }
  void Customize() { SendMessage(TB_CUSTOMIZE); }
  // The previous list is not handed back: the bar keeps only handles.
  void SetHotImageList(CImageList* pImageList) {
    SendMessage(TB_SETHOTIMAGELIST, 0, (LPARAM)(pImageList ? pImageList->m_hImageList : nullptr));
  }
  CImageList* SetImageList(CImageList* pImageList) {
    return CImageList::FromHandle(
        (HIMAGELIST)SendMessage(TB_SETIMAGELIST, 0, (LPARAM)(pImageList ? pImageList->m_hImageList : nullptr)));
  }
};
