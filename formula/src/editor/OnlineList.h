// COnlineList: the pop-up "请您选择" list under the source view's caret. It offers the
// functions whose names hold the word being typed (or, after a formula name and a dot, that
// formula's output lines); choosing one puts its name into the editor, in place of the
// typed word when the entry is a function or a formula.
#pragma once

#include <afxcmn.h>

class CCompileEditView;

class COnlineList : public CListCtrl {
 public:
  COnlineList() = default;

  // Made hidden as a pop-up owned through the view, at (0, 0), 200 x 170.
  BOOL CreateFor(CWnd* owner);
  // The replace range of the next choice, then the entries for word (see the source); the
  // number of entries.
  int Fill(const CString& word, BOOL filter, long start, long end);
  // Puts the chosen entry into the editor, hides the list and gives the editor the focus.
  void Choose();

  long m_lStart = 0, m_lEnd = 0;  // the character range a choice replaces

 protected:
  CCompileEditView* GetEditor() const;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()
};
