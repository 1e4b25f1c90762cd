// The information search: a keyword query over the kept index files of both tree files,
// the date mode and its refusals, the worker that cannot start, one search at a time, a
// stop and a cancel while the worker runs.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "info/search/DlgInfoSearch.h"
#include "info/search/search_res.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"

namespace {

std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}

InfoIndex Record(int date, const char* title) {
  InfoIndex r{};
  r.m_lDate = date;
  std::strncpy(r.m_szTitle, title, sizeof r.m_szTitle - 1);
  return r;
}

void WriteIndex(const CString& path, const std::vector<InfoIndex>& recs) {
  CKqTools::CreatPath(path.Left(path.ReverseFind('\\') + 1));
  std::ofstream out(Native(path), std::ios::binary);
  for (const InfoIndex& r : recs) out.write(reinterpret_cast<const char*>(&r), sizeof r);
}

class InfoSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const CString setting = CKqFilePath::GetPath(4);
    std::filesystem::remove(Native(setting + "InfoTree.ini"));
    std::filesystem::remove(Native(setting + "infopath.ini"));
    std::filesystem::remove_all(Native(ZetSearchPath()));
    ::WritePrivateProfileStringA("测试资讯", "公告", "list/gg.idx;text/%s", setting + "InfoTree.ini");
    ::WritePrivateProfileStringA("测试资讯", "空", "list/none.idx", setting + "InfoTree.ini");
    ::WritePrivateProfileStringA("F10资讯", "%sF10资讯路径", "f10/shase%s.idx;f10/%s", setting + "infopath.ini");
    const CString data = CKqFilePath::GetPath(10);
    WriteIndex(data + "测试资讯\\公告\\gg.idx",
               {Record(20260105, "年报公告"), Record(20260106, "季报公告"), Record(20260107, "年报摘要")});
    WriteIndex(data + "F10资讯\\%sF10资讯路径\\shase600000.idx", {Record(20260104, "年报公告正文")});
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    g_infoSearchState = 0;
  }
  void TearDown() override {
    CDlgInfoSearch::s_startWorker = saved;
    g_infoSearchState = 0;
    parent.DestroyWindow();
    kr::test::PumpPending();
  }
  CDlgInfoSearch* Open() {
    auto* dlg = dynamic_cast<CDlgInfoSearch*>(ShowInfoSearch(&parent));
    EXPECT_NE(dlg, nullptr);
    return dlg;
  }
  static CString Button(CDlgInfoSearch* dlg) {
    CString s;
    dlg->GetDlgItemText(IDOK, s);
    return s;
  }
  static CString Status(CDlgInfoSearch* dlg) {
    CString s;
    dlg->m_status.GetWindowText(s);
    return s;
  }
  // Serves the dialog's thread until the worker is done: the window itself makes the
  // search idle, when the worker's last message reaches it.
  static void WaitIdle() {
    while (g_infoSearchState.load() != 0) {
      kr::test::PumpPending();
      std::this_thread::yield();
    }
    kr::test::PumpPending();
  }
  static std::vector<std::string> Titles(const CString& file) {
    int count = 0;
    FavoritesSearchIndex* recs = GetDataByFavorites(count, file);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.emplace_back(recs[i].m_index.m_szTitle);
    delete[] recs;
    return out;
  }

  CWnd parent;
  bool (*saved)(CDlgInfoSearch*) = CDlgInfoSearch::s_startWorker;
};

TEST_F(InfoSearch, KeywordsJoinedByPlusSearchBothTreeFilesAndNameTheResult) {
  CDlgInfoSearch* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->GetMode(), IDC_SEARCH_BY_KEY);
  EXPECT_FALSE(dlg->m_from.IsWindowEnabled());
  std::string dir = kr::test::CaptureDir("../quote/info");
  dlg->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  if (!dir.empty()) kr::display::CaptureWindow(dlg->m_hWnd, (dir + "/info_search.png").c_str());
  HWND hwnd = dlg->m_hWnd;
  dlg->m_keys.SetWindowText(" 年报 + 公告 ");
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  const CString result = ZetSearchPath() + "年报+公告.fav";
  WaitIdle();
  // infopath.ini is searched first, then InfoTree.ini.
  EXPECT_EQ(Titles(result), (std::vector<std::string>{"年报公告正文", "年报公告"}));
  // The hits carry their sources: the section, the key and the tree file.
  int count = 0;
  FavoritesSearchIndex* recs = GetDataByFavorites(count, result);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(recs[0].m_szUnion, "%s特色资讯路径;F10资讯;%sF10资讯路径;infopath.ini");
  EXPECT_STREQ(recs[1].m_szUnion, "%s特色资讯路径;测试资讯;公告;InfoTree.ini");
  delete[] recs;
  EXPECT_TRUE(::IsWindow(hwnd)) << "outside the client's main frame the results are not shown and it stays";

  // A saved query is offered next time; a date query is not.
  std::ofstream(Native(ZetSearchPath() + "时间查找：从20260101到20260102.fav")) << "";
  CDlgInfoSearch* next = Open();
  EXPECT_GE(next->m_keys.FindStringExact(-1, "年报+公告"), 0);
  EXPECT_EQ(next->m_keys.GetCount(), 1);
  next->DestroyWindow();
  ::DestroyWindow(hwnd);
}

