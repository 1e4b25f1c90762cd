// "更改图标": exports the program's icon group, and makes a copy of the program, NewOrchi.exe
// in the program folder, whose main icon is the chosen icon file's.
#pragma once

#include "ZetBaseDialog.h"

class CDlgChangeIcon : public CZetBaseDialog {
 public:
  explicit CDlgChangeIcon(CWnd* pParent = nullptr);

  // The message of a result of CKqTools::ChangeMainIconFrome (the copy and the icon file
  // named where the result is about them).
  static CString ResultText(int nResult, const CString& copy, const CString& icon);
  // The export's file: a drive of its own is not ours to write to.
  static CString ExportPath();

  void OnBrowse();
  void OnExport();

  CString m_strIconFile;
  CString m_strProgram;  // the program file copied; the running one

 protected:
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};
