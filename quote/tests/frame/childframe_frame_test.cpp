// Page frames in a main frame: the open-pages map, the last page's close box, the active
// page view's fallbacks, a current view whose window went, the splitter's right column, the
// search page's split, the chart objects' messages and the collection of requests.
#include <gtest/gtest.h>

#include <ChartMessages.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <vector>

#include "MarketRecords.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/StandInViews.h"
#include "pages/ViewCutPage.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "pages/table/PageDefine.h"

namespace {

// A page view that answers the request collection as told, and can say it is an unsplit
// right-hand view.
class RequestView : public CViewCutPage {
 public:
  char* GetRequestData(StockUserInfo*& stock, int, short& length, int, StockArray* stocks, CArray<char*, char*>*,
                       CArray<short, short>*) override {
    ++asked;
    length = answerLength;
    stock = single;
    if (stocks && extra) stocks->Add(extra);
    return answerBuffer ? new char[8]{} : nullptr;
  }
  int IsRightView() override { return rightView; }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  // The cut page's own ranges are taken by its map when the frame routes a command.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    const BOOL taken = CViewCutPage::OnCmdMsg(nID, nCode, pExtra, pInfo);
    if (taken && nCode == CN_COMMAND && !pInfo) commands.push_back(nID);
    return taken;
  }
  std::vector<UINT> commands;

  bool answerBuffer = true;
  short answerLength = 8;
  StockUserInfo* single = nullptr;
  StockUserInfo* extra = nullptr;
  int rightView = 0;
  int asked = 0;
};

// A page frame that records the commands reaching it.
class RecordingFrame : public CChildFrame {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CChildFrame::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

class PageFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 900)));
    app.m_pMainWnd = main;
  }
  void TearDown() override {
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::quote::g_bProgramClosing = false;
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }

  RecordingFrame* NewFrame(CCreateContext* context = nullptr) {
    auto* f = new RecordingFrame;
    EXPECT_TRUE(f->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main,
                          context));
    main->MDIActivate(f);
    kr::test::PumpPending();
    return f;
  }
  template <class V = RequestView>
  V* NewView(CWnd* parent, UINT id = AFX_IDW_PANE_FIRST + 1) {
    auto* v = new V;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), parent, id, nullptr));
    return v;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
};

TEST_F(PageFrames, OpenPagesMapGivesUpAnOldNameAndNeverTakesAHeldOne) {
  RecordingFrame* a = NewFrame();
  RecordingFrame* b = NewFrame();
  EXPECT_EQ(CKqChildFrame::RegisterOpenPage("甲", nullptr), nullptr);
  EXPECT_EQ(CKqChildFrame::OpenPageCount(), 0);

  PageDefine def;
  def.m_strName = "甲";
  a->UpdatePageInfo(&def, 1);
  EXPECT_EQ(FindOpenPageByName("甲"), a);
  // The name is held: the holder is the answer, nothing changes.
  EXPECT_EQ(CKqChildFrame::RegisterOpenPage("甲", b), a);
  EXPECT_EQ(CKqChildFrame::OpenPageCount(), 1);
  // A rename gives up the old entry.
  EXPECT_EQ(CKqChildFrame::RegisterOpenPage("乙", a), a);
  EXPECT_EQ(FindOpenPageByName("甲"), nullptr);
  EXPECT_EQ(FindOpenPageByName("乙"), a);
  // The same name in other case is no rename: the old entry stays (keys compare exactly).
  PageDefine abc;
  abc.m_strName = "Abc";
  b->UpdatePageInfo(&abc, 1);
  EXPECT_EQ(CKqChildFrame::RegisterOpenPage("ABC", b), b);
  EXPECT_EQ(FindOpenPageByName("Abc"), b);
  EXPECT_EQ(FindOpenPageByName("ABC"), b);

  EXPECT_TRUE(CKqChildFrame::RemoveOpenPage("ABC"));
  EXPECT_FALSE(CKqChildFrame::RemoveOpenPage("ABC"));
  // A frame that goes takes its entries with it.
  b->DestroyWindow();
  kr::test::PumpPending();
  EXPECT_EQ(FindOpenPageByName("Abc"), nullptr);
  EXPECT_EQ(FindOpenPageByName("乙"), a);
}

TEST_F(PageFrames, TheLastPageCloseBoxWaitsForTheClosingFlag) {
  RecordingFrame* a = NewFrame();
  a->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(a->m_hWnd)) << "the only page stays";

  RecordingFrame* b = NewFrame();
  b->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(b->m_hWnd)) << "one of two pages closes";
  kr::test::PumpPending();
  a->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(a->m_hWnd));

  kr::quote::g_bProgramClosing = true;
  a->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(a->m_hWnd)) << "the program closing lets the last page go";
}

