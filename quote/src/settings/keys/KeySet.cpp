/*
 * Edits one key record in place: DoDataExchange copies it to the controls and back, and
 * PreTranslateMessage writes pressed combinations into the hot-key edit as text.
 */
#include "settings/keys/KeySet.h"

#include <KeyManager.h>

#include "settings/keys/keys_res.h"

CKeySet::CKeySet(CWnd* pParent) : CZetBaseDialog(IDD_KEY_SET, pParent) {}

void CKeySet::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_KEY_SET_NAME, m_strName);
  // The record must be read before DDX_Text fills the controls, and on the way back written after
  // DDX_Text has fetched their text.
  if (!pDX->m_bSaveAndValidate && m_pInfo) {
    m_strHotKey = m_pInfo->m_key.GetStringByKeys();
    m_strSprite = m_pInfo->m_strShortcut;
  }
  DDX_Text(pDX, IDC_KEY_SET_HOTKEY, m_strHotKey);
  DDX_Text(pDX, IDC_KEY_SET_SPRITE, m_strSprite);
  if (pDX->m_bSaveAndValidate && m_pInfo) {
    m_pInfo->m_key.StrToKey(m_strHotKey);
    m_pInfo->m_strShortcut = m_strSprite;
  }
}

void CKeySet::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

BOOL CKeySet::PreTranslateMessage(MSG* pMsg) {
  CWnd* hotKey = GetDlgItem(IDC_KEY_SET_HOTKEY);
  if (pMsg->message >= 0x100 && pMsg->message <= 0x109 && hotKey && ::GetFocus() == hotKey->m_hWnd) {
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
    // Alt alone starts no capture; it is only added to Ctrl or Shift, as in "Ctrl+Alt+F5".
    if (ctrl || shift) {
      const CString name = KeyInfo::GetStringByKey((UINT)pMsg->wParam);
      if (!name.IsEmpty()) {
        CString text = CString(ctrl ? "Ctrl+" : "") + (shift ? "Shift+" : "") + (alt ? "Alt+" : "") + name;
        hotKey->SetWindowText(text);
        return FALSE;
      }
    }
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}
