// CKqIERelationStrSetDlg: the browser page's association strings, each a name and an
// address template in which "%s" stands for the page's code, kept in the profile's
// "浏览器关联打开". Add writes (replacing a name's template), delete removes; OK hands the
// shown pair back to the caller.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

struct IERelationString {
  CString name;
  CString text;
};

class CKqIERelationStrSetDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CKqIERelationStrSetDlg)

 public:
  enum { IDD = 10117 };
  static constexpr char kSection[] = "浏览器关联打开";

  explicit CKqIERelationStrSetDlg(CWnd* pParent = nullptr);

  CComboBox m_wndName;
  CEdit m_wndText;
  IERelationString* m_pRelation = nullptr;  // the caller's pair, may be null

  // The template stored for a name (empty without one).
  static CString StoredTemplate(const CString& name);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAdd();
  afx_msg void OnDelete();
  afx_msg void OnNameChange();
  DECLARE_MESSAGE_MAP()
};
