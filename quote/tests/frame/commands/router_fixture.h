// A page frame in an MDI frame with a recording cut page as its active view: the keys, the
// commands and the calls the router and the states hand the page, and the pages opened.
#pragma once

#include <gtest/gtest.h>

#include <KqView.h>
#include <MarketRecords.h>
#include <PublicData.h>
#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/CutPageKeys.h"

namespace kr::quote::testing {

// Stands in for a real cut page: keys, commands and back steps are stored and reported as handled,
// and questions about type, period and stock are answered from the public fields, which a test
// sets beforehand.
class RecordingPage : public CViewCutPage {
 public:
  struct Key {
    UINT key;
    LPARAM lParam;
    int notOpen;  // g_bNotOpenKeyboard during the send
  };
  // The page answers to the class name the router tests (a menu page, a quote page).
  void Name(const char* name) { cls = {name, (int)sizeof(RecordingPage), 0xFFFF, nullptr, RUNTIME_CLASS(CViewCutPage)}; }
  // Until Name is called the real class is reported. Afterwards it is cls, whose base is
  // CViewCutPage, so kind-of checks still succeed while the name differs. It is a member because
  // callers keep the returned pointer beyond the call.
  CRuntimeClass* GetRuntimeClass() const override {
    return cls.m_lpszClassName ? const_cast<CRuntimeClass*>(&cls) : CViewCutPage::GetRuntimeClass();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) {
      // The global flag is copied at the moment of the key, since its value during the send is
      // what a test wants to see, not the value left afterwards.
      keys.push_back({(UINT)wParam, lParam, g_bNotOpenKeyboard});
      return 0;
    }
    return CViewCutPage::WindowProc(message, wParam, lParam);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  int OnBack(int n) override {
    backs.push_back(n);
    return 1;
  }
  PageViewInfo* GetPageInfo() override { return &info; }
  PageViewInfo* GetCurPageInfo() override { return &info; }
  CutAtTimePageType GetType(PageViewInfo*) override { return (CutAtTimePageType)type; }
  short GetPeriod() override { return period; }
  StockUserInfo* GetCurStock(PageViewInfo*) override { return stock; }
  int AddTable(PageViewInfo*, int, int) override {
    ++addedTables;
    return 1;
  }
  int AppendChartDefinitions(CMenu* menu) override {
    menu->AppendMenu(MF_STRING, 30500, "缺省");
    menu->AppendMenu(MF_STRING, 30501, "VOL;MACD");
    return 2;
  }
  int OnUpdateFrameCommand(CCmdUI* ui) override {
    ++stateAsks;
    // Claims only the id a test has put in decidesState. With the default of 0 it leaves every
    // nonzero command to the frame, while stateAsks still counts the question.
    return ui->m_nID == decidesState;
  }

  CRuntimeClass cls{};
  std::vector<Key> keys;
  std::vector<UINT> commands;
  std::vector<int> backs;
  PageViewInfo info;
  int type = 0;
  short period = 6;
  StockUserInfo* stock = nullptr;
  int addedTables = 0;
  int stateAsks = 0;
  UINT decidesState = 0;
};

class RecordingFrame : public CChildFrame {
 public:
  LRESULT OnDragData(WPARAM wParam, LPARAM lParam) override {
    // The text is copied at once because the pointer is only good for the duration of the message.
    // A null pointer is recorded as empty text. The base class isn't called, so no block is really
    // opened.
    auto* key = reinterpret_cast<KqCurKeyInfo*>(lParam);
    drags.push_back({(UINT)wParam, key ? std::string(key->m_szText) : std::string()});
    return 0;
  }
  std::vector<std::pair<UINT, std::string>> drags;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // Unlike drag data, a command is recorded and then carried out by the real frame.
    commands.push_back(LOWORD(wParam));
    return CChildFrame::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

class RouterTest : public ::testing::Test {
 protected:
  // The opener is a plain function without a fixture object, so what it records and what it
  // answers are kept in static storage. Both are set afresh in SetUp.
  static std::vector<int>& Opened() {
    static std::vector<int> opened;
    return opened;
  }
  static CFrameWnd*& OpenAnswer() {
    static CFrameWnd* answer = nullptr;
    return answer;
  }
  static CFrameWnd* RecordOpen(int id) {
    Opened().push_back(id);
    return OpenAnswer();
  }

  // The main window comes first because NewFrame uses it as parent, and the page needs the frame.
  // The record of opened pages is cleared after both exist, so it holds only what the test itself
  // opens.
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 900)));
    app.m_pMainWnd = main;
    frame = NewFrame();
    page = NewPage(frame);
    Opened().clear();
    OpenAnswer() = frame;
    previousOpener = SetCutPageOpener(&RecordOpen);
    savedStyle = GetZetPublicData()->GetStyle();
    // Asked with all bits set, so that the answer can be handed back whole to SetStyle in
    // TearDown.
    savedSource = GetZetPublicData()->GetDataSource()->IsStyle(0xFFFFFFFF);
  }
  void TearDown() override {
    SetCutPageOpener(previousOpener);
    GetZetPublicData()->SetStyle(savedStyle);
    GetZetPublicData()->GetDataSource()->SetStyle(savedSource);
    // The flag is raised only while the windows are destroyed and lowered again, as is the program
    // closing flag, so that the next test doesn't start in a closing program.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    g_bProgramClosing = false;
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }

  // The frame isn't deleted by the tests, since an MFC frame deletes itself when its window is
  // destroyed. Each new frame is activated, so the one made last is the active page.
  RecordingFrame* NewFrame(const char* title = "page") {
    auto* f = new RecordingFrame;
    EXPECT_TRUE(f->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main));
    main->MDIActivate(f);
    kr::test::PumpPending();
    return f;
  }
  RecordingPage* NewPage(CKqChildFrame* f) {
    auto* v = new RecordingPage;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), f, 100, nullptr));
    // FALSE sets the active view without notifying it, so the page receives no activation call.
    f->SetActiveView(v, FALSE);
    return v;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  RecordingFrame* frame = nullptr;
  RecordingPage* page = nullptr;
  CutPageOpener previousOpener = nullptr;
  int64_t savedStyle = 0;
  DWORD savedSource = 0;
};

}  // namespace kr::quote::testing
