// CZetToolBarBase: a tool bar whose buttons are one bitmap strip and one list of command
// ids. A derived class fills the list (GetArray) and creates the bar with the strip; the bar
// then has one button per command, tips from the commands' strings, customisation kept in
// the registry store, and sends a button's command to the main window as it goes down.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

class CZetToolBarBase : public CToolBarCtrl {
  DECLARE_DYNAMIC(CZetToolBarBase)

 public:
  CZetToolBarBase();
  ~CZetToolBarBase() override;

  CDWordArray& GetArray() { return m_ayCommand; }

  virtual afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // Tip requests, for a derived class's notification map (ON_NOTIFY_RANGE over the
  // commands).
  virtual void OnNeedTextW(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  virtual void OnNeedTextA(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
  using CToolBarCtrl::Create;
  // The result is the window's creation; the buttons follow from InitBar.
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, UINT nBitmapID, CSize sizeBitmap,
                      CSize sizeButton);
  // May run again: the strip and the records are replaced, buttons already on the bar stay.
  virtual BOOL InitBar(UINT nBitmapID, CSize sizeBitmap, CSize sizeButton);
  // Called after each button with a separator record an override may add; none here.
  virtual BOOL IsInsertSepButton(int nBitmapID, int nIndex, TBBUTTON* pSep);
  // The command of the first button under pt, 0xFFFFFFFF when none.
  virtual UINT IsCommand(CPoint pt);
  // WM_COMMAND to the thread's main window; 0 without one.
  virtual LRESULT CommMsg(WPARAM wParam, LPARAM lParam);
  virtual void Delete();
  virtual afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  virtual afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  virtual afx_msg void OnRButtonUp(UINT nFlags, CPoint point);

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The command's string up to its first line break, at most 79 bytes of it.
  CString NeedText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

  // The customisation notifications.
  BOOL GetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL BeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL EndDrag(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL BeginAdjust(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL EndAdjust(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL Reset(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL QueryInsert(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL QueryDelete(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL ToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
  BOOL CustomizeHelp(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 protected:
  CDWordArray m_ayCommand;
  CBitmap m_bitmap;
  TBBUTTON* m_pButtons = nullptr;
  int m_nButtons = 0;
};
