// The table builders of a cut page: which page hosts a table, a slot's window kept and bound
// again, a window that went replaced, the error report of a window that cannot be made, the
// report-reuse flag taken once, and a page in a frame that is not the active one building
// the table itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ReportReuse.h"
#include "pages/cutpage/TablePages.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tables/TableBaseWndDetail.h"
#include "pages/views/ViewDetail.h"
#include "pages/views/ViewReport.h"

namespace {

using Log = std::vector<std::string>;
// Null between tests, so a message handled while no fixture is live logs nothing. While set, it
// points into the running fixture, and TearDown must clear it before that object goes.
Log* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// A detail page that logs its layouts, rebuilds and requests without building anything.
class LoggingDetail : public CViewDetail {
 public:
  // Logs first and then lets the base lay out, so the tests count real layouts without replacing
  // them.
  void SetSize(CRect rect, int flag) override {
    Note(name + " size");
    CViewDetail::SetSize(rect, flag);
  }
  // Records the page type it was handed, with a null info logged as 0, and stops there, so no
  // child windows of the page's own appear among the tables the tests count.
  int CreatePage(PageViewInfo* info, int, int, void*, int) override {
    Note(name + " build " + std::to_string(info ? info->m_nPageType : 0));
    return 0;
  }
  void RequestData() override { Note(name + " request"); }
  std::string name;
};

class LoggingReport : public CViewReport {
 public:
  int CreatePage(PageViewInfo* info, int, int, void*, int) override {
    Note(name + " build " + std::to_string(info ? info->m_nPageType : 0));
    // The tests expect 1 from AddTable over this 0, so what AddTable returns is not the build's
    // own result.
    return 0;
  }
  void RequestData() override { Note(name + " request"); }
  std::string name;
};

// A table window whose creation fails, and one that counts its ends.
class FailingTable : public CTableBaseWnd {
  // CreateTableWnd is given a runtime class and not an object, so each table type used here needs
  // its dynamic-creation macros.
  DECLARE_DYNCREATE(FailingTable)
 public:
  // Refuses without making a window, which leaves a live object that has no handle.
  BOOL Create(PageViewInfo*, const RECT&, CWnd*, UINT) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(FailingTable, CTableBaseWnd)

int g_tablesGone = 0;
class CountedTable : public CTableBaseWndDetail {
  DECLARE_DYNCREATE(CountedTable)
 public:
  // Counts deleted objects, not destroyed windows; the replacement test needs to tell the two
  // apart.
  ~CountedTable() override { ++g_tablesGone; }
};
IMPLEMENT_DYNCREATE(CountedTable, CTableBaseWndDetail)

// A file of the program folder, read through the platform's files (its paths are the
// program's own).
std::string ReadFile(const CString& path) {
  std::string out;
  // Sharing for writing lets the open succeed while a writer still holds the file.
  HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  // A file that cannot be opened reads as empty text, so a search in it fails the expectation
  // instead of stopping the run.
  if (h == INVALID_HANDLE_VALUE) return out;
  char buffer[4096];
  // Holds the length of each chunk, so the buffer needs no terminator; the loop ends on a failed
  // read or one of zero bytes.
  DWORD got = 0;
  while (::ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  ::CloseHandle(h);
  return out;
}

// The page frames the builders find, by view type.
std::map<int, CFrameWnd*> g_pagesByType;
// Answers from the map alone and ignores its second argument. A view type without an entry gives
// null, which is how a test says that no page serves it.
CFrameWnd* FindPage(int nViewType, int) {
  auto it = g_pagesByType.find(nViewType);
  return it == g_pagesByType.end() ? nullptr : it->second;
}

class CutPageTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log and the opener go in before any window is made, so nothing a page does while it is
    // created is missed.
    g_log = &log;
    g_tablesGone = 0;
    // The flag is a global of the program, so it is lowered here and again in TearDown to keep one
    // test from steering the next.
    g_bReuseReportView = false;
    before = kr::quote::SetTablePageOpener(&FindPage);
    // Made with new and not deleted here: an MFC frame deletes itself once its window is
    // destroyed, so main is not to be used after DestroyWindow.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
  }
  void TearDown() override {
    // Raised only while the main window takes its pages down, then lowered so that the next test
    // starts with it off.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    // Messages still queued are handled while the opener and the log are in place; restoring those
    // first would let late messages meet other state.
    kr::test::PumpPending();
    kr::quote::SetTablePageOpener(before);
    // The frames in the map went with the main window, so its pointers must not outlive this test.
    g_pagesByType.clear();
    g_bReuseReportView = false;
    g_log = nullptr;
  }
  // A page frame of a view type with one page view of class T.
  template <class T>
  T* NewPage(const char* name, int nViewType) {
    // Frame and page are owned by their windows and go when the main window is destroyed, so
    // callers never delete the returned page.
    auto* frame = new CChildFrame;
    EXPECT_TRUE(frame->Create(nullptr, name, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    // The page id is the view type itself, so the page counts as the host of that type.
    frame->GetPageDefine()->m_nPageID = nViewType;
    auto* page = new T;
    page->name = name;
    EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    // Called by hand because the view was created directly, not by a frame that sends the initial
    // update.
    page->OnInitialUpdate();
    frame->AddPageView(page);
    frame->SetActiveView(page, FALSE);
    // One frame per view type: a second page of the same type would take the first one's place.
    g_pagesByType[nViewType] = frame;
    return page;
  }
  static int Count(const Log& l, const std::string& line) { return (int)std::count(l.begin(), l.end(), line); }
  // Counts direct children only. The permanent handle map is asked, so a window without a lasting
  // object gives null and is not counted.
  static int TableChildren(CWnd* host) {
    int n = 0;
    for (CWnd* c = host->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
      if (dynamic_cast<CTableBaseWnd*>(CWnd::FromHandlePermanent(c->GetSafeHwnd()))) ++n;
    return n;
  }

  Log log;
  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  kr::quote::TablePageOpener before = nullptr;
};

TEST_F(CutPageTables, TheDetailTableBuiltTwiceIsOneWindowAndTheSecondBuildLaysOutNoPage) {
  LoggingDetail* page = NewPage<LoggingDetail>("detail", 26023);
  // The frame has to be the active one here; a request from an inactive frame can take another
  // path, as the last two tests show.
  static_cast<CMDIChildWnd*>(page->GetParentFrame())->MDIActivate();
  PageViewInfo* info = static_cast<CKqView*>(page)->GetPageInfo();
  info->m_nPageType = 97;

  ASSERT_EQ(page->AddDetailTable(nullptr), 1);
  CTableBaseWnd* first = page->GetDetailTableSlot();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CTableBaseWndDetail)));
  EXPECT_EQ(page->GetTableWnd(), first);
  EXPECT_EQ(first->GetParent(), page);
  EXPECT_EQ(Count(log, "detail size"), 1) << "a new window lays the page out";

