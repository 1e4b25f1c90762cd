// The home page's start-up and fan-out, the block page's composite request, and the compare
// page's chart kind and compared stocks.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/CommDispatch.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/views/FLHomeView.h"
#include "pages/views/ViewBlockPage.h"
#include "pages/views/ViewCompare.h"
#include "../cutpage/cutpage_fixture.h"

namespace {

using cutpagetest::Log;
using cutpagetest::RecordingPageFrame;

Log* g_log = nullptr;
int g_throwAt = -1;  // the pane (row * 2 + column) whose answer handling throws

// A pane that logs the answers it gets and throws where the test says.
class LoggingPane : public CViewBlockPage {
  DECLARE_DYNCREATE(LoggingPane)

 public:
  LRESULT OnPageAnswer(WPARAM, LPARAM) override {
    int at = -1;
    if (auto* s = dynamic_cast<ST_SplitterWnd*>(GetParent()))
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
          if (s->GetPane(r, c) == this) at = r * 2 + c;
    g_log->push_back("pane " + std::to_string(at));
    if (at == g_throwAt) throw std::runtime_error("pane fault");
    return 0;
  }
};
IMPLEMENT_DYNCREATE(LoggingPane, CViewBlockPage)

class TestHome : public CFLHomeView {
 protected:
  CRuntimeClass* GetPaneClass() const override { return RUNTIME_CLASS(LoggingPane); }
};

// A frame whose data request and disk test the tests see and set.
class HomeFrame : public cutpagetest::RecordingPageFrame {
 public:
  void RequestData() override { g_log->push_back("frame requests"); }
  int IsDisk(CNI_General*) override { return disk; }
  int disk = 0;
};

// A chart whose request is a buffer of its own (what it hands on is the sender's).
class RequestingChart : public CKqDrawObj {
 public:
  RequestingChart(std::string name, Log* log) : CKqDrawObj(CRect(0, 0, 10, 10)), m_name(std::move(name)), m_log(log) {}
  char* GetRequestData(StockUserInfo*&, int, short& length, int, CArray<StockUserInfo*, StockUserInfo*>*,
                       CArray<char*, char*>*, CArray<short, short>*) override {
    m_log->push_back(m_name + " asked");
    length = 8;
    return new char[8]{};
  }

 private:
  std::string m_name;
  Log* m_log;
};

class HomePages : public cutpagetest::CutPageTest {
 protected:
  RecordingPageFrame* MakeFrame() override { return homeFrame = new HomeFrame; }
  void SetUp() override {
    g_log = &log;
    g_throwAt = -1;
    CutPageTest::SetUp();
  }
  void TearDown() override {
    CutPageTest::TearDown();
    g_log = nullptr;
  }
  template <class T>
  T* NewView() {
    auto* view = new T;
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame,
                             AFX_IDW_PANE_FIRST + (UINT)count++, nullptr));
    frame->AddPageView(view);
    view->OnInitialUpdate();
    return view;
  }
  static LRESULT Answer(CFLHomeView* home, DWORD kind, const BYTE* data) {
    CNI_ReceiveData record{};
    record.m_nSize = sizeof record;
    record.m_lKind = kind;
    record.m_pData = data;
    return home->OnCommNotify(0, reinterpret_cast<LPARAM>(&record));
  }

  HomeFrame* homeFrame = nullptr;
  int count = 0;
  std::vector<std::unique_ptr<CKqDrawObj>> requesters;
};

TEST_F(HomePages, TheHomePageBuildsItsFourPanesAndItsTablesForTheSectors) {
  TestHome* home = NewView<TestHome>();
  ASSERT_NE(home->GetSplitter(), nullptr);
  struct Pane {
    int row, col, type, options;
  } panes[] = {{0, 0, 272, 0x140}, {1, 0, 272, 0x200}};
  for (const Pane& p : panes) {
    CViewBlockPage* pane = home->GetHomePane(p.row, p.col);
    ASSERT_NE(pane, nullptr) << p.row << "," << p.col;
    const PageViewInfo* info = static_cast<CKqView*>(pane)->GetPageInfo();
    EXPECT_EQ(info->m_nPageType, p.type);
    EXPECT_EQ(info->m_nOptions, p.options);
    EXPECT_EQ(info->m_nMarket, (int16_t)0x120E);
    ASSERT_NE(pane->GetTable(), nullptr) << "the table lives in its own pane";
    EXPECT_EQ(pane->GetTable()->GetParent(), pane);
    EXPECT_EQ(pane->GetTable()->m_bShowTabBar, 0);
  }
  EXPECT_NE(home->GetHomePane(0, 1), nullptr);
  EXPECT_NE(home->GetHomePane(1, 1), nullptr);
  // The panes joined the frame's view list; none became the frame's page view.
  CPtrList& list = frame->GetViewList();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) EXPECT_NE(list.Find(static_cast<CView*>(home->GetHomePane(r, c))), nullptr);
}

