// CDlgGannHexagon: the Gann hexagon's parameters (start price, coefficient, start date)
// edited in the caller's record; OK writes each field as it passes its check and stays
// open on the first that does not.
#pragma once

#include <afxwin.h>

#include "DrawGannBase.h"
#include "ZetBaseDialog.h"

class CDlgGannHexagon : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10146;
  enum : int { kDate = 10132, kStart = 10036, kCoef = 10042 };

  // The record stays the caller's; none edits nothing.
  CDlgGannHexagon(CWnd* parent, GannHexagonParam* param);

  BOOL OnInitDialog() override;
  void OnOK() override;

  GannHexagonParam* m_pParam;
};
