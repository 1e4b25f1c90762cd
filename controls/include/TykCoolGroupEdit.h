// CTykCoolGroupEdit: the in-place edit that renames a folder (kind 3) or an item (kind 2)
// of the outlook bar. Enter ends it, Esc ends it cancelled; losing the focus closes it and,
// unless cancelled and when the text is not empty, sends WM_USER + 1 (wParam the kind,
// lParam the edit) to the bar. It deletes itself after its window is gone.
#pragma once

#include <afxwin.h>

class CTykCoolGroupEdit : public CEdit {
 public:
  CTykCoolGroupEdit() = default;

  BOOL bEscapeKey = FALSE;
  CString text;
  int iIndex = -1;
  int msgSend = 3;        // 3 folder name, 2 item name
  BYTE bNoDown = 0;       // grows sideways while typing

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override { delete this; }
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnTextChange();
  DECLARE_MESSAGE_MAP()
};
