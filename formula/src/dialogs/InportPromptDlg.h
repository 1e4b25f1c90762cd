// CInportPromptDlg: what to do with a formula whose name the store already holds —
// overwrite, import under a new name (the default) or go back.
#pragma once

#include <ZetBaseDialog.h>

class CInportPromptDlg : public CZetBaseDialog {
 public:
  // flags: the import flags word the choice is written into (bits 1, 2, 4).
  CInportPromptDlg(CWnd* parent, WORD* flags);
  int m_nChoice = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  WORD* m_pFlags;
};
