/*
 * Turns key-downs into the text of a shortcut, modifiers first and the key's name after a colon,
 * and puts back the saved text when no key was named.
 */
#include "settings/keys/KeyEdit.h"

BOOL KeyCodeToName(UINT nKeyCode, CString& strName) {
  if ((nKeyCode >= '0' && nKeyCode <= '9') || (nKeyCode >= 'A' && nKeyCode <= 'Z')) {
    strName.Format("%c", (char)nKeyCode);
  } else if (nKeyCode >= VK_NUMPAD0 && nKeyCode <= VK_NUMPAD9) {
    strName.Format("NUM%d", (int)(nKeyCode - VK_NUMPAD0));
  } else if (nKeyCode >= VK_F1 && nKeyCode <= VK_F12) {
    // 0x6F is one below VK_F1 (0x70), so VK_F12 (0x7B) gives 12.
    strName.Format("F%d", (int)(nKeyCode - 0x6F));
  } else {
    return FALSE;
  }
  return TRUE;
}

void CKeyEdit::SetKeyText(const CString& text) {
  m_strSaved = text;
  SetWindowText(text);
}

BOOL CKeyEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYUP) {
    // Letting go of Ctrl alone restores the old text; after Ctrl and K, m_nKey is still K and the
    // new text stays.
    if (m_nKey == 0) SetWindowText(m_strSaved);
    return CEdit::PreTranslateMessage(pMsg);
  }
  if (pMsg->message != WM_KEYDOWN) return CEdit::PreTranslateMessage(pMsg);
  CString modifiers;
  const auto add = [&](int vk, const char* word) {
    if (!(::GetKeyState(vk) & 0x8000)) return;
    if (!modifiers.IsEmpty()) modifiers += "+";
    modifiers += word;
  };
  add(VK_CONTROL, "Ctrl");
  add(VK_SHIFT, "Shift");
  add(VK_MENU, "Alt");
  CString name;
  if (KeyCodeToName((UINT)pMsg->wParam, name)) {
    m_nKey = (BYTE)pMsg->wParam;
    SetWindowText(modifiers.IsEmpty() ? name : modifiers + ":" + name);
  } else {
    m_nKey = 0;
    SetWindowText(modifiers);
  }
  return TRUE;
}
