/*
 * Fills a configured address with the account and two dates and shows the resulting statement in a
 * web view; a small sign-in view is kept here too. Choosing a period sets both date pickers, which
 * the user may then change by hand, and OnQuery reads the pickers rather than the list. Cancelling
 * the report only hides it, so its dates and page remain for the next showing.
 */
#include "dialogs/DialogReport.h"

#include <cstdlib>

#include "app/AppContext.h"
#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dialogs/ConfirmDialog.h"
#include "frame/MainFrame.h"
#include "kr/clock.h"

namespace {
CString DateText(time_t t) {
  struct tm tmv {};
  localtime_r(&t, &tmv);
  CString s;
  s.Format("%04d%02d%02d", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday);
  return s;
}
time_t Now() { return (time_t)(kr::ProcessClock().UnixMicros() / 1000000); }
}  // namespace

CString ReportAddress(const CString& templ, uint32_t account, time_t from, time_t to, unsigned random) {
  // Works on a copy, so the template stays intact. A placeholder that occurs twice is filled
  // twice, and one that is absent is passed over.
  CString s = templ, a, r;
  a.Format("%u", account);
  r.Format("%u", random);
  s.Replace("$ACCOUNT$", a);
  s.Replace("$FROM$", DateText(from));
  s.Replace("$TO$", DateText(to));
  s.Replace("$RAND$", r);
  return s;
}

time_t CDialogReport::PeriodStart(int period, time_t now) {
  // Values other than 0 and 1 go back 2592000 seconds, which is 30 days of 86400 and not a
  // calendar month.
  return period == 0 ? now : now - (period == 1 ? 604800 : 2592000);
}

BEGIN_MESSAGE_MAP(CDialogReport, CXTPResizeDialog)
  ON_BN_CLICKED(IDC_REPORT_QUERY, &CDialogReport::OnQuery)
  ON_CBN_SELCHANGE(IDC_REPORT_PERIOD, &CDialogReport::OnPeriod)
END_MESSAGE_MAP()

CDialogReport::CDialogReport() : CXTPResizeDialog(IDD_REPORT, nullptr) {
  // The date picker class must be registered before the dialog is created, or the template's
  // pickers could not be made.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES};
  ::InitCommonControlsEx(&icc);
}

BOOL CDialogReport::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_from.SubclassDlgItem(IDC_REPORT_FROM, this);
  m_to.SubclassDlgItem(IDC_REPORT_TO, this);
  m_from.SetFormat("yyyy-MM-dd");
  m_to.SetFormat("yyyy-MM-dd");
  // The upper limit is the last second of the current UTC day and so never lies before now. For a
  // clock of 100000 it is 100000 - 13600 + 86399 = 172799, one second short of the next multiple
  // of 86400.
  const CTime first(2013, 1, 1, 0, 0, 0), last(Now() - Now() % 86400 + 86399);
  m_from.SetRange(&first, &last);
  m_to.SetRange(&first, &last);
  auto* period = (CComboBox*)GetDlgItem(IDC_REPORT_PERIOD);
  for (const char* p : {"当天", "一周", "一月"}) period->AddString(p);
  period->SetCurSel(1);
  // Called directly, because SetCurSel sends no selection message and the pickers would keep their
  // initial dates.
  OnPeriod();
  if (m_view.CreateInPlace(this)) {
    SetResize(IDC_HTML_PLACEHOLDER, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
    m_view.Navigate2(GetAppDir(1) + "nofity.html");
  }
  return TRUE;
}

void CDialogReport::OnPeriod() {
  const time_t now = Now();
  const int sel = ((CComboBox*)GetDlgItem(IDC_REPORT_PERIOD))->GetCurSel();
  // With nothing chosen GetCurSel gives -1, which is treated as the week.
  const CTime to(now), from(PeriodStart(sel < 0 ? 1 : sel, now));
  m_to.SetTime(&to);
  m_from.SetTime(&from);
}

void CDialogReport::OnQuery() {
  const std::string templ = dealboard::ConfigStore().GetValue(dealboard::PROFILE_CFG, "report", "url", "");
  if (templ.empty()) {
    ShowAlert("报表配置文件读取出错", "报表查询", nullptr, this);
    return;
  }
  CTime from, to;
  m_from.GetTime(from);
  m_to.GetTime(to);
  srand((unsigned)Now());
  m_view.Navigate2(ReportAddress(templ.c_str(), dealboard::CTradeDataCache::Instance().account.account_id(),
                                 from.GetTime(), to.GetTime(), (unsigned)rand()));
}

BEGIN_MESSAGE_MAP(CDialogSignin, CXTPResizeDialog)
  ON_BN_CLICKED(IDC_SIGNIN_BUTTON, &CDialogSignin::OnSign)
END_MESSAGE_MAP()

CDialogSignin::CDialogSignin(CWnd* pParent) : CXTPResizeDialog(IDD_SIGNIN, pParent) {}

BOOL CDialogSignin::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  CString account;
  account.Format("%u", dealboard::CTradeDataCache::Instance().account.account_id());
  SetDlgItemText(IDC_SIGNIN_ACCOUNT, account);
  const auto& info = dealboard::CTradeDataCache::Instance().UserInfo();
  // The entry may be absent, in which case the card field is left blank.
  auto it = info.find("cardno");
  SetDlgItemText(IDC_SIGNIN_CARD, it == info.end() ? "" : it->second.c_str());
  CenterWindow();
  return TRUE;
}
