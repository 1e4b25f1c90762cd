// Commands sent to the real client's main window as its menus send them, on the local quote
// simulator: disconnect and connect again, the initial data again, the system stock pool,
// the status line's bar, full screen and back, a page made, saved, closed and opened again,
// and the window list; the ranking list and the window list are captured for a look.
#include <gtest/gtest.h>

#include <CommDataManager.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>

#include <filesystem>
#include <fstream>

#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/menus/MenuLists.h"
#include "bars/main/DlgToolBarStatus.h"
#include "frame/status/KqStatusWnd.h"
#include "frame/status/StatusBarHost.h"
#include "app/Quoteboard_res.h"
#include "pages/dialogs/page_dialog_res.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"
#include "pages/document/KqDocManager.h"
#include "frame/services/ShellServices.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

class Answers : public clientsim::NotifyWindow {
 public:
  int Count(uint16_t type) const {
    int n = 0;
    for (uint16_t t : types) n += t == type;
    return n;
  }
  std::vector<uint16_t> types;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= 2) {
      uint16_t type;
      memcpy(&type, rec.m_pData, 2);
      types.push_back(type);
    }
  }
};

class CommandsOnSimulator : public clientsim::ClientFixture<Answers> {
 protected:
  CommandsOnSimulator()
      : ClientFixture("CommandsOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              .mainRect = CRect(0, 0, 900, 640),
                                              .frameRect = CRect(0, 0, 600, 400),
                                              .maximiseFrame = false}) {}
  // The command as the main window's menu sends it.
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  // Whether the menu update of the active page frame leaves the item enabled.
  bool Enabled(UINT id) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, id, "item");
    kr::afx::UpdateMenuCmdUI(&menu, frame, TRUE);
    return !(menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  }
  bool LoggedIn() { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; }
  // The steps of the one logged-in session of the suite, in the order a user would take
  // them: the connection is closed and made again last.
  void StockPoolTwice();
  void RankingAndWindowLists();
  void DisconnectConnectAndInitialData();
  // The popup as the user sees it over the main window, tracked until it is drawn: the
  // picture goes to the captures, Esc closes it. The items shown.
  std::vector<kr::menu::PopupImage::Item> ShowAndCapture(CMenu* popup, CWnd* owner, const char* name) {
    CRect wr;
    main->GetWindowRect(&wr);
    std::vector<kr::menu::PopupImage::Item> items;
    kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& p) {
      items = p.items;
      const int w = wr.Width(), h = wr.Height();
      std::vector<uint32_t> canvas((size_t)w * h, 0x3A6EA5);
      kr::display::Surface under = kr::display::Current().GetSurface(main->m_hWnd);
      for (int y = 0; y < under.height && y < h; ++y)
        for (int x = 0; x < under.width && x < w; ++x)
          canvas[(size_t)y * w + x] = reinterpret_cast<const uint32_t*>(under.bits + (size_t)y * under.stride)[x];
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const int cx = p.screen.x - wr.left + x, cy = p.screen.y - wr.top + y;
          if (cx >= 0 && cy >= 0 && cx < w && cy < h) canvas[(size_t)cy * w + cx] = p.pixels[(size_t)y * p.width + x];
        }
      const std::string dir = kr::test::CaptureDir("../integration");
      kr::display::Surface out{reinterpret_cast<uint8_t*>(canvas.data()), w, h, w * 4};
      EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/" + name).c_str()));
      kr::ui::testinput::PressKey(VK_ESCAPE);
    });
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, wr.left + 60, wr.top + 60, owner);
    kr::menu::SetPopupShownHook(nullptr);
    return items;
  }
};

void CommandsOnSimulator::StockPoolTwice() {
  const CString file = CKqFilePath::GetPath(0) + "系统股票池.BLK";
  ::DeleteFileA(file);
  Command(27205);
  Command(27205);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0408) == 2; })) << sim.Dump() << watcher.types.size();
  ASSERT_TRUE(PumpUntil([&] { return ::GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES; }));
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(file, &native));
  EXPECT_EQ(fs::file_size(native), 4u + 8u * 10u) << "ten stocks after the block file's head";
  EXPECT_EQ(sim.Count("no such block"), 0);
}

