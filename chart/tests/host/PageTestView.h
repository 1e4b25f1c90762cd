// A test view for page creation: it plays the host's part (every page allowed, the
// table and news builders, the history hook) and keeps a log of the host calls.
#pragma once

#include <string>
#include <vector>

#include "TestFrame.h"
#include "TestView.h"

// A frame that also tells whether the host heard of a created page.
class CPageTestFrame : public CTestFrame {
 public:
  void OnPageCreated(PageViewInfo* info, int) override {
    ++m_nPagesCreated;
    if (info != nullptr) m_lastCreated = *info;
  }
  int m_nPagesCreated = 0;
  PageViewInfo m_lastCreated;
};

class CPageTestView : public CTestView {
 public:
  CPageTestView() = default;
  ~CPageTestView() override;

  int IsSupport(PageViewInfo*) override { return 1; }
  // Records each page object once, for the stock it was opened for.
  void AddOpenObj(CKqDrawObj* obj, StockUserInfo* stock, int) override;
  void SetHtmlF10Info(int n) override { Log("SetHtmlF10Info " + std::to_string(n)); }

  int AddDetailTable(const StockUserInfo*) override { return Log("AddDetailTable"); }
  int AddMultiTable(const StockUserInfo*) override { return Log("AddMultiTable"); }
  int AddCaiWuReport(const StockUserInfo*) override { return Log("AddCaiWuReport"); }
  int AddReportAnysisTable(const StockUserInfo*) override { return Log("AddReportAnysisTable"); }
  int AddPhaseSortReport(const StockUserInfo*) override { return Log("AddPhaseSortReport"); }
  int AddMultiChart(PageViewInfo*) override { return Log("AddMultiChart"); }
  int AddMultiSptTable(PageViewInfo*) override { return Log("AddMultiSptTable"); }
  int AddMultiPaiMingTable(const StockUserInfo*) override { return Log("AddMultiPaiMingTable"); }
  INT_PTR AddNews(PageViewInfo*) override {
    Log("AddNews");
    return reinterpret_cast<INT_PTR>(m_pNewsView);
  }

  // The host's calls since the last Clear, in order.
  std::vector<std::string> m_log;
  CKqView* m_pNewsView = nullptr;

 private:
  int Log(const std::string& what) {
    m_log.push_back(what);
    return 1;
  }
};