  // Without clearing, the layout of the first build would still be counted and the 0 below could
  // not hold.
  log.clear();
  // Hidden first, so the visibility check proves that the second call shows it. That check also
  // needs visible parents, hence WS_VISIBLE on the main window, frame and page.
  first->ShowWindow(SW_HIDE);
  ASSERT_EQ(page->AddDetailTable(nullptr), 1);
  EXPECT_EQ(page->GetDetailTableSlot(), first);
  EXPECT_EQ(TableChildren(page), 1);
  EXPECT_TRUE(first->IsWindowVisible()) << "the kept window is shown again";
  EXPECT_EQ(Count(log, "detail size"), 0) << "a kept window does not lay the page out";
}

TEST_F(CutPageTables, AWindowDestroyedBehindThePageIsReplacedAndItsObjectDeleted) {
  LoggingDetail* page = NewPage<LoggingDetail>("detail", 26023);
  static_cast<CMDIChildWnd*>(page->GetParentFrame())->MDIActivate();
  CTableBaseWnd* slot = nullptr;
  ASSERT_EQ(page->CreateTableWnd(slot, RUNTIME_CLASS(CountedTable), 26023), 1);
  CTableBaseWnd* first = slot;
  // Only the window goes; the slot still points at the object, so the next call meets a filled
  // slot without a window.
  first->DestroyWindow();
  ASSERT_EQ(page->CreateTableWnd(slot, RUNTIME_CLASS(CountedTable), 26023), 1);
  EXPECT_EQ(g_tablesGone, 1) << "the object of the window that went is deleted";
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(::IsWindow(slot->GetSafeHwnd()));
  EXPECT_EQ(page->GetTableWnd(), slot);
  // The page's own slots are emptied, objects and all, when the page goes.
  page->DestroyTableWnds();
  EXPECT_EQ(page->GetDetailTableSlot(), nullptr);
  // This slot is a local of the test and not one of the page's, so the test deletes its object
  // itself.
  delete slot;
}

TEST_F(CutPageTables, AWindowThatCannotBeMadeIsReportedWithTheHostsTitle) {
  LoggingDetail* page = NewPage<LoggingDetail>("detail", 26023);
  static_cast<CMDIChildWnd*>(page->GetParentFrame())->MDIActivate();
  // The log is deleted before the call, so what is read from it afterwards was written during this
  // test.
  const CString logFile = CKqFilePath::GetPath(4) + "runlog.dat";
  ::DeleteFileA(logFile);
  CTableBaseWnd* slot = nullptr;
  EXPECT_EQ(page->CreateTableWnd(slot, RUNTIME_CLASS(FailingTable), 26023), 0);
  EXPECT_NE(slot, nullptr) << "the object stays in the slot";
  EXPECT_EQ(page->GetTableWnd(), nullptr);
  const std::string text = ReadFile(logFile);
  EXPECT_NE(text.find("文件：ViewCutPageReport 行：240"), std::string::npos) << text;
  EXPECT_NE(text.find("创建TabBaseWnd失败！ -"), std::string::npos) << text;
  delete slot;

  // No page of the view type: nothing is made, the report names no parent.
  g_pagesByType.clear();
  // The map is empty and the page's own id no longer matches 26023, so neither route yields a
  // host.
  static_cast<CKqChildFrame*>(page->GetParentFrame())->GetPageDefine()->m_nPageID = 26201;
  CTableBaseWnd* none = nullptr;
  EXPECT_EQ(page->CreateTableWnd(none, RUNTIME_CLASS(CTableBaseWndDetail), 26023), 0);
  EXPECT_EQ(none, nullptr);
  EXPECT_NE(ReadFile(logFile).find("父窗口NULL"), std::string::npos);
}

TEST_F(CutPageTables, TheReuseFlagIsTakenOnceAndViewTypeZeroIsTheReportPage) {
  LoggingReport* other = NewPage<LoggingReport>("other", 26201);
  LoggingReport* current = NewPage<LoggingReport>("current", 26202);
  static_cast<CMDIChildWnd*>(current->GetParentFrame())->MDIActivate();
  // Its 130 comes back in the log, which shows that the info handed in is what gets built.
  PageViewInfo info;
  info.m_nPageType = 130;

  g_bReuseReportView = true;
  // The third argument is 0 and no data request is logged; with 1 in the next call the request
  // follows the build.
  EXPECT_EQ(current->AddTable(&info, 0, 0), 1);
  EXPECT_EQ(log, (Log{"current build 130"})) << "the flag reuses the report view in hand";
  EXPECT_FALSE(g_bReuseReportView);

  log.clear();
  EXPECT_EQ(current->AddTable(&info, 26201, 1), 1);
  EXPECT_EQ(log, (Log{"other build 130", "other request"})) << "without the flag the report page takes it";
  (void)other;

  // A page of a type no frame serves: nothing takes it, and the flag is lowered all the same.
  log.clear();
  g_bReuseReportView = true;
  // Even with the flag up, the current report page does not take 26024, and the map has no frame
  // for it.
  EXPECT_EQ(current->AddTable(&info, 26024, 1), 0);
  EXPECT_FALSE(g_bReuseReportView);
  EXPECT_TRUE(log.empty());
}

TEST_F(CutPageTables, APageInAnInactiveFrameBuildsTheTableItselfWithItsData) {
  LoggingDetail* detail = NewPage<LoggingDetail>("detail", 26023);
  LoggingReport* asker = NewPage<LoggingReport>("asker", 26201);
  static_cast<CMDIChildWnd*>(asker->GetParentFrame())->MDIActivate();
  ASSERT_NE(GetActiveChildFrame(), detail->GetParentFrame());
  // Set on the asking page only. The null info passed below makes the page use its own, so 98 in
  // the detail page's log shows that the asker's info travelled.
  static_cast<CKqView*>(asker)->GetPageInfo()->m_nPageType = 98;

  EXPECT_EQ(asker->AddDetailTable(nullptr), 1) << "the detail page took the request";
  EXPECT_EQ(log, (Log{"detail build 98", "detail size", "detail request"}));
  EXPECT_EQ(asker->GetDetailTableSlot(), nullptr) << "the asking page makes no window";
}

TEST_F(CutPageTables, TheHostPageInAnInactiveFrameBuildsItsOwnTableRatherThanHandingItOnForEver) {
  // This page is also what FindPage returns for 26023, so passing the request to the host would
  // bring it straight back.
  LoggingDetail* detail = NewPage<LoggingDetail>("detail", 26023);
  LoggingReport* other = NewPage<LoggingReport>("other", 26201);
  static_cast<CMDIChildWnd*>(other->GetParentFrame())->MDIActivate();
  ASSERT_NE(GetActiveChildFrame(), detail->GetParentFrame());
  ASSERT_EQ(detail->AddDetailTable(nullptr), 1);
  ASSERT_NE(detail->GetDetailTableSlot(), nullptr);
  EXPECT_EQ(detail->GetTableWnd(), detail->GetDetailTableSlot());
  EXPECT_EQ(Count(log, "detail build 0"), 0) << "nothing handed back to itself";
}

}  // namespace
