// CDlgTableColSetting ("设置列格式"): one column's heading, width, alignments, type,
// decoration, colour and sort option, read from its catalogue record and written back to
// it and to ColProperty.cfg; with "选中以上全部字段" every listed column at once.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "controls/LineStyleComboBox.h"
#include "settings/lists/KqDragListBox.h"

class jwTableColume;

class CDlgTableColSetting : public CZetBaseDialog, public IKqDragListOwner {
 public:
  static constexpr UINT kTemplate = 10003;
  enum : int {
    kAbsolute = 10035, kType = 10031, kColour = 10032, kSource = 10007, kList = 10004, kHeading = 10018,
    kWidth = 10020, kBestWidth = 10029, kBestFit = 10030, kFieldLeft = 10022, kTextLeft = 10025, kFixed = 10028,
    kSameColour = 10033, kAttribute = 10034, kAllColumns = 10131, kNewColumn = 10005, kDeleteColumn = 10006,
  };

  explicit CDlgTableColSetting(CWnd* pParent);

  CButton m_btnAbsolute;
  CComboBox m_comboType;
  CLineStyleComboBox m_comboColour;
  CComboBox m_comboSource;
  CKqDragListBox m_listColumns;
  CString m_strHeading;
  CString m_strWidth;
  int m_nBestWidth = -1;
  int m_nFieldAlign = -1;
  int m_nTextAlign = -1;
  BOOL m_bFixed = FALSE;
  BOOL m_bSameColour = FALSE;
  int m_nAttribute = -1;
  int m_nAbsolute = 0;
  // Set by the opener: the group to show and the column to select, or the table's columns.
  CString m_strGroup;
  CString m_strColumn;
  CArray<jwTableColume*, jwTableColume*>* m_pColumns = nullptr;
  BOOL m_bAllColumns = FALSE;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ShowColumnFormat(int nIndex = -1);
  // Writes the controls into the selected column's record, or every listed one.
  void ApplyFormat();

  void OnLeaveRow(CKqDragListBox*, int) override {}
  void MoveRow(CKqDragListBox*, int, const CString&) override {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // Controls to members and back, as data exchange does.
  void ReadControls();
  void WriteControls();
  void OnSourceChange();
  void OnListSelChange();
  void OnTypeChange();
  void OnHeadingChange();
  void OnAllColumns();
  bool m_bWriting = false;
};
