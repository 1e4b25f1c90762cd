// CDlgAddProjectToBlock (7011 "增加项目"): one column of the block statistics — its name,
// display format, statistics method and formula, chosen in the formula browser (选择指标)
// or written in the formula editor (新建指标).
#pragma once

#include <ZetBaseDialog.h>

namespace formulary::blocks {

class CDlgAddProjectToBlock : public CZetBaseDialog {
 public:
  CDlgAddProjectToBlock(CWnd* parent, int format, int method, const CString& title, const CString& formula,
                        const CString& caption);

  int m_nFormat;
  int m_nMethod;
  CString m_strTitle;
  CString m_strFormula;
  CString m_strCaption;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnChooseFormula();
  afx_msg void OnNewFormula();
  afx_msg void OnNameChange();
  afx_msg void OnListChange();
  afx_msg void OnCancelButton();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableOkWhenNamed();
  CWnd* m_pManager;
};

}  // namespace formulary::blocks
