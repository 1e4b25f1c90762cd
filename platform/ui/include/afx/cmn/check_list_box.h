// CCheckListBox: an owner-drawn list box with a check box before each item. A click on the
// box or Space toggles the item's check and tells the parent with CLBN_CHKCHANGE.
// Kept out of the umbrella headers: include it where a check list is used.
#pragma once

#include <vector>

#include "afx/cmn/list_box.h"
#include "afx/msgmap.h"

#ifndef CLBN_CHKCHANGE
#define CLBN_CHKCHANGE 40
#endif

class CCheckListBox : public CListBox {
 public:
  CCheckListBox() = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void SetCheckStyle(UINT nStyle) { m_nStyle = nStyle; }
  UINT GetCheckStyle() const { return m_nStyle; }
  // 0 unchecked, 1 checked (2 indeterminate for three-state styles).
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex) const;
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  struct State {
    int check = 0;
    bool enabled = true;
  };
  State& At(int nIndex);
  void Toggle(int nIndex);
  int BoxSize() const;

  UINT m_nStyle = BS_CHECKBOX;
  std::vector<State> m_states;  // follows the items as they are added, inserted and deleted
};
