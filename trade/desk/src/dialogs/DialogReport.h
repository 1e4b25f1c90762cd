// The account report: a period and two dates; the query shows the server's statement page
// in the window's web view.
// The sign-in view: the account and the signed bank card.
#pragma once

#include <afxcmn.h>
#include <afx/ctl_datetime.h>

#include <cstdint>
#include <ctime>

#include "controls/HtmlViewCtrl.h"
#include "toolkit/XTPResize.h"

// The report address: "$ACCOUNT$", "$FROM$", "$TO$" (yyyymmdd) and "$RAND$" filled.
CString ReportAddress(const CString& templ, uint32_t account, time_t from, time_t to, unsigned random);

class CDialogReport : public CXTPResizeDialog {
 public:
  CDialogReport();
  BOOL OnInitDialog() override;
  // The period's from date: now (当天), a week (一周) or 30 days (一月) back.
  static time_t PeriodStart(int period, time_t now);

 protected:
  void OnOK() override { OnQuery(); }
  void OnCancel() override { ShowWindow(SW_HIDE); }
  afx_msg void OnQuery();
  afx_msg void OnPeriod();
  DECLARE_MESSAGE_MAP()

 private:
  CDateTimeCtrl m_from, m_to;

 public:
  CHtmlViewCtrl m_view;
};

class CDialogSignin : public CXTPResizeDialog {
 public:
  explicit CDialogSignin(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;

 protected:
  afx_msg void OnSign() { EndDialog(IDOK); }
  DECLARE_MESSAGE_MAP()
};
