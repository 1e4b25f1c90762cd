// The browser page's favourites and history panel: the favourites folder as a tree
// (folders first, then the shortcuts in any letter case, nothing else), a folder opened by
// choosing it, a shortcut's address to the child frame; the history newest first with
// equal times in the store's order, a damaged store shown as nothing and kept; the place
// kept in the profile; the page's one panel. Both modes looked at.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>
#include <afxwin.h>
#include <evalcore/records.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../bars/bars_fixture.h"
#include "KqFilePath.h"
#include "html/manview/KqHtmlManView.h"
#include "info/browser/KqDialogFavHis.h"
#include "info/browser/favhis_res.h"
#include "info/notice/DlgPrompt.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr/url_history_file.h"

namespace {

namespace fs = std::filesystem;
namespace uh = kr::urlhistory;

// A page frame that keeps the addresses handed to it instead of opening them.
class AddressFrame : public CKqChildFrame {
 public:
  std::vector<std::string> opened;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == JW_USER_DRAGDATA && wParam == 4105 && lParam) {
      opened.emplace_back(reinterpret_cast<const KqCurKeyInfo*>(lParam)->m_szText);
      return 0;
    }
    return CKqChildFrame::WindowProc(message, wParam, lParam);
  }
};

std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath((LPCTSTR)path, &native);
  return native;
}

void WriteShortcut(const fs::path& file, const std::string& url) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "[InternetShortcut]\r\nURL=" << url << "\r\n";
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The items under a parent: text, and "+" for one with children.
std::vector<std::string> Rows(CTreeCtrl& tree, HTREEITEM parent = TVI_ROOT) {
  std::vector<std::string> rows;
  for (HTREEITEM h = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
    rows.push_back(std::string((LPCSTR)tree.GetItemText(h)) + (tree.GetChildItem(h) ? "+" : ""));
  return rows;
}

HTREEITEM Find(CTreeCtrl& tree, const char* text, HTREEITEM parent = TVI_ROOT) {
  for (HTREEITEM h = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); h; h = tree.GetNextSiblingItem(h))
    if (tree.GetItemText(h) == text) return h;
  return nullptr;
}

class FavHistoryPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(w.Open(frame = new AddressFrame));
    static const CString profile = CKqFilePath::GetPath(4) + "Orchidra.ini";
    AfxGetApp()->m_pszProfileName = profile;
    AfxGetApp()->WriteProfileString(CKqDialogFavHis::kSection, nullptr, nullptr);
    folder = kr::ProgramFolder() + "收藏夹测试/";
    fs::remove_all(folder);
    fs::create_directories(folder + "空");
    WriteShortcut(folder + "资讯/内层.url", "http://info.test/inner");
    fs::create_directories(folder + "资讯/更深");
    WriteShortcut(folder + "news.url", "http://news.test/lower");
    WriteShortcut(folder + "NEWS.URL", "http://news.test/UPPER");
    WriteShortcut(folder + "没有地址.url", "");
    std::ofstream(folder + "a.txt") << "not a shortcut";
    fs::remove(uh::StorePath());
  }
  void TearDown() override {
    if (panel) {
      if (::IsWindow(panel->m_hWnd)) panel->DestroyWindow();
      delete panel;
    }
    w.Close();
  }
  CKqDialogFavHis* Open() {
    panel = new CKqDialogFavHis(nullptr, folder.c_str());
    if (!panel->Create(CKqDialogFavHis::IDD, nullptr)) return nullptr;
    panel->ShowWindow(SW_SHOW);
    return panel;
  }
  void Press(int id) { panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(panel->m_hWnd, id)); }
  void Capture(const char* name) {
    panel->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    const std::string dir = kr::test::CaptureDir("../quote/info");
    if (!dir.empty()) { EXPECT_TRUE(kr::display::CaptureWindow(panel->m_hWnd, (dir + "/" + name).c_str())); }
  }

  barstest::FrameWindows w;
  AddressFrame* frame = nullptr;
  CKqDialogFavHis* panel = nullptr;
  std::string folder;
};

