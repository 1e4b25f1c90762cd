// The client on the simulator as its start-up lays it out for a trader's road through the
// pages: the shipped report tabs in the test's settings folder, every page type's document
// template, and the main frame with no page yet; each test opens its first page itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <afxsock.h>
#include <afxwin.h>

#include "CommDataManager.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewReport.h"
#include "settings/DataInitThread.h"
#include "tables/quote/KqGridTable.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace clientsim {

// Every page type's document template, added to the application and to its page manager
// (the application's document manager, made before).
inline void AddPageTemplates(CWinApp& app) {
  int count = 0;
  const kr::quote::PageTemplateRow* rows = kr::quote::PageTemplateRows(&count);
  for (int i = 0; i < count; ++i) {
    auto* t = new CKqMultiDocTemplate(IDR_QUOTEBOARD_PAGE, RUNTIME_CLASS(CQuoteboardDoc), rows[i].frameClass ? rows[i].frameClass : RUNTIME_CLASS(CChildFrame),
                                      rows[i].viewClass);
    app.AddDocTemplate(t);
    static_cast<CKqDocManager*>(app.m_pDocManager)->RegisterTemplateType(rows[i].pageType, t);
  }
}

// The answers the road sees, by type, with the instrument each is for.
class AnswerWatcher : public NotifyWindow {
 public:
  std::vector<DataHead> heads;
  int Count(int type) const {
    return (int)std::count_if(heads.begin(), heads.end(), [&](const DataHead& h) { return h.m_type == type; });
  }
  // The quote answers of the tables: plain (0x0201) and sorted on the server (0x0203), as a
  // page sorted by a column (the everything page by code) asks its rows sorted.
  int Quotes() const { return Count(0x0201) + Count(0x0203); }
  int CountFor(int type, const char* code) const {
    return (int)std::count_if(heads.begin(), heads.end(), [&](const DataHead& h) {
      return h.m_type == type && std::strncmp(h.m_privateKey.m_code.m_code, code, 6) == 0;
    });
  }

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < (int)sizeof(DataHead)) return;
    DataHead head;
    std::memcpy(&head, rec.m_pData, sizeof head);
    heads.push_back(head);
  }
};

// The road's client: the main frame, the templates and the watcher signed up; report is the
// report page once a test has opened it.
class RoadFixture : public ::testing::Test {
 protected:
  explicit RoadFixture(const qsim::Settings& settings = qsim::testing::TestSettings()) : sim(settings) {}

