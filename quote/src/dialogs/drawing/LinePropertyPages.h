// The pages of a drawn line's "属性" sheet: CLineStylePage edits the pen (width, colour,
// pen style) with the open sides and a text; CLineStatPage up to twelve ratios of a level
// tool.
#pragma once

#include <afxwin.h>

#include "ZetPropertyPage.h"
#include "controls/LineStyleComboBox.h"

class CLineStylePage : public CZetPropertyPage {
 public:
  static constexpr UINT kTemplate = 203;
  // The colours offered, in their order, with their names.
  struct NamedColour {
    const char* name;
    COLORREF colour;
  };
  static const NamedColour kColours[16];

  CLineStylePage();

  BOOL OnInitDialog() override;
  // The controls into the members; FALSE when a list has no selection.
  BOOL OnApply() override;
  void OnOK() override;

  // The pen as a logical pen record: style, width (x, y reserved), colour.
  UINT m_nPenStyle = PS_SOLID;
  UINT m_nPenWidth = 1;
  UINT m_nPenReserved = 0;
  COLORREF m_lPenColour = RGB(255, 0, 0);
  BOOL m_bLeftOpen = FALSE;
  BOOL m_bRightOpen = FALSE;
  BOOL m_bAllowOpen = TRUE;
  BOOL m_bAllowText = FALSE;
  CString m_strText;

  CLineStyleComboBox m_cbWidth;
  CLineStyleComboBox m_cbColour;
  CLineStyleComboBox m_cbStyle;

  void SetPen(const LOGPEN& pen);
  LOGPEN GetPen() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnLeft();
  afx_msg void OnRight();
  DECLARE_MESSAGE_MAP()
};

class CLineStatPage : public CZetPropertyPage {
 public:
  static constexpr UINT kTemplate = 205;
  static constexpr int kRatios = 12;

  CLineStatPage();

  BOOL OnInitDialog() override;
  BOOL OnApply() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  double m_dRatios[kRatios] = {};

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
