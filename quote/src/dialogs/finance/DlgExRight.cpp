// The entry dialog of one ex-rights record.
#include "dialogs/finance/DlgExRight.h"

#include <KqTools.h>
#include <evalcore/expression.h>

#include <cstdlib>

BEGIN_MESSAGE_MAP(CDlgExRight, CZetBaseDialog)
  ON_BN_CLICKED(kGuess, &CDlgExRight::OnGuess)
END_MESSAGE_MAP()

void ComputeExRightTerms(ChuQuanData& r) {
  // Bonus 0.3 and rights 0.2 per share at a rights price of 5 with 0.1 cash give ratio 1.5 and
  // addend 5 * 0.2 - 0.1 = 0.9. A sum of 0, which takes negative entries, becomes 1 so that the
  // ratio is never 0.
  const float sum = 1 + r.m_bonus + r.m_rights;
  r.m_ratio = sum == 0 ? 1.0f : sum;
  r.m_addend = r.m_rightsPrice * r.m_rights - r.m_cash;
}

CDlgExRight::CDlgExRight(CWnd* parent, int mode, const ChuQuanData& record)
    : CZetBaseDialog(kTemplate, parent), m_nMode(mode), m_record(record) {}

BOOL CDlgExRight::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The control has to be attached before its range and day can be set.
  m_date.SubclassDlgItem(kDate, this);
  const CTime first(1978, 1, 1, 0, 0, 0), last(2038, 1, 1, 0, 0, 0);
  m_date.SetRange(&first, &last);
  const int d = m_record.m_date;
  // Only an existing record brings its day along, and only one after the start of the range;
  // otherwise the control keeps its own day.
  if (m_nMode == kChange && d > 19780101) {
    const CTime day(d / 10000, d / 100 % 100, d % 100, 0, 0, 0);
    m_date.SetTime(&day);
  }
  // Shares and the dividend are entered per ten held.
  const struct {
    int id;
    double value;
  } fields[] = {{kBonus, m_record.m_bonus * 10.0},
                {kRights, m_record.m_rights * 10.0},
                {kRightsPrice, (double)m_record.m_rightsPrice},
                {kDividend, m_record.m_cash * 10.0}};
  for (const auto& f : fields) {
    // A zero is left as an empty edit, which OnOK reads back as 0.
    if (f.value == 0) continue;
    CString text;
    text.Format("%.3f", f.value);
    SetDlgItemText(f.id, jwSubZero(text));
  }
  m_date.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

void CDlgExRight::OnOK() {
  CTime picked;
  if (m_date.GetTime(picked) != GDT_VALID) picked = CTime::GetCurrentTime();
  // Whole days are compared, so today is accepted whatever the hour. Both answers to the message
  // keep the dialog open; Yes also returns to the date.
  if (CKqTools::TimeToLong(picked) > CKqTools::GetCurDateToLong()) {
    if (MessageBox("对不起，您不能选择还没有到来的时间！请选择有效的时间...", "警告：", MB_YESNO) == IDYES)
      m_date.SetFocus();
    return;
  }
  // An empty or non-numeric entry reads as 0.
  auto read = [&](int id) {
    CString text;
    GetDlgItemText(id, text);
    text.Trim();
    return (float)std::atof(text);
  };
  m_record.m_date = (int32_t)CKqTools::TimeToLong(picked);
  // Back from per ten to per share: an entry of 3 is stored as 0.3. The rights price is not
  // scaled.
  m_record.m_bonus = read(kBonus) / 10;
  m_record.m_rights = read(kRights) / 10;
  m_record.m_rightsPrice = read(kRightsPrice);
  m_record.m_cash = read(kDividend) / 10;
  // A record with no terms gets day 0, which AddRecord takes as nothing to add.
  if (m_record.m_bonus == 0 && m_record.m_rights == 0 && m_record.m_rightsPrice == 0 && m_record.m_cash == 0)
    m_record.m_date = 0;
  CZetBaseDialog::OnOK();
}