TEST_F(PageFrames, ActivePageViewFallsBackToMainPaneThenPageViewThenNothing) {
  RecordingFrame* f = NewFrame();
  EXPECT_EQ(f->GetActivePageView(), nullptr);
  RequestView* remembered = NewView(f, 100);
  f->AttachPageView(remembered, 0);
  EXPECT_EQ(f->GetActivePageView(), remembered);
  RequestView* pane = NewView(f, 101);
  f->SetMainPane(pane);
  EXPECT_EQ(f->GetActivePageView(), pane);

  // An unsplit right-hand view stands aside for the main pane; a plain one is the answer.
  RequestView* right = NewView(f, 102);
  right->rightView = 1;
  f->SetActiveView(right, FALSE);
  EXPECT_EQ(f->GetActivePageView(), pane);
  f->SetMainPane(nullptr);
  EXPECT_EQ(f->GetActivePageView(), remembered);
  right->rightView = 0;
  EXPECT_EQ(f->GetActivePageView(), right);
  EXPECT_EQ(f->GetActiveCutPageView(), right);

  // A view of another frame never becomes this frame's.
  RecordingFrame* other = NewFrame();
  RequestView* foreign = NewView(other, 100);
  f->SetActiveView(foreign, FALSE);
  EXPECT_EQ(f->GetActiveView(), right);
}

TEST_F(PageFrames, ACurrentViewWhoseWindowWentIsForgotten) {
  RecordingFrame* f = NewFrame();
  RequestView* v = NewView(f, 100);
  f->SetCurrentView(v);
  EXPECT_EQ(f->GetCurrentView(), v);
  EXPECT_EQ(f->GetActiveView(), v);
  f->SetActiveView(nullptr, FALSE);
  EXPECT_EQ(f->GetCurrentView(), nullptr) << "clearing the active view forgets the current one";

  f->SetCurrentView(v);
  // The view deletes itself with its window; the frame still holds the old pointer and must
  // not look at it. A new view may even take its place in memory.
  v->DestroyWindow();
  RequestView* next = NewView(f, 101);
  EXPECT_EQ(f->GetCurrentView(), nullptr);
  EXPECT_EQ(f->GetCurrentViewHandle(), nullptr);
  f->SetCurrentView(next);
  EXPECT_EQ(f->GetCurrentView(), next);

  // The remembered page view is held the same way.
  RecordingFrame* g = NewFrame();
  RequestView* page = NewView(g, 100);
  g->AttachPageView(page, 0);
  EXPECT_EQ(g->GetActivePageView(), page);
  page->DestroyWindow();
  EXPECT_EQ(g->GetActivePageView(), nullptr);
}

TEST_F(PageFrames, SplitterRightColumnShowsAndHidesAtTwoHundredPixels) {
  RecordingFrame* f = NewFrame();
  auto* split = new CKqSplitterWnd;
  ASSERT_TRUE(split->CreateStatic(f, 1, 2));
  ASSERT_TRUE(split->CreateView(0, 0, RUNTIME_CLASS(CKqBaseView), CSize(100, 100), nullptr));
  ASSERT_TRUE(split->CreateView(0, 1, RUNTIME_CLASS(CKqBaseView), CSize(100, 100), nullptr));
  f->SetSplitter(split);
  auto width = [&](int col) {
    int cur = 0, least = 0;
    split->GetColumnInfo(col, cur, least);
    return cur;
  };
  CRect client;
  f->GetClientRect(&client);
  ASSERT_GT(client.Width(), 400);

  // The last column also takes what the one-pixel bar leaves: 200 asked, 199 or 200 shown.
  f->ShowRightColumn(1);
  EXPECT_EQ(f->GetRightColumnState(), 1);
  EXPECT_NEAR(width(1), 200, 1);
  f->ShowRightColumn(0);
  EXPECT_EQ(f->GetRightColumnState(), 0);
  EXPECT_EQ(width(1), 0);
  // Re-applying while hidden leaves it hidden; a show after it brings the 200 pixels back.
  f->ShowRightColumn(2);
  EXPECT_EQ(width(1), 0);
  f->ShowRightColumn(1);
  EXPECT_NEAR(width(1), 200, 1);

  f->RecalcSplitLayout();
  EXPECT_NEAR(width(1), 200, 1);
}