TEST_F(FavHistoryPanel, TheFavouritesShowFoldersThenShortcutsAndOpenWhatIsChosen) {
  ASSERT_NE(Open(), nullptr);
  CKqDirTreeCtrl& tree = panel->m_wndTree;
  EXPECT_EQ(panel->m_nMode, CKqDialogFavHis::kFavorites);
  CRect rc;
  panel->GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(400, 200, 650, 500)) << "no place in the profile yet";

  // Folders first (a placeholder under one with content), then the shortcuts of either
  // case; the text file not at all. Equal names without case keep the listing's order.
  std::vector<std::string> rows = Rows(tree);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "空") << "空 (BFD5) before 资讯 (D7CA)";
  EXPECT_EQ(rows[1], "资讯+");
  EXPECT_TRUE((rows[2] == "news" && rows[3] == "NEWS") || (rows[2] == "NEWS" && rows[3] == "news")) << rows[2] << rows[3];
  EXPECT_EQ(rows[4], "没有地址");

  // Choosing a folder opens it; choosing it again changes nothing.
  HTREEITEM news = Find(tree, "资讯");
  ASSERT_NE(news, nullptr);
  tree.SelectItem(news);
  EXPECT_NE(tree.GetItemState(news, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
  EXPECT_EQ(Rows(tree, news), (std::vector<std::string>{"更深", "内层"}));
  HTREEITEM inner = Find(tree, "内层", news);
  tree.SelectItem(tree.GetRootItem());
  tree.SelectItem(news);
  EXPECT_EQ(Find(tree, "内层", news), inner) << "not filled again";
  EXPECT_TRUE(frame->opened.empty());

  // A shortcut's address goes to the child frame, each file its own.
  struct Pick {
    HTREEITEM item;
    const char* address;
  } picks[] = {{inner, "http://info.test/inner"}, {Find(tree, "NEWS"), "http://news.test/UPPER"},
               {Find(tree, "news"), "http://news.test/lower"}};
  for (const Pick& p : picks) {
    frame->opened.clear();
    tree.SelectItem(p.item);
    EXPECT_EQ(frame->opened, std::vector<std::string>{p.address}) << (LPCSTR)tree.GetItemText(p.item);
  }
  EXPECT_EQ(std::string(tree.GetFullPath(Find(tree, "NEWS"))), folder + "NEWS.URL");
  EXPECT_EQ(std::string(tree.GetFullPath(inner)), folder + "资讯\\内层.url");

  // One without an address says so and opens nothing.
  frame->opened.clear();
  {
    kr::UiScript script;
    script.MsgBox(IDOK);
    ::kr::UiScript::ClearLog();
    tree.SelectItem(Find(tree, "没有地址"));
    EXPECT_EQ(script.Pending(), 0u);
    std::string boxes;
    for (const std::string& l : ::kr::UiScript::LogLines()) boxes += l;
    EXPECT_NE(boxes.find("不能打开！"), std::string::npos) << boxes;
  }
  EXPECT_TRUE(frame->opened.empty());
  Capture("browser_fav_history_favorites.png");

  // The tree follows the panel's size below its own top.
  panel->SetWindowPos(nullptr, 0, 0, 300, 420, SWP_NOMOVE | SWP_NOZORDER);
  CRect client, box;
  panel->GetClientRect(&client);
  tree.GetWindowRect(&box);
  panel->ScreenToClient(&box);
  EXPECT_EQ(box.Width(), client.Width() - 1);
  EXPECT_EQ(box.bottom, client.bottom);

  // Closing hides it and keeps its place for the next one.
  panel->MoveWindow(120, 90, 280, 360);
  panel->SendMessage(WM_CLOSE);
  kr::test::PumpPending();
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(AfxGetApp()->GetProfileInt(CKqDialogFavHis::kSection, "NormalRight", 0), 400);
  panel->DestroyWindow();
  delete panel;
  ASSERT_NE(Open(), nullptr);
  panel->GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(120, 90, 400, 450));
}

