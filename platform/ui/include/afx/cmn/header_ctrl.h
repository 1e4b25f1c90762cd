// CHeaderCtrl: the MFC wrapper of the control, whose members send its messages.
#pragma once

#include "afx/wnd.h"
#include "win/commctrl_api.h"

// Creates a header control and forwards item, layout and hit-test calls to it as HDM_ messages;
// the caller owns the structures and sets the mask of an HDITEM to say which fields count.
class CHeaderCtrl : public CWnd {
 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
  }
  int GetItemCount() const { return (int)SendMessage(HDM_GETITEMCOUNT); }
  int InsertItem(int nPos, HDITEM* phdi) { return (int)SendMessage(HDM_INSERTITEMA, (WPARAM)nPos, (LPARAM)phdi); }
  BOOL DeleteItem(int nPos) { return (BOOL)SendMessage(HDM_DELETEITEM, (WPARAM)nPos); }
  BOOL GetItem(int nPos, HDITEM* pHeaderItem) const { return (BOOL)SendMessage(HDM_GETITEMA, (WPARAM)nPos, (LPARAM)pHeaderItem); }
  BOOL SetItem(int nPos, HDITEM* pHeaderItem) { return (BOOL)SendMessage(HDM_SETITEMA, (WPARAM)nPos, (LPARAM)pHeaderItem); }
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const { return (BOOL)SendMessage(HDM_GETITEMRECT, (WPARAM)nIndex, (LPARAM)lpRect); }
  // Moves nothing itself: the control fills in the WINDOWPOS and shrinks the rectangle the
  // structure points to, and the caller then applies them.
  BOOL Layout(HDLAYOUT* pHeaderLayout) { return (BOOL)SendMessage(HDM_LAYOUT, 0, (LPARAM)pHeaderLayout); }
  int HitTest(LPHDHITTESTINFO pHitTestInfo) { return (int)SendMessage(HDM_HITTEST, 0, (LPARAM)pHitTestInfo); }
};
