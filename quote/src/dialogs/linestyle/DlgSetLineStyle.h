// CDlgSetLineStyle: the pen style and width of one colour of the chart settings.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "controls/LineStyleComboBox.h"

struct ColorProperty;

class CDlgSetLineStyle : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10098;

  // colour may be null: the dialog then edits nothing.
  CDlgSetLineStyle(ColorProperty* colour, CWnd* parent);

  BOOL OnInitDialog() override;
  // A list without a selection leaves its field as it was.
  void OnOK() override;

  CLineStyleComboBox m_cbStyle;
  CLineStyleComboBox m_cbWidth;
  ColorProperty* m_pColour;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
