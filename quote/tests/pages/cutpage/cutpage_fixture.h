// Cut pages inside a page frame of a main window, with chart objects, pages and a table
// window of the tests' own that write what reaches them into one log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KqDrawObj.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace cutpagetest {

using Log = std::vector<std::string>;

// A chart object: each call it takes is logged as "<name> <what>".
class RecordingChart : public CKqDrawObj {
 public:
  // The log is borrowed and shared with the pages and the table, so it shows the order of calls
  // across them. The rectangle is a starting value that MoveTo replaces.
  RecordingChart(std::string name, Log* log) : CKqDrawObj(CRect(0, 0, 400, 300)), m_name(std::move(name)), m_log(log) {}

  void Note(const std::string& what) { m_log->push_back(m_name + " " + what); }
  void OnUpdateData(void* data, CKqView* view) override {
    Note("answer");
    lastView = view;
    (void)data;
  }
  void OnHttpUpdateData(void*, CKqView* view) override {
    Note("http");
    lastView = view;
  }
  void RequestData() override { Note("request"); }
  // Hands out the member buffer, so length must stay equal to the size of m_buffer; a packet built
  // from a longer length would read past it.
  char* GetRequestData(StockUserInfo*&, int n, short& length, int kind, CArray<StockUserInfo*, StockUserInfo*>*,
                       CArray<char*, char*>*, CArray<short, short>*) override {
    Note("build " + std::to_string(n) + "," + std::to_string(kind));
    length = 12;
    return m_buffer;
  }
  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return Noted("down", takesMouse); }
  int MouseUp(UINT, CPoint, jwRefMouseMsg*) override { return Noted("up", 1); }
  int MouseDBDown(UINT, CPoint, jwRefMouseMsg*) override { return Noted("dblclk", 1); }
  int RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) override { return Noted("rdown", 1); }
  int RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) override { return Noted("rup", takesMouse); }
  int OnKey(UINT key, UINT, UINT) override { return Noted("key " + std::to_string(key), takesKeys); }
  int OnChar(UINT, UINT, UINT, CKqView*) override { return 0; }
  long OnSetHotDivider(UINT msg, LPARAM lParam) override {
    Note("divider " + std::to_string(msg) + "," + std::to_string(lParam));
    return 77;
  }
  void Refresh(CKqView*, UINT msg, LPARAM) override { Note("refresh " + std::to_string(msg)); }
  int MoveTo(const CRect& rc, CKqView*) override {
    // Stored here without calling the base class, so the chart keeps the bounds it was given and
    // lays nothing out.
    m_rect = rc;
    Note("move");
    return 1;
  }
  int SetStockInfo(const StockUserInfo*) override { return Noted("stock", 1); }
  void Draw(CKqBaseDC* dc, CRect&) override {
    Note("draw");
    (void)dc;
  }
  // Answers 3 where the table window answers 4, so a caller's result tells which of the two was
  // asked. The point is logged as it arrives, without conversion.
  int GetDataByPoint(UINT, CPoint point, DataOfCurrentPoint*) override {
    return Noted("data at " + std::to_string(point.x) + "," + std::to_string(point.y), 3);
  }

  // Answer to a left press and to a right release; the other mouse calls answer 1 whatever this
  // holds. With 0 a right release is declined and the page goes on to its stock menu.
  int takesMouse = 1;
  // Answer of OnKey, 0 by default, so a key is logged and still counts as not taken.
  int takesKeys = 0;
  CKqView* lastView = nullptr;

 private:
  // Logs first and then hands the answer back, which lets an override do both in one return.
  int Noted(const std::string& what, int answer) {
    Note(what);
    return answer;
  }
  std::string m_name;
  Log* m_log;
  char m_buffer[12] = {};
};

