// CDlgHQAlarmParam ("修改绝对预警条件"): the two break prices of one watched stock.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

struct HqAlarmStockPriData;

// The number rule of the alarm's texts: empty, or digits and at most one '.', a '-' allowed
// first.
bool IsAlarmNumber(const CString& text);

class CDlgHQAlarmParam : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10066;
  enum : int { kStock = 10168, kUp = 10169, kDown = 10170 };

  CDlgHQAlarmParam(CWnd* parent, HqAlarmStockPriData* stock);

  BOOL OnInitDialog() override;
  void OnOK() override;

  double m_dUp = 0.0;
  double m_dDown = 0.0;
  HqAlarmStockPriData* m_pStock;
};