TEST_F(PageFrames, SearchPageIsSplitIntoTwoPanesAndFramesComeMaximisedWithoutAThickFrame) {
  CCreateContext context{};
  context.m_pNewViewClass = RUNTIME_CLASS(CViewSearch);
  RecordingFrame* f = NewFrame(&context);
  EXPECT_EQ(f->GetPageId(), 26041);
  ASSERT_TRUE(f->GetSplitter());
  EXPECT_EQ(f->GetSplitter()->GetRowCount(), 2);
  EXPECT_EQ(f->GetSplitter()->GetColumnCount(), 1);
  EXPECT_TRUE(f->GetSplitter()->GetPane(0, 0));
  EXPECT_TRUE(f->GetSplitter()->GetPane(1, 0));
  EXPECT_EQ(f->GetActiveView(), f->GetSplitter()->GetPane(0, 0));

  // The frame asks for no thick frame, and to be maximised; it keeps its caption. Whatever
  // its activation asks for, it comes maximised.
  CREATESTRUCT cs{};
  cs.style = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_BORDER;
  ASSERT_TRUE(f->PreCreateWindow(cs));
  EXPECT_EQ(cs.style & WS_THICKFRAME, 0);
  EXPECT_EQ(cs.style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(cs.style & WS_MAXIMIZE);
  f->MDIRestore();
  f->ActivateFrame(SW_SHOWNORMAL);
  EXPECT_TRUE(f->IsZoomed());

  // Restored by the user, the frame shows its caption, and a double click on it maximises
  // the frame again.
  f->MDIRestore();
  ASSERT_FALSE(f->IsZoomed());
  EXPECT_EQ(f->GetStyle() & WS_CAPTION, WS_CAPTION);
  CRect outer;
  f->GetWindowRect(&outer);
  const CPoint onCaption(outer.CenterPoint().x, outer.top + ::GetSystemMetrics(SM_CYCAPTION) / 2 + 1);
  ASSERT_EQ(f->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onCaption.x, onCaption.y)), HTCAPTION);
  f->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(onCaption.x, onCaption.y));
  EXPECT_TRUE(f->IsZoomed());

  CCreateContext report{};
  report.m_pNewViewClass = RUNTIME_CLASS(CViewReport);
  RecordingFrame* r = NewFrame(&report);
  EXPECT_EQ(r->GetPageId(), 26201);
  EXPECT_EQ(r->GetSplitter(), nullptr);
  EXPECT_TRUE(r->GetClientView());

  // The caption is fixed; message 0x80EA answers the page name.
  r->SetWindowText("changed");
  CString caption;
  r->GetWindowText(caption);
  EXPECT_STREQ(caption, "page");
  PageDefine def;
  def.m_strName = "动态显示牌";
  r->UpdatePageInfo(&def, 0);
  EXPECT_STREQ(reinterpret_cast<LPCSTR>(r->SendMessage(CChildFrame::kPageNameMessage)), "动态显示牌");
}

TEST_F(PageFrames, ChartObjectMessagesAsATable) {
  RecordingFrame* f = NewFrame();
  CPublicData* settings = GetZetPublicData();
  ASSERT_TRUE(settings);
  const int64_t kinds = 0x3800000;
  struct Case {
    UINT msg;
    LPARAM lParam;
    long result;
    int64_t kindAfter;  // -1: not looked at
    bool reachesRouter;
  } cases[] = {
      {3089, 0, 1, -1, false},
      {29851, 27, 1, -1, false},
      {29851, 57, 1, 0x800000, false},
      {29851, 58, 1, 0x1000000, false},
      {29851, 59, 1, 0x2000000, false},
      {29851, 3, 1, 0x2000000, false},
      {3344, 5, 0, -1, false},
      {30000, 0, 0, -1, true},
  };
  for (const Case& c : cases) {
    f->commands.clear();
    EXPECT_EQ(f->SendMsg(c.msg, c.lParam), c.result) << c.msg << " " << c.lParam;
    if (c.kindAfter >= 0) { EXPECT_EQ(settings->IsStyle(kinds), c.kindAfter) << c.lParam; }
    EXPECT_EQ(!f->commands.empty() && f->commands.back() == c.msg, c.reachesRouter) << c.msg;
  }
  settings->RemoveStyle(kinds);

  // A formula reference to nothing the store knows: 0, the name left as it was.
  CNameProperty ref;
  ref.m_strName = "没有这个公式-公式未定义";
  ref.m_wStyle = 1;
  for (UINT msg : {28719u, 28720u, 28721u, 28723u, 28735u})
    EXPECT_EQ(f->SendMsg(msg, reinterpret_cast<LPARAM>(&ref)), 0) << msg;
  EXPECT_STREQ(ref.m_strName, "没有这个公式-公式未定义");
}