TEST_F(FavHistoryPanel, TheHistoryIsNewestFirstWithEqualTimesInTheStoresOrder) {
  // Times as the user's clock shows them: the zone of the test is UTC.
  const char* zone = std::getenv("TZ");
  const std::string oldZone = zone ? zone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  const uint64_t second = 10000000ULL, t0 = 116444736000000000ULL + 1767259800ULL * second;  // 2026-01-01 09:30:00
  struct Row {
    const char *url, *title;
    uint64_t updated;
  } rows[] = {{"http://a.test/", "甲", t0}, {"http://b.test/", "乙", t0 + 60 * second}, {"http://c.test/", "", t0},
              {"http://d.test/", "丁", t0 - 3600 * second}, {"http://e.test/", "戊", t0}};
  std::vector<uh::Entry> entries;
  for (const Row& r : rows) {
    uh::Entry e;
    e.url = r.url;
    // The store keeps UTF-8.
    char16_t wide[16] = {0};
    ::MultiByteToWideChar(CP_ACP, 0, r.title, -1, wide, 16);
    char utf8[64] = {0};
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    e.title = utf8;
    e.visited = r.updated;
    e.updated = r.updated;
    e.expires = UINT64_MAX;  // never
    entries.push_back(e);
  }
  std::ofstream(uh::StorePath(), std::ios::binary) << uh::Format(entries);

  ASSERT_NE(Open(), nullptr);
  CKqDirTreeCtrl& tree = panel->m_wndTree;
  Press(IDC_FAV_HISTORY_HISTORY);
  EXPECT_EQ(panel->m_nMode, CKqDialogFavHis::kHistory);
  EXPECT_EQ(Rows(tree), (std::vector<std::string>{"乙", "甲", "http://c.test/", "戊", "丁"}));
  ASSERT_EQ(tree.m_arrHistory.GetSize(), 5);
  const auto* newest = static_cast<const ZetHistoryUrl*>(tree.m_arrHistory[0]);
  EXPECT_EQ(newest->m_dLastUpdated, 20260101093100.0);
  EXPECT_EQ(newest->m_dLastVisited, 20260101093100.0);
  EXPECT_EQ(newest->m_dExpires, 0) << "past any time a clock shows";
  EXPECT_EQ(std::string(newest->m_strTitle), "乙");
  FILETIME none{0, 0};
  EXPECT_EQ(CKqDirTreeCtrl::TimeNumber(none), 0);

  // An entry chosen opens its address.
  tree.SelectItem(Find(tree, "http://c.test/"));
  EXPECT_EQ(frame->opened, std::vector<std::string>{"http://c.test/"});
  Capture("browser_fav_history_history.png");

  // A store that is not one shows nothing and stays as it was.
  const std::string damaged = uh::Format(entries).substr(0, 40);
  std::ofstream(uh::StorePath(), std::ios::binary) << damaged;
  Press(IDC_FAV_HISTORY_HISTORY);
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_FALSE(tree.m_strError.IsEmpty());
  EXPECT_EQ(Bytes(uh::StorePath()), damaged);

  // Back to the favourites.
  Press(IDC_FAV_HISTORY_FAVORITES);
  EXPECT_EQ(panel->m_nMode, CKqDialogFavHis::kFavorites);
  EXPECT_EQ(Rows(tree).size(), 5u);
  if (oldZone.empty()) unsetenv("TZ");
  else setenv("TZ", oldZone.c_str(), 1);
  tzset();
}