TEST_F(CommandsOnSimulator, TheStatusBarHidesAndShowsAndFullScreenGoesBack) {
  ASSERT_TRUE(CreateStatusBar(main));
  main->RecalcLayout();
  CControlBar* bar = main->GetControlBar(CMainFrame::kStatusBarId);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsWindowVisible());
  // The status dialog bar of the frame's map, the status line reaching past its edges.
  auto* statusBar = dynamic_cast<CDlgToolBarStatus*>(bar);
  ASSERT_NE(statusBar, nullptr);
  EXPECT_EQ(MapWordLookup(&main->m_mapBars, CMainFrame::kStatusBarId), bar);
  EXPECT_FALSE(main->m_listControlBars.Find(bar)) << "the frame lays the bars of its map out itself";
  ASSERT_NE(statusBar->m_pStatusWnd, nullptr);
  EXPECT_EQ(static_cast<CWnd*>(statusBar->m_pStatusWnd), GetStatusWnd());
  CRect line, barRect;
  statusBar->m_pStatusWnd->GetWindowRect(&line);
  bar->GetWindowRect(&barRect);
  EXPECT_EQ(line.top, barRect.top - 3);
  EXPECT_EQ(line.bottom, barRect.bottom + 3);
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../integration");
  if (!dir.empty()) kr::display::CaptureWindow(main->GetSafeHwnd(), (dir + "/status_dialog_bar.png").c_str());
  Command(29792);
  EXPECT_FALSE(bar->IsWindowVisible());
  Command(29792);
  EXPECT_TRUE(bar->IsWindowVisible());

  // The warning before full screen is a dialog of the message-box service: headless it is
  // cancelled, and its answer is not used.
  Command(29989);
  EXPECT_TRUE(GetZetPublicData()->IsStyle(0x100));
  EXPECT_FALSE(main->GetStyle() & WS_THICKFRAME) << "a popup over the screen";
  EXPECT_TRUE(main->GetStyle() & WS_POPUP);
  Command(29989);
  EXPECT_FALSE(GetZetPublicData()->IsStyle(0x100));
  const DWORD style = main->GetStyle();
  EXPECT_FALSE(style & WS_POPUP);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            (DWORD)(WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(main->IsZoomed());
  EXPECT_TRUE(main->IsWindowVisible());
}

// A page made through 40502 is written to the page table through 40504, and closing it
// through 40507 while another page is open writes its page file: 40506 opens it again.
TEST_F(CommandsOnSimulator, APageMadeSavedAndClosedOpensAgainByItsName) {
  app.m_pDocManager = new CKqDocManager;
  clientsim::AddPageTemplates(app);
  const CString name = "我的页面";
  CKqChildFrame* made = nullptr;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      ::SetDlgItemTextA(h, IDC_PAGE_NAME, name);
      ::SetDlgItemTextA(h, IDC_PAGE_SHORTCUT, "WDYM");
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDOK));
    });
    Command(40502);
    EXPECT_EQ(script.Pending(), 0u);
    made = dynamic_cast<CKqChildFrame*>(main->MDIGetActive());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, frame) << "a new page frame";
    EXPECT_EQ(made->GetPageDefine()->m_strName, name);
  }
  Command(40504);
  char type[16] = {};
  ::GetPrivateProfileStringA(name, "页面ID", "", type, sizeof type, GetPageInfoSetting()->GetProfileName());
  EXPECT_STREQ(type, "26043") << "in the page table as a split page";

  const HWND madeHandle = made->GetSafeHwnd();
  Command(40507);
  kr::test::PumpPending();
  ASSERT_FALSE(::IsWindow(madeHandle)) << "closed, the first page staying";

  EXPECT_EQ(FindOpenPageByName(name), nullptr);
  kr::UiScript script;
  bool listed = false;
  script.Dialog([&](HWND h) {
    HWND box = ::GetDlgItem(h, IDC_PAGE_NAME);
    listed = ::SendMessageA(box, CB_SELECTSTRING, (WPARAM)-1, (LPARAM)(LPCSTR)name) != CB_ERR;
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_PAGE_NAME, CBN_SELCHANGE), (LPARAM)box);
    ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(h, IDOK));
  });
  Command(40506);
  EXPECT_TRUE(listed) << "the open dialog lists the saved page";
  auto* opened = dynamic_cast<CKqChildFrame*>(main->MDIGetActive());
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(opened, frame);
  EXPECT_EQ(opened->GetPageDefine()->m_strName, name);
  EXPECT_EQ(FindOpenPageByName(name), opened);
}

