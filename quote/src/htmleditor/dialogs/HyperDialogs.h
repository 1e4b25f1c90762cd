// The HTML editor bar's property dialogs: a table's size and attributes, a horizontal
// line's look, a paragraph's spacing, indents, line height and alignment. Every value is
// kept as typed; the bar's operations that open them convert and limit.
#pragma once

#include "ZetBaseDialog.h"

// "#" and six digits: each character of the first six (after every "#" went) that is
// no hexadecimal digit a 0, padded with 0s; empty when none was a digit.
CString NormalizeHtmlColor(CString text);

class CHyperTableProperties : public CZetBaseDialog {
  DECLARE_DYNCREATE(CHyperTableProperties)

 public:
  enum { IDD = 30871 };
  explicit CHyperTableProperties(CWnd* pParent = nullptr);

  CString m_strBorderWidth;
  CString m_strBorderColor;
  CString m_strBgColor;
  CString m_strCellPadding;
  CString m_strCellSpacing;
  CString m_strWidth;
  CString m_strHeight;
  // 0 all, 1 rows, 2 cols, 3 none; -1 writes no rules.
  int m_nRules = -1;
  BOOL m_bSizeEditable = FALSE;
  CComboBox m_RulesBox;
  CString m_strRows = "4";
  CString m_strColumns = "4";

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};

class CHyperHrProperties : public CZetBaseDialog {
  DECLARE_DYNCREATE(CHyperHrProperties)

 public:
  enum { IDD = 30870 };
  explicit CHyperHrProperties(CWnd* pParent = nullptr);

  CString m_strWidth;
  CString m_strColor;
  CString m_strSize;
  // 0 shaded, 1 without shading.
  int m_nShading = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};

class CHyperParagraphProp : public CZetBaseDialog {
  DECLARE_DYNAMIC(CHyperParagraphProp)

 public:
  enum { IDD = 10278 };
  explicit CHyperParagraphProp(CWnd* pParent = nullptr);

  CString m_strSpaceBefore;
  CString m_strSpaceAfter;
  CString m_strLeftIndent;
  CString m_strRightIndent;
  // 0 none, 1 left, 2 right, 3 center, 4 justify.
  int m_nAlign = -1;
  CString m_strFirstIndent;
  CString m_strLetterSpacing;
  CString m_strLineHeight;
  int m_nLinePreset = -1;
  CEdit m_LineHeightEdit;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPresetChange();
  afx_msg void OnPresetDropDown();
  afx_msg void OnPresetCloseUp();
  DECLARE_MESSAGE_MAP()
  void ShowLineHeight();
};
