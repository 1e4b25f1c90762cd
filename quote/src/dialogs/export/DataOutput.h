// The export file dialog: the caller names the kinds it can write (1 text, 2 spreadsheet,
// 4 picture), the dialog offers a tab for each, proposes a name in the program folder and
// checks the extension. It writes nothing; after OK the caller writes m_strFileName as the
// kind of the current tab.
#pragma once

#include "ZetBaseDialog.h"
#include "ZetTabCtrl.h"

class CDataOutput : public CZetBaseDialog {
 public:
  CDataOutput(CWnd* pParent, int nKindMask);

  CString m_strFileName;
  int m_nCurTab = 0;

  // The default name of a tab of the extension (".txt" ...): the program folder, "Kq", it.
  static CString DefaultName(const CString& extension);
  // Whether OK takes the name (no dot handled by the caller): the extension is one of the
  // three, and the name is not on a drive.
  static bool IsAcceptedName(const CString& name);
  // A relative name gets the program folder in front; a name from the root stays.
  static CString FullName(const CString& name);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

 private:
  bool CurrentExtension(CString& extension, int line);
  CZetTabCtrl m_tabs;
  CStringArray m_ayExtensions;
  int m_nKindMask = 0;
};

// The modal run for the views' exports: IDOK with the chosen path and the tab's kind
// (0 text, 1 spreadsheet, 2 picture), counted among the kinds of the mask.
int RunDataOutputDialog(CWnd* owner, int kindMask, CString& path, int& outKind);