// A table window that logs the page's calls.
class RecordingTable : public CTableBaseWnd {
 public:
  explicit RecordingTable(Log* log) : m_log(log) {}
  void RequestTableData(int a, int b, int c, int d) override {
    m_log->push_back("table request " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                     std::to_string(d));
  }
  char* GetRequestData(StockUserInfo*&, int, short& length, int, StockArray*, CArray<char*, char*>*,
                       CArray<short, short>*) override {
    m_log->push_back("table build");
    length = 4;
    return m_buffer;
  }
  LRESULT OnTableAnswer(WPARAM, LPARAM) override {
    m_log->push_back("table answer");
    return 5;
  }
  void RedrawTable(int, int) override { m_log->push_back("table redraw"); }
  int GetDataAtPoint(UINT, CPoint point, void*) override {
    m_log->push_back("table data at " + std::to_string(point.x) + "," + std::to_string(point.y));
    return 4;
  }
  int HasTable() override { return 1; }
  // Adds the test's pointers to whatever the list holds already and returns how many it added, not
  // the list's new size. Ownership stays with the test.
  int GetTableStocks(StockArray* list) override {
    for (StockUserInfo* stock : stocks) list->Add(stock);
    return (int)stocks.size();
  }
  std::vector<StockUserInfo*> stocks;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Logged on the way through: the base class still handles the key, and other messages leave no
    // entry.
    if (msg == WM_KEYDOWN) m_log->push_back("table key " + std::to_string(wParam));
    return CTableBaseWnd::WindowProc(msg, wParam, lParam);
  }

 private:
  Log* m_log;
  char m_buffer[4] = {};
};