// Asked for data after its timer; the first network answer after that (not one from the
// disk) starts the link; a record that is no finished transfer reaches no pane; a pane whose
// handling throws keeps the others served.
TEST_F(HomePages, TheHomePageAsksDataThenLinksOnTheFirstNetworkAnswerAndEachPaneIsServedOnItsOwn) {
  TestHome* home = NewView<TestHome>();
  const BYTE data[4] = {};
  EXPECT_EQ(Answer(home, 4, data), -2);
  EXPECT_EQ(home->GetHomeState(), CFLHomeView::kBuilt) << "an answer before the data request starts nothing";
  log.clear();
  home->SendMessage(WM_TIMER, home->DataTimerId(), 0);
  EXPECT_EQ(log, (Log{"frame requests"}));
  EXPECT_EQ(home->GetHomeState(), CFLHomeView::kDataAsked);

  log.clear();
  EXPECT_EQ(Answer(home, 3, data), 0) << "a partial delivery";
  EXPECT_EQ(Answer(home, 4, nullptr), 0) << "no data";
  EXPECT_TRUE(log.empty());

  homeFrame->disk = 1;
  EXPECT_EQ(Answer(home, 4, data), -2);
  EXPECT_EQ(log, (Log{"pane 0", "pane 1", "pane 2", "pane 3"})) << "rows first, then columns";
  EXPECT_EQ(home->GetHomeState(), CFLHomeView::kDataAsked) << "a disk answer starts no link";

  log.clear();
  homeFrame->disk = 0;
  g_throwAt = 1;
  EXPECT_EQ(Answer(home, 4, data), -2);
  EXPECT_EQ(log, (Log{"pane 0", "pane 1", "pane 2", "pane 3"})) << "the panes after the faulty one are served";
  EXPECT_EQ(home->GetHomeState(), CFLHomeView::kNetworkSeen);
  EXPECT_EQ(home->SwitchLinkedViews(34, nullptr, 1), 0) << "the home page's panes keep their own stocks";
}

// Kind 13 asks the frame's views, 41 this view only, 34 both (this view twice while it is in
// the list); any kind answers the number of the frame's views, also unsent.
TEST_F(HomePages, TheBlockPageGathersTheRequestsItsKindNames) {
  auto* other = NewView<CViewBlockPage>();
  auto* block = NewView<CViewBlockPage>();
  for (auto [view, name] : {std::pair<CViewBlockPage*, const char*>{other, "other"}, {block, "block"}}) {
    requesters.push_back(std::make_unique<RequestingChart>(name, &log));
    view->AddObject(requesters.back().get());
    view->SetCurObj(requesters.back().get());
  }
  const long views = (long)frame->GetViewList().GetCount();
  struct Case {
    int kind;
    Log asked;
  } cases[] = {
      {13, {"other asked", "block asked"}},
      {41, {"block asked"}},
      {34, {"other asked", "block asked", "block asked"}},
      {7, {}},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(block->SwitchLinkedViews(c.kind, nullptr, 0), views) << c.kind;
    EXPECT_EQ(log, c.asked) << c.kind;
  }
}

TEST(ComparePage, IndexMarketsAreTheExchangeIndexKinds) {
  struct Case {
    short market;
    bool index;
  } cases[] = {{0x1100, true}, {0x120E, true}, {0x1200, true}, {0x1101, false}, {0x1000, false},
               {0x2100, false}, {0x110F, false}, {(short)0x9100, false}};
  for (const Case& c : cases) EXPECT_EQ(CViewCompare::IsIndexMarket(c.market), c.index) << std::hex << c.market;
}

}  // namespace

