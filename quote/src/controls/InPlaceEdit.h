// The one-line editor a quote grid puts over a cell: it starts from the cell's text and the
// key that opened it, grows to the right while typing, and on its end tells the grid the
// text and the key that ended it (WM_NOTIFY, code -106) before it deletes itself.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CInPlaceEdit : public CEdit {
 public:
  // Creates the editor at once; the object deletes itself when its window is gone, so the
  // creator only allocates it. A window that cannot be made leaves the object inert.
  CInPlaceEdit(CWnd* pParent, const CRect& rect, DWORD dwStyle, UINT nID, int nRow, int nCol,
               const CString& strInitial, UINT nFirstChar);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  int m_nCellRow;
  int m_nCellCol;
  CString m_strInitial;
  UINT m_nEndKey = 0;
  BOOL m_bArrowsEnd;

 protected:
  ~CInPlaceEdit() override = default;
  void PostNcDestroy() override;

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  void EndWith(UINT nKey);
  void GrowToText();
};