TEST_F(InfoSearch, TheDateModeRefusesABackwardRangeAndNamesItsResultByTheDates) {
  CDlgInfoSearch* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  dlg->SendMessage(WM_COMMAND, IDC_SEARCH_BY_DATE, 0);
  EXPECT_TRUE(dlg->m_from.IsWindowEnabled());
  EXPECT_FALSE(dlg->m_keys.IsWindowEnabled());
  const CTime d5(2026, 1, 5, 12, 0, 0), d6(2026, 1, 6, 12, 0, 0);
  dlg->m_from.SetTime(&d6);
  dlg->m_to.SetTime(&d5);
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(kr::UiScript::LogLines().back().find("日期输入不合法!"), std::string::npos);
  }
  EXPECT_EQ(g_infoSearchState.load(), 0);
  EXPECT_EQ(std::string((LPCSTR)Button(dlg)), "开始检索");
  dlg->m_from.SetTime(&d5);
  dlg->m_to.SetTime(&d6);
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  WaitIdle();
  EXPECT_EQ(Titles(ZetSearchPath() + "时间查找：从20260105到20260106.fav"), (std::vector<std::string>{"年报公告", "季报公告"}));
  dlg->DestroyWindow();
}

TEST_F(InfoSearch, AWorkerThatCannotStartLeavesTheDialogIdleAndOneSearchRunsAtATime) {
  CDlgInfoSearch* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  CDlgInfoSearch::s_startWorker = [](CDlgInfoSearch*) { return false; };
  dlg->m_keys.SetWindowText("年报");
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(g_infoSearchState.load(), 0);
  EXPECT_EQ(std::string((LPCSTR)Button(dlg)), "开始检索");

  // Another dialog's search runs: this one starts nothing.
  CDlgInfoSearch::s_startWorker = saved;
  g_infoSearchState = 2;
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(std::string((LPCSTR)Button(dlg)), "开始检索");
  EXPECT_EQ(g_infoSearchState.load(), 2);
  g_infoSearchState = 0;
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    dlg->m_keys.SetWindowText("");
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_NE(kr::UiScript::LogLines().back().find("请输入关键字!"), std::string::npos);
  }
  dlg->DestroyWindow();
}

// The worker held until the test lets it run, so that stop and cancel come mid-search.
CDlgInfoSearch* g_held = nullptr;
bool HoldWorker(CDlgInfoSearch* dlg) {
  g_held = dlg;
  g_infoSearchState = 2;
  return true;
}

// The held worker run on a thread of its own, this thread serving its sends until it ends.
void RunHeldWorker() {
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    g_held->RunSearch();
    ended = true;
  });
  EXPECT_TRUE(kr::test::PumpUntil([&] { return ended.load(); }));
  worker.join();
  kr::test::PumpPending();
}

TEST_F(InfoSearch, StopAndCancelWhileTheWorkerRuns) {
  CDlgInfoSearch::s_startWorker = &HoldWorker;
  CDlgInfoSearch* dlg = Open();
  ASSERT_NE(dlg, nullptr);
  dlg->m_keys.SetWindowText("年报");
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_EQ(std::string((LPCSTR)Button(dlg)), "停止检索");
  {
    kr::UiScript script;
    script.MsgBox(IDYES);
    dlg->SendMessage(WM_COMMAND, IDOK, 0);
  }
  EXPECT_EQ(g_infoSearchState.load(), kInfoSearchStop);
  EXPECT_EQ(std::string((LPCSTR)Button(dlg)), "开始检索");
  RunHeldWorker();
  EXPECT_EQ(std::string((LPCSTR)Status(dlg)), "没有找到任何数据!") << "stopped before any file";

  // Cancel asks the worker to close the dialog; it stays until the worker is done.
  dlg->m_keys.SetWindowText("季报");
  dlg->SendMessage(WM_COMMAND, IDOK, 0);
  HWND hwnd = dlg->m_hWnd;
  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(g_infoSearchState.load(), kInfoSearchCancel);
  EXPECT_TRUE(::IsWindow(hwnd));
  RunHeldWorker();
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace
