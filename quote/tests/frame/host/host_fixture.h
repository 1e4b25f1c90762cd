// A main frame holding one real page frame with a cut page of known stocks, and a window
// that records the host requests sent to it.
#pragma once

#include <gtest/gtest.h>

#include <SysbenchMessages.h>
#include <evalcore/FormulaCalc.h>

#include <functional>
#include <vector>

#include "../mainframe_fixture.h"
#include "frame/host/HostProgress.h"
#include "frame/host/HostState.h"
#include "dialogs/progress/ProgressDlg.h"
#include "kr/test/pump.h"
#include "pages/ViewCutPage.h"

namespace kr::quote::test {

// A cut page whose stocks are the test's and which records its refreshes.
class StockPage : public CViewCutPage {
 public:
  std::vector<StockUserInfo*> stocks;
  std::vector<std::pair<WPARAM, LPARAM>> refreshes;
  // Pages given the same vector append themselves on refresh, so a test can read the sequence
  // across pages; null leaves that out.
  std::vector<StockPage*>* order = nullptr;
  // A null list asks for the count alone; otherwise the test's pointers are appended, still owned
  // by the test, and nothing already in the list is cleared.
  int GetStock(StockArray* list, char) override {
    if (list)
      for (StockUserInfo* s : stocks) list->Add(s);
    return (int)stocks.size();
  }
  StockUserInfo* GetStock() override { return stocks.empty() ? nullptr : stocks.front(); }
  LRESULT RefreshPage(WPARAM w, LPARAM l) override {
    refreshes.push_back({w, l});
    if (order) order->push_back(this);
    return 1;
  }
};

// A top-level window that records "Compile Data" and answers what the test says.
class RequestSink : public CWnd {
 public:
  struct Got {
    WPARAM code;
    LPARAM lParam;
  };
  std::vector<Got> got;
  // Called after the message is recorded, so it finds its own request last in got; when unset, the
  // reply is 0.
  std::function<LRESULT(WPARAM, LPARAM)> answer;
  bool Make() {
    // Made without WS_VISIBLE, so a test can tell when a request has shown the window.
    return CreateEx(0, AfxRegisterWndClass(0), "sink", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0) != FALSE;
  }
  std::vector<WPARAM> Codes() const {
    std::vector<WPARAM> c;
    for (const Got& g : got) c.push_back(g.code);
    return c;
  }

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_COMPILEDATA) {
      got.push_back({w, l});
      return answer ? answer(w, l) : 0;
    }
    return CWnd::WindowProc(m, w, l);
  }
};

class HostFrames : public MainFrameTest {
 protected:
  void SetUp() override {
    MainFrameTest::SetUp();
    child = new CKqChildFrame;
    ASSERT_TRUE(child->Create(nullptr, "页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), frame));
    page = AddPage();
    // The page must already exist as a child of this frame before it can be made its active view.
    child->SetActiveView(page, FALSE);
    child->MDIActivate();
    kr::test::PumpPending();
  }
  void TearDown() override {
    kr::quote::host::ReleaseHostState();
    // The script belongs to the test and the two window pointers are static, so all are cleared
    // lest the next test reach objects that are gone.
    CFormulaCalc::SetScript(nullptr);
    CFormulaCalc::m_pMsgWnd = nullptr;
    CFormulaCalc::m_pAlarmWnd = nullptr;
    MainFrameTest::TearDown();
  }
  StockPage* AddPage() {
    auto* p = new StockPage;
    // EXPECT, because ASSERT cannot return from a function with a result. The id counts the views
    // already listed: with none it is AFX_IDW_PANE_FIRST itself.
    EXPECT_TRUE(p->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), child,
                          AFX_IDW_PANE_FIRST + (UINT)child->GetViewList().GetCount(), nullptr));
    child->AddPageView(p);
    return p;
  }
  // SendMessage returns only after the frame has handled the request, so its effects can be
  // checked at once.
  LRESULT ToMain(WPARAM code, LPARAM l) { return frame->SendMessage(JW_USER_COMPILEDATA, code, l); }
  LRESULT ToChild(WPARAM code, LPARAM l) { return child->SendMessage(JW_USER_COMPILEDATA, code, l); }
  CProgressDlg* Batch() { return kr::quote::host::GetHostState().pBatchProgressDlg; }

  CKqChildFrame* child = nullptr;
  StockPage* page = nullptr;
};

}  // namespace kr::quote::test