TEST_F(FavHistoryPanel, TheDriveTreeIsTheFileSystemsRootAndAPathOpensAlongIt) {
  CKqDirTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 300), frame, 77));
  ASSERT_TRUE(tree.DisplayTree("", FALSE));
  EXPECT_EQ(Rows(tree), std::vector<std::string>{"/+"});
  EXPECT_TRUE(tree.m_strRoot.IsEmpty());
  const std::string target = folder + "资讯/更深";
  ASSERT_TRUE(tree.SetSelPath(target.c_str()));
  HTREEITEM sel = tree.GetSelectedItem();
  ASSERT_NE(sel, nullptr);
  EXPECT_EQ(std::string(tree.GetItemText(sel)), "更深");
  std::string native;
  ASSERT_TRUE(kr::ResolvePath((LPCTSTR)tree.GetFullPath(sel), &native));
  EXPECT_EQ(fs::path(native).lexically_normal(), fs::path(target + "/").lexically_normal());
  // Again, over folders opened before: read from the disk again.
  fs::create_directories(folder + "资讯/更深/新的");
  ASSERT_TRUE(tree.SetSelPath(target.c_str()));
  EXPECT_EQ(Rows(tree, tree.GetSelectedItem()), std::vector<std::string>{"新的"});
  EXPECT_FALSE(tree.SetSelPath((folder + "不在").c_str()));
  EXPECT_FALSE(tree.SetSelPath("relative/path"));
  // In a rooted tree only its own folders are found.
  ASSERT_TRUE(tree.DisplayTree(folder.c_str(), TRUE));
  EXPECT_FALSE(tree.SetSelPath(target.c_str()));
  tree.DestroyWindow();
}

TEST_F(FavHistoryPanel, TheBrowserPageOpensTheOnePanelFromItsMenu) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "页", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 420), nullptr, 0));
  auto* page = new CKqHtmlManView;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 420), &host, 1, nullptr));
  const CString favourites = CKqHtmlManView::FavoritesFolder();
  ASSERT_FALSE(favourites.IsEmpty());
  WriteShortcut(Native(favourites) + "/要闻.url", "http://news.test/top");
  static std::vector<std::string> s_items;
  s_items.clear();
  CKqHtmlManView::TrackMenu = [](CWnd*, CMenu* m) -> UINT {
    for (int i = 0; i < m->GetMenuItemCount(); ++i) {
      CString text;
      m->GetMenuString(i, text, MF_BYPOSITION);
      s_items.emplace_back(text);
    }
    return CKqHtmlManView::kCmdFavoritesDialog;
  };
  // A browser page in a notice window has no menu.
  CDlgPrompt* notice = nullptr;
  new CDlgPrompt(nullptr, "http://127.0.0.1:9/notice;300;200;公告", &notice);
  ASSERT_NE(notice, nullptr);
  ASSERT_NE(notice->GetBrowser(), nullptr);
  notice->GetBrowser()->ShowBlockMenu(0, 0, 0);
  EXPECT_TRUE(s_items.empty());
  notice->DestroyWindow();
  // On a workspace page the menu is "返回" and the panel.
  page->ShowBlockMenu(0, 0, 0);
  CKqHtmlManView::TrackMenu = nullptr;
  std::string shown;
  for (const std::string& item : s_items) shown += item + "|";
  EXPECT_EQ(shown, "返回\tEsc||收藏与历史...|");
  ASSERT_NE(g_pDialogFavHis, nullptr);
  CKqDialogFavHis* made = g_pDialogFavHis;
  panel = made;  // the fixture ends it
  g_pDialogFavHis = nullptr;
  ASSERT_TRUE(::IsWindow(made->m_hWnd));
  EXPECT_TRUE(made->IsWindowVisible());
  EXPECT_EQ(std::string(made->m_strFavPath), std::string(favourites));
  EXPECT_NE(Find(made->m_wndTree, "要闻"), nullptr);
  // Closed, the same panel comes back.
  made->SendMessage(WM_CLOSE);
  kr::test::PumpPending();
  EXPECT_FALSE(made->IsWindowVisible());
  g_pDialogFavHis = made;
  page->SendMessage(WM_COMMAND, CKqHtmlManView::kCmdFavoritesDialog, 0);
  EXPECT_EQ(g_pDialogFavHis, made);
  EXPECT_TRUE(made->IsWindowVisible());
  // The page gone, its buttons reach nothing.
  host.DestroyWindow();
  Press(IDC_FAV_HISTORY_ORGANIZE);
  Press(IDC_FAV_HISTORY_OPTIONS);
  g_pDialogFavHis = nullptr;
}

}  // namespace
