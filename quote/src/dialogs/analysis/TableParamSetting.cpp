// CTableParamSetting: the five periods of the strength report, each within its range.
#include <ZetBaseDialog.h>

#include <cstdlib>

#include "dialogs/analysis/AnalysisDialogs.h"
#include "dialogs/analysis/analysis_res.h"

namespace {
// Upper bounds matched by index with kEdits; the lower bound is 1 for each field. The third field
// therefore accepts 1 to 80.
constexpr int kLimits[5] = {20, 40, 80, 180, 360};  // what OK accepts
constexpr UINT kEdits[5] = {IDC_PARAM_EDIT1, IDC_PARAM_EDIT2, IDC_PARAM_EDIT3, IDC_PARAM_EDIT4, IDC_PARAM_EDIT5};
}  // namespace

// Edits a private copy of the caller's periods. The defaults button and the checks in OnOK touch
// only m_ayPeriod, so the caller's array stays as it was unless OnOK reaches its final copy.
class CTableParamSetting : public CZetBaseDialog {
 public:
  CTableParamSetting(CWnd* parent, CArray<int, int>* periods) : CZetBaseDialog(IDD_TABLE_PARAM, parent), m_pCaller(periods) {
    if (periods) m_ayPeriod.Copy(*periods);
  }

 protected:
  void Show() {
    CString text;
    for (int i = 0; i < 5; ++i) {
      text.Format("%d", m_ayPeriod[i]);
      SetDlgItemText(kEdits[i], text);
    }
  }
  BOOL OnInitDialog() override {
    CZetBaseDialog::OnInitDialog();
    // Show, the defaults and OnOK index 0 to 4 without a check, so the copy must hold exactly
    // five. Missing entries start at 0, surplus ones are cut.
    if (m_ayPeriod.GetSize() != 5) m_ayPeriod.SetSize(5);
    Show();
    return TRUE;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == IDC_PARAM_DEFAULTS && HIWORD(wParam) == BN_CLICKED) {
      const int defaults[5] = {3, 5, 10, 20, 60};
      for (int i = 0; i < 5; ++i) m_ayPeriod[i] = defaults[i];
      Show();
      return TRUE;
    }
    return CZetBaseDialog::OnCommand(wParam, lParam);
  }
  void OnOK() override {
    for (int i = 0; i < 5; ++i) {
      CString text;
      GetDlgItemText(kEdits[i], text);
      // Empty or non-numeric text converts to 0, which the lower bound of 1 then refuses.
      m_ayPeriod[i] = std::atoi(text);
      if (m_ayPeriod[i] < 1 || m_ayPeriod[i] > kLimits[i]) {
        CString warning;
        warning.Format("区间天数%d的范围是 1 到 %d 天。", i + 1, kLimits[i]);
        ::MessageBox(GetSafeHwnd(), warning, "提示", MB_ICONEXCLAMATION);
        // Returning without EndDialog keeps the dialog open for a correction.
        return;
      }
    }
    if (!m_pCaller) return;
    // Sizes are compared first, so the loop never indexes past a shorter caller array.
    bool same = m_pCaller->GetSize() == m_ayPeriod.GetSize();
    for (INT_PTR i = 0; same && i < m_ayPeriod.GetSize(); ++i) same = (*m_pCaller)[i] == m_ayPeriod[i];
    if (same) {
      // Unchanged periods close as a cancel, so IDOK tells the caller that the array really
      // changed.
      EndDialog(IDCANCEL);
      return;
    }
    m_pCaller->Copy(m_ayPeriod);
    EndDialog(IDOK);
  }

 private:
  CArray<int, int>* m_pCaller;
  CArray<int, int> m_ayPeriod;
};

INT_PTR RunTableParamSetting(CWnd* parent, CArray<int, int>& periods) {
  CTableParamSetting dialog(parent, &periods);
  return dialog.DoModal();
}