  void SetUp() override {
    // The application's profile (the right bars' widths among what goes there) is this
    // process's own, so that no other run finds what this one kept.
    profile = CKqFilePath::GetPath(4) + ("road_profile_" + std::to_string(::getpid()) + ".ini").c_str();
    ::DeleteFileA(profile);
    app.m_pszProfileName = profile;
    ASSERT_TRUE(AfxSocketInit());
    ASSERT_TRUE(sim.ok());
    CApiCommunication::SetLibraryName(NULL);
    WriteSimSettings(sim.port());
    kr::quote::ResetMainFrameHooks();
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
    // The shipped report tabs (beside the test program), in the test's own settings folder.
    const std::filesystem::path shipped =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Setting" / "ReportTab.ini";
    std::string folder = (LPCSTR)CKqFilePath::GetPath(4);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    ASSERT_TRUE(std::filesystem::copy_file(shipped, std::filesystem::path(folder) / "ReportTab.ini",
                                           std::filesystem::copy_options::overwrite_existing, ec))
        << shipped << ": " << ec.message();
    app.m_pDocManager = new CKqDocManager;
    main = new CMainFrame;
    ASSERT_TRUE(main->Create(CMainFrame::kClassName, "主窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700),
                             nullptr, nullptr));
    app.m_pMainWnd = main;
    ASSERT_TRUE(watcher.Make());
    RegisterNotifyWindow(&watcher);
    kr::quote::net::SetCodeTableHandOver([this](const std::function<void()>& work) { watcher.Run(work); });
    AddPageTemplates(app);
  }
  void TearDown() override {
    kr::quote::net::SetCodeTableHandOver(nullptr);
    UnregisterNotifyWindow(&watcher);
    if (CCommDataManager* m = GetCommDataManager()) m->SetAllThreadExit();
    watcher.DestroyWindow();
    SetClosingAllPages(true);
    if (::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    g_ResManager.ReleaseResHandle();
    app.m_pszProfileName = nullptr;
    ::DeleteFileA(profile);
  }
  CKqDocManager* manager() { return static_cast<CKqDocManager*>(app.m_pDocManager); }

  void Capture(const char* name) { CaptureRedrawn(main, name); }
  static CViewCutPage* ActiveView() {
    CKqChildFrame* frame = GetActiveChildFrame();
    return frame ? frame->GetActiveCutPageView() : nullptr;
  }
  static int PageType(CViewCutPage* view) { return static_cast<CKqView*>(view)->GetPageInfo()->m_nPageType; }
  static std::string PageCode(CViewCutPage* view) {
    return (LPCSTR) static_cast<CKqView*>(view)->GetPageInfo()->GetCode();
  }
  // A key as the user presses it: to the window with the focus, else the active page.
  static void Press(UINT vk) {
    HWND target = ::GetFocus();
    if (!target)
      if (CViewCutPage* view = ActiveView()) target = view->GetSafeHwnd();
    ASSERT_NE(target, nullptr);
    ::SendMessage(target, WM_KEYDOWN, vk, 1);
    ::SendMessage(target, WM_KEYUP, vk, 1);
    kr::test::PumpPending();
  }
  CKqGridTable* ReportGrid() {
    CViewCutPage* view = report;
    if (!view || !view->GetTableWnd() || !::IsWindow(view->GetTableWnd()->GetSafeHwnd())) return nullptr;
    return view->GetTableWnd()->GetTable();
  }
  // The column's figures in the rows on screen; -1e9 for a row without its stock.
  static std::vector<double> ColumnFigures(CKqGridTable* grid, WORD id) {
    std::vector<double> out;
    const int col = grid->FindColumnIndex(id);
    const CCellRange shown = grid->GetVisibleNonFixedCellRange();
    for (int r = grid->m_nFixedRows; col >= 0 && r <= shown.maxRow && r < grid->GetRowCount(); ++r)
      out.push_back(grid->GetRowStock(r) ? std::atof((LPCSTR)grid->GetItemText(r, col)) : -1e9);
    return out;
  }
  // Rows shown, every one with a stock, in descending order of the column's figures, with
  // at least two different figures (the market has traded).
  static bool Descending(CKqGridTable* grid, WORD id) {
    const std::vector<double> v = ColumnFigures(grid, id);
    if (v.size() < 5) return false;
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] == -1e9 || (i > 0 && v[i] > v[i - 1] + 1e-9)) return false;
    return v.front() > v.back();
  }
  // The report table sorted by the column on screen: the rows that come a moment after a
  // page's first ones are answered in the same order.
  bool SortedShown(WORD id) {
    CKqGridTable* grid = nullptr;
    auto sorted = [&] { return (grid = ReportGrid()) && grid->m_nSortColumnID == id && Descending(grid, id); };
    if (!kr::test::PumpUntil(sorted, 15000)) return false;
    kr::test::PumpFor(800);
    return kr::test::PumpUntil(sorted, 15000);
  }
  static std::string Figures(CKqGridTable* grid, WORD id) {
    std::string out;
    for (double v : ColumnFigures(grid, id)) out += std::to_string(v) + " ";
    return out;
  }
  // The report page switched to the ranking page (272) of Shanghai A shares; false without
  // the report's table window.
  bool ShowRankingPage() {
    CTableBaseWnd* window = report ? report->GetTableWnd() : nullptr;
    if (!window) return false;
    PageViewInfo page;
    page.m_nPageType = 272;
    page.m_nOptions = 0x140;
    page.m_nMarket = 0x1101;
    window->SetPageInfo(&page, 1);
    return true;
  }
  // The start page with its quote table filled: the client logged in.
  CKqGridTable* StartPage() {
    manager()->OnFileNew();
    CKqGridTable* grid = nullptr;
    EXPECT_TRUE(kr::test::PumpUntil([&] { return CodeTableIn(0x1100) && CodeTableIn(0x1200); }, 30000));
    EXPECT_TRUE(kr::test::PumpUntil([&] {
      report = dynamic_cast<CViewReport*>(ActiveView());
      grid = ReportGrid();
      return grid && grid->GetRowCount() > 10;
    }, 30000)) << "the report page's table\n" << sim.Dump();
    return grid;
  }
  // The start page's row of `code` opened with Enter, as the trader opens it: the stock's page
  // frame, or null when the table never showed the row.
  CKqChildFrame* OpenRow(const char* code) {
    // The start-up's last refresh clears every push before it asks the pages again: a page
    // opened before it would lose the pushes of its side panels.
    EXPECT_TRUE(kr::test::PumpUntil([] { return kr::quote::DataInitSettled(); }, 30000));
    CKqGridTable* grid = nullptr;
    EXPECT_TRUE(kr::test::PumpUntil([&] {
      report = dynamic_cast<CViewReport*>(ActiveView());
      grid = ReportGrid();
      return grid && grid->GetRowCount() > 10;
    }, 30000)) << sim.Dump();
    if (!grid) return nullptr;
    CKqChildFrame* reportFrame = GetActiveChildFrame();
    int row = -1;
    EXPECT_TRUE(kr::test::PumpUntil([&] {
      for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r)
        if (StockUserInfo* s = grid->GetRowStock(r); s && std::string(s->m_stockCode.m_code, 6) == code) {
          row = r;
          return true;
        }
      return false;
    }, 10000));
    if (row < 0) return nullptr;
    grid->SetFocus();
    grid->SetFocusCell(row, 1);
    grid->SelectRows(CCellID(row, 1));
    Press(VK_RETURN);
    CKqChildFrame* page = GetActiveChildFrame();
    EXPECT_NE(page, reportFrame);
    return page;
  }

  CKqControlApp app;
  LoggingSimulator sim;
  CMainFrame* main = nullptr;
  AnswerWatcher watcher;
  CViewReport* report = nullptr;
  CString profile;
};

}  // namespace clientsim
