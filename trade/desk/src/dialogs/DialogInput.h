// One hidden text asked for, the prompt as the caption (the fund password of signing).
#pragma once

#include "controls/InputControls.h"
#include "toolkit/XTPResize.h"

class CDialogInput : public CXTPResizeDialog {
 public:
  explicit CDialogInput(CWnd* pParent = nullptr, LPCSTR prompt = "请输入资金密码");
  BOOL OnInitDialog() override;
  CString m_strText;

 protected:
  void OnOK() override;

 private:
  CString m_strPrompt;
  CKrSearchEdit m_edit;  // never searches here
};
