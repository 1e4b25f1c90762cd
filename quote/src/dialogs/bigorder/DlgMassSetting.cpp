// The panel's range dialog and the range rule both dialogs share.
#include "dialogs/bigorder/DlgMassSetting.h"

#include "dialogs/bigorder/bigorder_res.h"

IMPLEMENT_DYNAMIC(CDlgMassSetting, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgMassSetting, CZetBaseDialog)
END_MESSAGE_MAP()

namespace kr::quote::bigorder {

// The order test comes first, so 50 and 2 give 1 although 2 is also too low; 3 and 100 give 2,
// while 4 and 30000 pass. With lower < upper known, one limit per bound confines both.
int CheckMassRange(int nLower, int nUpper) {
  if (nLower >= nUpper) return 1;
  return nLower >= 4 && nUpper <= 30000 ? 0 : 2;
}

void ShowMassRangeError(CWnd* pOwner, int nRefusal) {
  const char* text = nRefusal == 1 ? "您设置的区间不是有效区间，右区间必须大于左区间！"
                                   : "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";
  ::MessageBox(pOwner ? pOwner->GetSafeHwnd() : nullptr, text, "错误", MB_OK | MB_ICONWARNING);
}

}  // namespace kr::quote::bigorder

// With a null range the bounds start at 0, and OK validates them but stores nothing.
CDlgMassSetting::CDlgMassSetting(short* pRange, CWnd* pParent)
    : CZetBaseDialog(IDD_MASS_SETTING, pParent), m_pRange(pRange) {
  if (pRange) {
    m_nBegin = pRange[0];
    m_nEnd = pRange[1];
  }
}

void CDlgMassSetting::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MASS_BEGIN, m_nBegin);
  DDX_Text(pDX, IDC_MASS_END, m_nEnd);
}

void CDlgMassSetting::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (const int refusal = kr::quote::bigorder::CheckMassRange(m_nBegin, m_nEnd)) {
    kr::quote::bigorder::ShowMassRangeError(this, refusal);
    return;
  }
  if (m_pRange) {
    // The casts lose nothing: CheckMassRange has limited both values to 30000, below the short
    // maximum of 32767.
    m_pRange[0] = (short)m_nBegin;
    m_pRange[1] = (short)m_nEnd;
  }
  EndDialog(IDOK);
}
