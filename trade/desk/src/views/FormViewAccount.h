// The account's figures in a fixed table of labels and values, and the statistics of the
// day's trades by contract and direction.
#pragma once

#include <map>
#include <string>

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "views/BaseFormView.h"

namespace exchg {
class Account;
class TradeRecordColl;
}  // namespace exchg

class CFormViewAccount : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewAccount)

 public:
  CFormViewAccount();
  ~CFormViewAccount() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowAccount(const exchg::Account& a);
  // The holder's name of the user information into its cell, whichever reply came first.
  void ShowUserName();
  // The floating-profit total of the position views into the floating profit, and into
  // the equity and the market value when they include it.
  void UpdateFloatingProfit();
  CKrReportCtrl& Grid() { return m_grid; }
  CString Cell(int row, int col) const;

 protected:
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  afx_msg void OnRefresh();
  DECLARE_MESSAGE_MAP()

 private:
  void Set(int row, int col, const CString& text);
  void SetMoney(int row, int col, double value);

  CKrReportCtrl m_grid;
  CXTPButton m_btnRefresh;
};

class CFormViewTradeStats : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewTradeStats)

 public:
  CFormViewTradeStats();
  ~CFormViewTradeStats() override;
  void OnInitialUpdate() override;
  void ShowStats(const exchg::TradeRecordColl& trades);
  CKrReportCtrl& Grid() { return m_grid; }

  struct Stat {
    std::string code;
    int direction = 0;
    int32_t openHands = 0, closeHands = 0;
    int64_t openAmount = 0, closeAmount = 0, closeProfit = 0, fee = 0;
    int openTimes = 0, closeTimes = 0;
  };

 private:
  CKrReportCtrl m_grid;
  std::map<std::string, Stat> m_stats;
};
