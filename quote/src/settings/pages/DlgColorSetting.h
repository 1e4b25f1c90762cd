// The colour and font pages of the system settings: the settings list of every colour and
// display switch (mode 9) or every font (mode 2), and the named schemes of the page's file.
#pragma once

#include "settings/lists/KqListBox.h"
#include "settings/sheet/KqPropertyPageBase.h"

// The style word the chart settings start with; restore defaults puts it back.
extern int64_t g_dwDefaultStyle;

class CDlgColorSetting : public CKqPropertyPageBase {
 public:
  CDlgColorSetting(UINT nIDTemplate, CWnd* pParent, int nMode);

  void FillList(const CString& strName, BOOL bRefresh);
  void OnSelChangeScheme();
  void OnSaveScheme();
  void OnSaveSchemeAs();
  void OnDeleteScheme();
  void OnRestoreDefaults();

  CKqListBox m_wndList;
  int m_nMode = 9;
  CString m_strScheme;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnListColour(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListResultOne(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnListResultZero(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  int FileKind() const { return (m_nMode & 1) ? 1 : 2; }
  void RecordScheme(const CString& name);
  CComboBox* Schemes() { return (CComboBox*)GetDlgItem(1219); }
};

// Selects the item that begins with text (case ignored), searching from the second item
// round to the first; the index, or CB_ERR.
int SelectItemBeginning(CComboBox* pCombo, const CString& text);
