// CDlgGannSquareParam: the Gann square's parameters (start price, step, cells, level kind,
// arrangement, numbers shown) edited in the caller's record; OK writes each field as it
// passes its check and stays open on the first that does not.
#pragma once

#include <afxwin.h>

#include "DrawGannBase.h"
#include "ZetBaseDialog.h"

class CDlgGannSquareParam : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10144;
  enum : int {
    kStart = 10295,
    kStep = 10296,
    kCells = 10297,
    kCalc = 10042,
    kSort = 10043,
    kShowNum = 10131,
  };

  // The record stays the caller's; none edits nothing.
  CDlgGannSquareParam(CWnd* parent, GannSquareParam* param);

  BOOL OnInitDialog() override;
  void OnOK() override;

  GannSquareParam* m_pParam;
};