// A page whose key functions log themselves and give the answers the test sets.
class TestPage : public CViewCutPage {
 public:
  TestPage() = default;
  // Separate from construction, so the page has no log until this is called; the logging overrides
  // other than OnKeyDown test m_log for that reason. NewPage binds before it creates the window,
  // so calls made during creation are logged under the right name.
  void Bind(std::string name, Log* log) {
    m_name = std::move(name);
    m_log = log;
  }
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override {
    if (m_log) m_log->push_back(m_name + " page answer");
    // Runs after the entry is logged and before the base class acts, so a test can change the page
    // in the middle of an answer.
    if (onAnswer) onAnswer();
    // Leaves before the base class handles the answer; the log entry and onAnswer have already
    // happened.
    if (throwOnAnswer) throw std::runtime_error("kaputt");
    return CViewCutPage::OnPageAnswer(wParam, lParam);
  }
  int OnF1Down(CViewCutPage* page, PageViewInfo*) override { return Key("F1", page); }
  int OnF2Down(CViewCutPage* page, PageViewInfo*) override { return Key("F2", page); }
  int OnF3Down(CViewCutPage* page) override { return Key("F3", page); }
  int OnF4Down(CViewCutPage* page) override { return Key("F4", page); }
  int OnF5Down(CViewCutPage* page) override { return Key("F5", page); }
  int OnF6Down(CViewCutPage* page) override { return Key("F6", page); }
  int OnF7Down(CViewCutPage* page, UINT, UINT) override { return Key("F7", page); }
  int OnF8Down(CViewCutPage* page, UINT, UINT) override { return Key("F8", page); }
  int OnF10Down(CViewCutPage* page) override { return Key("F10", page); }
  int OnEnter(CViewCutPage* page) override { return Key("Enter", page); }
  int OnEnd(CViewCutPage* page) override { return Key("End", page); }
  int OnHome(CViewCutPage* page) override { return Key("Home", page); }
  int OnPageDown(CViewCutPage* page) override { return Key("PageDown", page); }
  int OnPageUp(CViewCutPage* page) override { return Key("PageUp", page); }
  int OnDivideDown(CViewCutPage* page) override { return Key("Divide", page); }
  int OnDotDown(CViewCutPage* page) override { return Key("Dot", page); }
  int OnBack(int n) override {
    if (m_log) m_log->push_back(m_name + " back");
    return CViewCutPage::OnBack(n);
  }
  int CreatePage(PageViewInfo* info, int a, int b, void* c, int d) override {
    // Logs 0 both for a page of type 0 and for null info.
    if (m_log) m_log->push_back(m_name + " rebuild " + std::to_string(info ? info->m_nPageType : 0));
    return CViewCutPage::CreatePage(info, a, b, c, d);
  }
  void RequestData() override {
    if (m_log) m_log->push_back(m_name + " requests");
    CViewCutPage::RequestData();
  }
  int AddPageStock(const PageViewInfo* info, StockArray* list, int index) override {
    if (m_log) m_log->push_back(m_name + " stocks " + std::to_string(list ? list->GetSize() : 0));
    return CViewCutPage::AddPageStock(info, list, index);
  }
  // Logged in place of the base class's menu, so no popup comes up.
  void ShowBlockMenu(UINT, int, int) override {
    if (m_log) m_log->push_back(m_name + " block menu");
  }
  void ShowStockMenu(UINT, int, int, int) override {
    if (m_log) m_log->push_back(m_name + " stock menu");
  }
  LRESULT OnDragData(WPARAM wParam, LPARAM) override { return Slot("drag", wParam); }
  LRESULT OnCoolTabClick(WPARAM wParam, LPARAM) override { return Slot("tab", wParam); }
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM) override { return Slot("tab right", wParam); }
  void OnReportCommand(UINT id) override {
    if (m_log) m_log->push_back(m_name + " report " + std::to_string(id));
  }
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    // Swallows the key: it is logged and goes no further, which shows a key handed over by another
    // page without running this page's own dispatch. Needs a bound log, since m_log is not tested
    // here.
    if (logKeyDowns) {
      m_log->push_back(m_name + " keydown " + std::to_string(nChar));
      return;
    }
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  int IsRightView() override { return rightView; }
  int IsMultiView() override { return multiView; }
  StockUserInfo* GetCurStock(PageViewInfo* info) override {
    return ownStock ? curStock : CViewCutPage::GetCurStock(info);
  }
  void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactive) override {
    // Logs this page's own activation, not a deactivation or another view's, and reads the flag
    // before the base class runs, so the entry holds the value in force when the call came in.
    if (m_log && bActivate && pActivate == this)
      m_log->push_back(m_name + " activated while the flag is " + std::to_string(g_bViewActivated));
    CViewCutPage::OnActivateView(bActivate, pActivate, pDeactive);
  }

  // Keyed by the names the overrides pass to Key, such as F5 or PageDown. A name without an entry
  // answers 0, so a misspelt one goes unnoticed.
  std::map<std::string, int> answers;
  bool throwOnAnswer = false;
  // Runs inside the page's handling of an answer.
  std::function<void()> onAnswer;
  bool logKeyDowns = false;
  int rightView = 0;
  int multiView = 0;
  // With ownStock the page's instrument is curStock, null included.
  bool ownStock = false;
  StockUserInfo* curStock = nullptr;

 private:
  LRESULT Slot(const char* what, WPARAM wParam) {
    if (m_log) m_log->push_back(m_name + " " + what + " " + std::to_string(wParam));
    return 11;
  }
  // Logs the page passed in, not the page it runs on, as in F5@a. A null page or one that is no
  // TestPage is logged as a question mark.
  int Key(const char* fn, CViewCutPage* page) {
    auto* named = dynamic_cast<TestPage*>(page);
    if (m_log) m_log->push_back(std::string(fn) + "@" + (named ? named->m_name : "?"));
    auto it = answers.find(fn);
    return it == answers.end() ? 0 : it->second;
  }
  std::string m_name;
  Log* m_log = nullptr;
};

