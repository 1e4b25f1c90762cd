/*
 * Lets the user choose which parameters an optimisation varies, over what range and step, and
 * shows how many calculations that makes. Each edit goes at once into m_work, from which ShowCount
 * takes the number. The caller's record is written only when OnOK accepts that number, so leaving
 * the dialog any other way keeps it as it was. Rows are tied to controls by id arithmetic, which
 * OnCommand reverses.
 */
#include "exch/dialogs/DlgExchParamSet.h"

#include <cmath>

#include "exch/exch_res.h"

namespace {
// Row 2, box 1 has the base id plus 21. k is 0 for the minimum, 1 for the maximum and 2 for the
// step, and the template's ids must follow this spacing.
UINT Edit(int row, int k) { return IDC_EXCH_PARAM_EDIT + 10 * row + k; }
UINT Label(int row, int k) { return IDC_EXCH_PARAM_LABEL + 10 * row + k; }
}  // namespace

BEGIN_MESSAGE_MAP(CDlgExchParamSet, CZetBaseDialog)
END_MESSAGE_MAP()

CDlgExchParamSet::CDlgExchParamSet(TExchOptimize* record, CWnd* parent)
    : CZetBaseDialog(IDD_EXCH_PARAM_SET, parent), m_pRecord(record) {
  if (record) m_work = *record;
}

void CDlgExchParamSet::EnableRow(int row, bool on) {
  for (int k = 0; k < 3; ++k) {
    if (CWnd* w = GetDlgItem(Edit(row, k))) w->EnableWindow(on);
    if (CWnd* w = GetDlgItem(Label(row, k))) w->EnableWindow(on);
  }
}

void CDlgExchParamSet::ShowCount() {
  CString t;
  t.Format("总共要进行%d次计算", m_work.GetCaclUionCount());
  SetDlgItemText(IDC_EXCH_PARAM_COUNT, t);
}

BOOL CDlgExchParamSet::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Setting an edit box's text sends EN_CHANGE. Without this flag OnCommand would read the row
  // back while its later boxes are still unfilled, and overwrite m_work.
  m_bFilling = true;
  const int items = static_cast<int>(m_work.m_ayItems.size());
  auto showRow = [&](int row, bool on) {
    const int show = on ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_EXCH_PARAM_CHECK + row)->ShowWindow(show);
    for (int k = 0; k < 3; ++k) {
      GetDlgItem(Edit(row, k))->ShowWindow(show);
      GetDlgItem(Label(row, k))->ShowWindow(show);
    }
  };
  if (items == 0) {
    // Without parameters there is nothing to vary.
    for (int r = 0; r < kRows; ++r) showRow(r, false);
    SetDlgItemText(IDC_EXCH_PARAM_COUNT, "无参数，无法进行优化设置!");
    m_bFilling = false;
    return TRUE;
  }
  for (int r = 0; r < kRows; ++r) {
    showRow(r, r < items);
    if (r >= items) continue;
    TExchOptimizeItem& it = m_work.m_ayItems[static_cast<size_t>(r)];
    SetDlgItemText(IDC_EXCH_PARAM_CHECK + r, it.m_strName);
    CString v;
    v.Format("%.2f", it.m_dMin);
    SetDlgItemText(Edit(r, 0), v);
    v.Format("%.2f", it.m_dMax);
    SetDlgItemText(Edit(r, 1), v);
    // A step too small to walk shows, and counts, as a twentieth of the range.
    if (std::fabs(it.m_dStep) <= 0.001) it.m_dStep = std::trunc(std::fabs(it.m_dMax - it.m_dMin) / 20 + 0.5);
    // The replacement step is rounded to a whole number: a range of 1 to 100 gives 4.95, then
    // 5.45, cut to 5.
    v.Format("%.2f", it.m_dStep);
    SetDlgItemText(Edit(r, 2), v);
    EnableRow(r, it.m_bValid != FALSE);
    CheckDlgButton(IDC_EXCH_PARAM_CHECK + r, it.m_bValid ? BST_CHECKED : BST_UNCHECKED);
  }
  ShowCount();
  m_bFilling = false;
  return TRUE;
}

BOOL CDlgExchParamSet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  const int items = static_cast<int>(m_work.m_ayItems.size());
  if (id >= IDC_EXCH_PARAM_CHECK && id < IDC_EXCH_PARAM_CHECK + kRows && code == BN_CLICKED) {
    const int r = static_cast<int>(id - IDC_EXCH_PARAM_CHECK);
    if (r < items) {
      const bool on = IsDlgButtonChecked(id) == BST_CHECKED;
      EnableRow(r, on);
      m_work.m_ayItems[static_cast<size_t>(r)].m_bValid = on;
      m_bChanged = TRUE;
      ShowCount();
    }
    return TRUE;
  }
  if (id >= IDC_EXCH_PARAM_EDIT && id < IDC_EXCH_PARAM_EDIT + 10 * kRows && code == EN_CHANGE && !m_bFilling) {
    // Integer division undoes Edit(): an offset of 21 gives row 2. All three boxes are read
    // whichever one changed, and atof turns empty text into 0.
    const int r = static_cast<int>((id - IDC_EXCH_PARAM_EDIT) / 10);
    if (r < items) {
      TExchOptimizeItem& it = m_work.m_ayItems[static_cast<size_t>(r)];
      CString t;
      GetDlgItemText(Edit(r, 0), t);
      it.m_dMin = std::atof(t);
      GetDlgItemText(Edit(r, 1), t);
      it.m_dMax = std::atof(t);
      GetDlgItemText(Edit(r, 2), t);
      it.m_dStep = std::atof(t);
      m_bChanged = TRUE;
      ShowCount();
    }
    return TRUE;
  }
  return CZetBaseDialog::OnCommand(wParam, lParam);
}

void CDlgExchParamSet::OnOK() {
  // 10000 itself is refused, so 9999 is the most that passes. Returning without the base call
  // keeps the dialog open with its entries intact.
  if (m_work.GetCaclUionCount() >= kMostCombinations) {
    CString t;
    t.Format("优化计算次数不能大于%d次!\n请您重新设置!", kMostCombinations);
    MessageBox(t, "评测系统提示", MB_OK | MB_ICONWARNING);
    return;
  }
  if (m_pRecord) *m_pRecord = m_work;
  CZetBaseDialog::OnOK();
}