TEST_F(PageFrames, RequestCollectionKeepsBuffersOnlyWithBothListsAndSkipsEmptyAnswers) {
  RecordingFrame* f = NewFrame();
  CKqChildFrame::StockList stocks;
  EXPECT_EQ(f->GetEveryStockData(stocks, 1, nullptr, nullptr), 0) << "no page view, nothing";

  RequestView* v = NewView(f, 100);
  f->SetActiveView(v, FALSE);
  StockUserInfo single, extra;
  v->single = &single;
  v->extra = &extra;
  struct Case {
    const char* what;
    bool buffer;
    short length;
    bool lists;
    int stocks, requests;
  } cases[] = {
      {"an answer with lists", true, 8, true, 2, 1},
      {"an answer without lists: stocks only", true, 8, false, 2, 0},
      {"no buffer", false, 8, true, 0, 0},
      {"zero length", true, 0, true, 0, 0},
      {"negative length", true, -1, true, 0, 0},
  };
  for (const Case& c : cases) {
    v->answerBuffer = c.buffer;
    v->answerLength = c.length;
    CKqChildFrame::StockList got;
    CKqChildFrame::RequestList requests;
    CKqChildFrame::LengthList lengths;
    const int n = c.lists ? f->GetEveryStockData(got, 1, &requests, &lengths)
                          : f->GetEveryStockDataForDll(got, 1, nullptr, nullptr);
    EXPECT_EQ(n, c.stocks) << c.what;
    EXPECT_EQ(requests.GetSize(), c.requests) << c.what;
    EXPECT_EQ(lengths.GetSize(), c.requests) << c.what;
    if (c.stocks) { EXPECT_EQ(got[0], &single) << c.what; }
    for (int i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
  }

  // The split page asks its main view while the page list is empty, then every page view.
  f->SetPageId(CKqChildFrame::kSplitPageId);
  v->answerBuffer = true;
  v->answerLength = 8;
  v->asked = 0;
  f->SetMainPane(v);
  CKqChildFrame::StockList got;
  EXPECT_EQ(f->GetEveryStockData(got, 1, nullptr, nullptr), 2);
  EXPECT_EQ(v->asked, 1);
  RequestView* second = NewView(f, 101);
  f->AddPageView(v);
  f->AddPageView(second);
  got.RemoveAll();
  EXPECT_EQ(f->GetEveryStockData(got, 1, nullptr, nullptr), 2) << "the second view names no stock";
  EXPECT_EQ(v->asked, 2);
  EXPECT_EQ(second->asked, 1);
}

TEST_F(PageFrames, CommandRangesAndRegisteredMessagesReachTheirHandlers) {
  RecordingFrame* f = NewFrame();
  RequestView* v = NewView(f, 100);
  f->SetActiveView(v, FALSE);
  struct Case {
    UINT id;
    bool reachesView;
  } cases[] = {
      {28464, true},  {28489, true},  // the page view's own range
      {30641, true},  {30642, false}, {30647, false},  // only the finance chart itself
      {51100, false}, {51200, false}, {26106, false}, {50000, false}, {41122, false},
  };
  for (const Case& c : cases) {
    v->commands.clear();
    f->SendMessage(WM_COMMAND, c.id, 0);
    EXPECT_EQ(!v->commands.empty() && v->commands.back() == c.id, c.reachesView) << c.id;
  }

  // Print preview and print: the view's own map takes them first; the frame's slots pass them on.
  v->commands.clear();
  f->SendToActiveView();
  f->SendPrintToActiveView();
  EXPECT_EQ(v->commands, (std::vector<UINT>{57609, 57607}));

  // The chart library finds its host through the service message with (0, 0).
  ASSERT_NE(g_nGetZetMain, 0u);
  EXPECT_EQ(f->SendMessage(g_nGetZetMain, 0, 0), reinterpret_cast<LRESULT>(static_cast<CKqBaseMainFrame*>(f)));
  int32_t exchange[3] = {0x20001, 0, 0};
  EXPECT_EQ(f->SendMessage(g_WindowDataExchangeMessage, 0, reinterpret_cast<LPARAM>(exchange)), 1);
  for (UINT quiet : {m_ZET_DOWNLOADDATA_Other_MSG, ::RegisterWindowMessageA("KQ_MENU_SELECT_MSG")})
    EXPECT_EQ(f->SendMessage(quiet, 1, 2), 0);

  // Page commands of a stock's page open through the frame's block range, once the loop runs.
  int id = 26201;
  EXPECT_EQ(f->OpenDefaultStock(&id), 1);
  EXPECT_EQ(f->OpenDefaultStock(nullptr), 0);
  f->commands.clear();
  kr::test::PumpPending();
  EXPECT_EQ(f->commands, std::vector<UINT>{26201});
}

}  // namespace