void CommandsOnSimulator::RankingAndWindowLists() {
  // The ranking list of the main menu's "沪深综合排名".
  CMenu menu, rank;
  menu.CreatePopupMenu();
  rank.CreatePopupMenu();
  rank.AppendMenu(MF_STRING, 30041, "无");
  HMENU rankHandle = rank.Detach();
  menu.AppendMenu(MF_POPUP, (UINT_PTR)rankHandle, "沪深综合排名");
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)rankHandle, 0);
  CMenu* filled = CMenu::FromHandle(rankHandle);
  ASSERT_GT(filled->GetMenuItemCount(), 1);
  // The items are owner-drawn by now: their texts are the flat menus'.
  const UINT rankId = filled->GetMenuItemID(0);
  CString first = MenuXP_TextById()[rankId];
  EXPECT_FALSE(first.IsEmpty());
  EXPECT_NE(first, "无");
  EXPECT_GT(rankId, 501u);
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  const auto shownRank = ShowAndCapture(filled, frame, "commands_rank_menu.png");
  ASSERT_FALSE(shownRank.empty());
  EXPECT_EQ(shownRank[0].id, rankId);

  // A second page; the list holds both, the active one checked, and the other comes forward.
  auto* second = new CKqChildFrame;
  ASSERT_TRUE(second->Create(nullptr, "行情-第二页", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(40, 40, 500, 300),
                             main));
  second->MDIActivate();
  kr::test::PumpPending();
  CMenu windows;
  windows.CreatePopupMenu();
  windows.AppendMenu(MF_STRING, 40507, "关闭当前页面");
  windows.AppendMenu(MF_STRING, 29150, "无");
  second->SendMessage(WM_INITMENUPOPUP, (WPARAM)windows.GetSafeHmenu(), 0);
  ASSERT_EQ(windows.GetMenuItemCount(), 3);
  const CString a = MenuXP_TextById()[windows.GetMenuItemID(1)], b = MenuXP_TextById()[windows.GetMenuItemID(2)];
  EXPECT_TRUE(a == "1、[行情]第二页" || b == "2、[行情]第二页") << (LPCSTR)a << " " << (LPCSTR)b;
  const bool firstChecked = windows.GetMenuState(1, MF_BYPOSITION) & MF_CHECKED;
  const bool secondChecked = windows.GetMenuState(2, MF_BYPOSITION) & MF_CHECKED;
  EXPECT_NE(firstChecked, secondChecked) << "the active page alone is checked";
  main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  EXPECT_EQ(ShowAndCapture(&windows, second, "commands_window_list.png").size(), 3u);
  CWnd* before = main->MDIGetActive();
  const UINT otherId = windows.GetMenuItemID(firstChecked ? 2 : 1), ownId = windows.GetMenuItemID(firstChecked ? 1 : 2);
  Command(otherId);
  EXPECT_NE(main->MDIGetActive(), before) << "the other page came forward";

  // Opened again from the page now in front: the numbers stayed with their pages.
  CMenu again;
  again.CreatePopupMenu();
  again.AppendMenu(MF_STRING, 40507, "关闭当前页面");
  again.AppendMenu(MF_STRING, 29150, "无");
  main->MDIGetActive()->SendMessage(WM_INITMENUPOPUP, (WPARAM)again.GetSafeHmenu(), 0);
  ASSERT_EQ(again.GetMenuItemCount(), 3);
  EXPECT_EQ(MenuXP_TextById()[again.GetMenuItemID(1)], a);
  EXPECT_EQ(MenuXP_TextById()[again.GetMenuItemID(2)], b);
  EXPECT_TRUE(again.GetMenuState(firstChecked ? 2 : 1, MF_BYPOSITION) & MF_CHECKED);
  Command(ownId);
  EXPECT_EQ(main->MDIGetActive(), before) << "the first page's number brought it back";
}

void CommandsOnSimulator::DisconnectConnectAndInitialData() {
  ASSERT_TRUE(PumpUntil([&] { return Enabled(29998); }));

  Command(29998);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("ended") >= 1; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return !Enabled(29998); })) << "no connection left to close";

  Command(29997);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("login of demo accepted") == 2; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return Enabled(29998); }));

  // The initial data folder is emptied and the code tables come again.
  const fs::path initDat = fs::path((LPCSTR)CKqFilePath::GetPath(19));
  std::ofstream(initDat / "stale.dat") << "old";
  const int tables = watcher.Count(0x0101);
  Command(29887);
  EXPECT_FALSE(fs::exists(initDat / "stale.dat"));
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0101) > tables; })) << sim.Dump();
  // The connection this test made is closed, as the next test's login expects none.
  const int ended = sim.Count("ended");
  Command(29998);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("ended") > ended; })) << sim.Dump();
}

TEST_F(CommandsOnSimulator, OneSessionThroughTheMenusCommands) {
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn() && sim.Count("login of demo accepted") == 1; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("file request for") >= 5; })) << sim.Dump();
  {
    SCOPED_TRACE("the system stock pool");
    StockPoolTwice();
  }
  {
    SCOPED_TRACE("the ranking and window lists");
    RankingAndWindowLists();
  }
  {
    SCOPED_TRACE("disconnect, connect, the initial data again");
    DisconnectConnectAndInitialData();
  }
}

}  // namespace
