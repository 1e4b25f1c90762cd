// "定义键盘": one key function's hot key and keyboard sprite text. While the hot-key edit has
// the focus, a key pressed with Ctrl or Shift writes its combination there ("Shift+F5").
#pragma once

#include "ZetBaseDialog.h"

class KeyPageInfo;

class CKeySet : public CZetBaseDialog {
 public:
  explicit CKeySet(CWnd* pParent = nullptr);

  CString m_strName;
  CString m_strHotKey;
  CString m_strSprite;
  KeyPageInfo* m_pInfo = nullptr;  // the record edited, the key manager's

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
};
