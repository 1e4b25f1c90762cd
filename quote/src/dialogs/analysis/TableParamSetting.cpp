// CTableParamSetting: the five periods of the strength report, each within its range.
#include <ZetBaseDialog.h>

#include <cstdlib>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "dialogs/analysis/analysis_res.h"

namespace {
constexpr int kLimits[5] = {20, 40, 80, 180, 360};
constexpr UINT kEdits[5] = {IDC_PARAM_EDIT1, IDC_PARAM_EDIT2, IDC_PARAM_EDIT3, IDC_PARAM_EDIT4, IDC_PARAM_EDIT5};
}  // namespace

class CTableParamSetting : public CZetBaseDialog {
 public:
  CTableParamSetting(CWnd* parent, CArray<int, int>& periods) : CZetBaseDialog(IDD_TABLE_PARAM, parent), m_periods(periods) {}

 protected:
  BOOL OnInitDialog() override {
    CZetBaseDialog::OnInitDialog();
    if (m_periods.GetSize() != 5) m_periods.SetSize(5);
    CString text;
    for (int i = 0; i < 5; ++i) {
      text.Format("%d", m_periods[i]);
      SetDlgItemText(kEdits[i], text);
    }
    return TRUE;
  }
  void OnOK() override {
    for (int i = 0; i < 5; ++i) {
      CString text;
      GetDlgItemText(kEdits[i], text);
      m_periods[i] = std::atoi(text);
      if (m_periods[i] < 1 || m_periods[i] > kLimits[i]) {
        CString warning;
        warning.Format("区间天数%d的范围是 1 到 %d 天。", i + 1, kLimits[i]);
        ::MessageBox(GetSafeHwnd(), warning, "提示", MB_ICONEXCLAMATION);
        return;
      }
    }
    EndDialog(IDOK);
  }

 private:
  CArray<int, int>& m_periods;
};

INT_PTR RunTableParamSetting(CWnd* parent, CArray<int, int>& periods) {
  CTableParamSetting dialog(parent, periods);
  return dialog.DoModal();
}
