// The key capture edit of the shortcut dialog: a read-only edit that shows the combination
// pressed in it in the shortcut sets' form ("Ctrl+Shift:K"), and the key names of that form.
#pragma once

#include <afxwin.h>

// "A", "7", "NUM3", "F12" for a letter, digit, keypad digit or function key; FALSE for any
// other key. ShortKeyMap's KeyNameToCode reads every name back to its code.
BOOL KeyCodeToName(UINT nKeyCode, CString& strName);

class CKeyEdit : public CEdit {
 public:
  // The text shown, and restored when a press of modifiers alone is let go.
  void SetKeyText(const CString& text);
  const CString& GetSavedText() const { return m_strSaved; }

  // Every key-down is taken here, so Enter, Escape and Tab never reach the dialog.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  CString m_strSaved;
  BYTE m_nKey = 0;  // 0 while the last key-down named no key
};