// A page frame that logs the host frame's active cut view, the keys it is sent and the
// units it sends.
class RecordingPageFrame : public CChildFrame {
 public:
  int SetActCutView(void* view, int n) override {
    // The pointer went through void, so this cast gives back the right view only when the caller
    // passed it as a CView pointer.
    actCut.push_back(static_cast<CView*>(view));
    (void)n;
    return CChildFrame::SetActCutView(view, n);
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYDOWN) keys.push_back({wParam, lParam});
    return CChildFrame::WindowProc(msg, wParam, lParam);
  }
  int LinkTradeStock(StockUserInfo* stock) override {
    linked.push_back(stock);
    return 0;
  }
  // What leaves for the servers, unit by unit.
  int SendUnit(void* packet, int length, int, long) override {
    // Copied by length, so zero bytes inside a packet are kept and the sender may reuse its
    // buffer. The base class is not called, so the unit stops here.
    sent.emplace_back(static_cast<const char*>(packet), (size_t)length);
    return 1;
  }
  std::vector<std::string> sent;
  std::vector<CView*> actCut;
  std::vector<std::pair<WPARAM, LPARAM>> keys;
  std::vector<StockUserInfo*> linked;
};

// Gives each test a main window with one active page frame. Pages belong to their windows and are
// held as plain pointers, while charts and tables belong to the fixture.
class CutPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Created with new and not deleted here: an MFC frame window deletes itself once its window is
    // destroyed.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    // Set before the page frame is made, so code that looks for the main window through the
    // application finds it during creation.
    app.m_pMainWnd = main;
    frame = MakeFrame();
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    main->MDIActivate(frame);
    kr::test::PumpPending();
  }
  void TearDown() override {
    // Process-wide state, held up only while the windows go and taken down again for the next
    // test.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    // The main window object deleted itself above, so the application must not keep the pointer.
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    // Key bindings are static; without this a binding added by one test would still apply in the
    // next.
    CKeyManager::Free();
  }

  // The page frame the tests run in; a test's own frame class in its place.
  virtual RecordingPageFrame* MakeFrame() { return new RecordingPageFrame; }
  // A page view of the frame; the first one made becomes the frame's page view.
  TestPage* NewPage(const char* name, CRect rc = CRect(0, 0, 800, 600), CWnd* parent = nullptr) {
    auto* page = new TestPage;
    page->Bind(name, &log);
    // The id rises by one with each page made, so pages under the same parent do not share one.
    EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, parent ? parent : frame,
                             AFX_IDW_PANE_FIRST + (UINT)pages.size(), nullptr));
    // Called by hand because the page is created directly, without a document template whose frame
    // would send the initial update.
    page->OnInitialUpdate();
    frame->AddPageView(page);
    pages.push_back(page);
    return page;
  }
  // A chart object that becomes the page's display object.
  RecordingChart* GiveChart(CViewCutPage* page, const char* name) {
    charts.push_back(std::make_unique<RecordingChart>(name, &log));
    RecordingChart* c = charts.back().get();
    page->AddObject(c);
    page->SetCurObj(c);
    return c;
  }
  RecordingTable* GiveTable(CViewCutPage* page) {
    tables.push_back(std::make_unique<RecordingTable>(&log));
    RecordingTable* t = tables.back().get();
    // A child of the page, so its window goes with the page while the C++ object stays in tables.
    // It is handed to the page once the window exists.
    EXPECT_TRUE(t->Create(AfxRegisterWndClass(0), "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), page, 501));
    page->SetTableWnd(t);
    return t;
  }
  // FALSE keeps OnActivateView(TRUE) from reaching the new view, though the view it replaces is
  // still told it lost activation. Tests that need the page to know it is active call
  // OnActivateView themselves.
  void Activate(CView* page) { frame->SetActiveView(page, FALSE); }

  // Objects outlive the windows: the frame goes in TearDown.
  std::vector<std::unique_ptr<RecordingChart>> charts;
  std::vector<std::unique_ptr<RecordingTable>> tables;
  // Declared after charts and tables and so destroyed before them: their destructors must not
  // write to it.
  Log log;
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  RecordingPageFrame* frame = nullptr;
  // Not owned: an MFC view deletes itself with its window, so an entry is stale once a test has
  // destroyed its page.
  std::vector<TestPage*> pages;
};

}  // namespace cutpagetest
