// CDlgMassSetting: the big-order class range of the panel's button ("大单级别设置"): two
// bounds in hundreds of lots; OK takes them into the caller's range only when they make a
// valid range (lower < upper, lower ≥ 4, upper ≤ 30000), else says why and stays.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

namespace kr::quote::bigorder {
// 0 valid; 1 lower ≥ upper; 2 outside 4 to 30000.
int CheckMassRange(int nLower, int nUpper);
// The message of a CheckMassRange refusal (caption "错误").
void ShowMassRangeError(CWnd* pOwner, int nRefusal);
}  // namespace kr::quote::bigorder

class CDlgMassSetting : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgMassSetting)

 public:
  // pRange: the caller's {lower, upper}, read at start and written on OK.
  explicit CDlgMassSetting(short* pRange, CWnd* pParent = nullptr);

  int m_nBegin = 0;
  int m_nEnd = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()

 private:
  short* m_pRange;
};
