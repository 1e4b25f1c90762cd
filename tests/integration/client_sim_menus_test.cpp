// The menus of the real client on the local quote simulator, as a trader uses them: the
// service page the simulator's service list makes from the shipped templates, the version
// file, the markets of [ReportMenu] in the main menu, the market classes, the font zoom,
// a colour scheme chosen behind the wait window and a window style chosen from the menu;
// the ranking page (272) sorted on the server, stepped by its keys and re-sorted by a
// configured ranking command. A new case: a TEST_F on MenusRoad, the start page from
// StartPage(), captures by Capture or ShowAndCapture.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "WriteReadStandardConfig.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "controls/menuxp/MenuXP.h"
#include "frame/menus/MainMenu.h"
#include "frame/menus/MenuLists.h"
#include "frame/services/MarketMenus.h"
#include "frame/styles/DlgWaitForDelete.h"
#include "kr/display.h"
#include <commctrl.h>
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "pages/views/ViewReport.h"
#include "pages/dialogs/PmoTabManageSet.h"
#include "pages/dialogs/WorkMan.h"
#include "pages/dialogs/tab_dialogs_res.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/quote/KqGridTable.h"
#include "tables/report/RankingEntries.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

std::string Contents(const CString& path) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return std::string();
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

qsim::Settings WithServices() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.services = qsim::ServiceTableSettings::Defaults();
  return s;
}

class MenusRoad : public clientsim::RoadFixture {
 protected:
  MenusRoad() : RoadFixture(WithServices()) {}

  void SetUp() override {
    RoadFixture::SetUp();
    if (HasFatalFailure()) return;
    // What a user picks from, as the program folder ships it.
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "Setting";
    std::string folder = (LPCSTR)CKqFilePath::GetPath(4);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    for (const char* name :
         {"Main.txt", "Item.txt", "SubItem.txt", "Body.txt", "WindowStyle.ini", "ColorTempl.cfg", "FontTempl.cfg"}) {
      std::error_code ec;
      ASSERT_TRUE(fs::copy_file(shipped / name, fs::path(folder) / name, fs::copy_options::overwrite_existing, ec))
          << name << ": " << ec.message();
    }
    clientsim::LoadChartSettings();
    GetZetPublicData()->ReReadWindowStyle();
    GetZetPublicData()->SetFontZoom(0);
  }

  // The stock of the report's first row on its own page (Enter), as the trader opens it.
  CKqChildFrame* FirstStockPage(CKqGridTable* grid) {
    CKqChildFrame* reportFrame = GetActiveChildFrame();
    // A page sorted on the server shows its rows with the answer.
    EXPECT_TRUE(PumpUntil([&] { return grid->GetRowStock(grid->m_nFixedRows) != nullptr; }, 10000));
    grid->SetFocus();
    grid->SetFocusCell(grid->m_nFixedRows, 1);
    grid->SelectRows(CCellID(grid->m_nFixedRows, 1));
    Press(VK_RETURN);
    CKqChildFrame* page = GetActiveChildFrame();
    EXPECT_NE(page, reportFrame);
    return page;
  }
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  static int LivePages() {
    CArray<CKqChildFrame*, CKqChildFrame*> frames;
    kr::quote::GetLiveOpenPages(frames);
    return (int)frames.GetSize();
  }
  static std::vector<std::string> Items(CMenu* menu) {
    std::vector<std::string> out;
    for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
      const UINT state = menu->GetMenuState((UINT)i, MF_BYPOSITION);
      out.push_back(!(state & MF_POPUP) && (state & MF_SEPARATOR) ? "-" : (LPCSTR)text);
    }
    return out;
  }
  // The pop-up over the main window as the user sees it, kept for a look, then closed.
  void ShowAndCapture(CMenu* popup, const char* name) {
    CRect wr;
    main->GetWindowRect(&wr);
    kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& p) {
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
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, wr.left + 60, wr.top + 90, main);
    kr::menu::SetPopupShownHook(nullptr);
  }
  static CMenu* PopupNamed(CMenu* menu, const char* caption) {
    for (int i = 0; menu && i < (int)menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString((UINT)i, text, MF_BYPOSITION);
      if (text == caption) return menu->GetSubMenu(i);
    }
    return nullptr;
  }
  static CPoint PointOf(CWnd* wnd, COLORREF colour) {
    CRect rc;
    wnd->GetClientRect(&rc);
    CClientDC dc(wnd);
    for (int y = rc.bottom - 2; y > rc.top; y -= 3)
      for (int x = rc.right - 2; x > rc.left; x -= 3)
        if (dc.GetPixel(x, y) == colour) return CPoint(x, y);
    return CPoint(-1, -1);
  }
  static COLORREF PixelAt(CWnd* wnd, CPoint p) {
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
    CClientDC dc(wnd);
    return dc.GetPixel(p.x, p.y);
  }
  // The figures of one column on the rows shown, top down; -1e9 for a row without a stock.
};

TEST_F(MenusRoad, TheServiceListMakesThePageAndTheVersionFileListsTheProgram) {
  ASSERT_NE(StartPage(), nullptr);
  const CString page = CKqFilePath::GetPath(4) + "leftinfo.htm";
  ASSERT_TRUE(PumpUntil([&] { return Contents(page).find("KeyId1") != std::string::npos; }, 10000))
      << "the service page\n" << sim.Dump();
  const std::string html = Contents(page);
  EXPECT_NE(html.find("<html>"), std::string::npos) << "Main.txt around the body";
  EXPECT_NE(html.find("KeyId0"), std::string::npos);
  EXPECT_NE(html.find("#FF0000"), std::string::npos) << "the service of colour 255";
  EXPECT_NE(html.find("早盘快讯"), std::string::npos);
  EXPECT_LT(html.find("市场资讯"), html.find("研究报告")) << "groups in the order of their first service";
  const CString tree = CKqFilePath::GetPath(4) + "InfoTree.ini";
  CString value;
  CWriteReadStandardConfig::ReadConfigString("_系统信息_", "早盘快讯", value, tree);
  EXPECT_EQ(std::string((LPCSTR)value), "101\\101;101\\%s");
  CWriteReadStandardConfig::ReadConfigString("_系统信息_", "行业研究", value, tree);
  EXPECT_EQ(std::string((LPCSTR)value), "201\\201;201\\%s");
  EXPECT_EQ(CKqBaseMainFrame::m_sSrvCheckInfo.IsSubItemCount("研究报告"), 0) << "a group's count record";

  // Ctrl+Shift+Alt+F11 as the frame's accelerator gives it, over a program folder that holds
  // the program and two of its libraries.
  const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
  std::string programFolder;
  ASSERT_TRUE(kr::ResolvePath(CKqTools::ZetGetCurrentExeBasePath(), &programFolder));
  for (const char* file : {"Quoteboard", "libMenucase.so", "libWidgetry.so"}) {
    std::error_code ec;
    fs::create_symlink(bin / file, fs::path(programFolder) / file, ec);
  }
  kr::UiScript::ClearLog();
  Command(26106);
  const CString version = CKqFilePath::GetPath(4) + "HqVersion.dat";
  const std::string text = Contents(version);
  SCOPED_TRACE(text);
  EXPECT_EQ(text.rfind(";", 0), 0u) << "the header first";
  EXPECT_NE(text.find("[version]\r\nQuoteboard="), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nlibMenucase.so="), std::string::npos) << "a library with a version block";
  EXPECT_NE(text.find("Quoteboard=http://quoteboard.invalid/update/exe/Quoteboard"), std::string::npos);
  EXPECT_NE(text.find("[TCP]\r\nQuoteboard=Quoteboard\r\n"), std::string::npos);
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines()) told |= line.find("文件产生成功: ") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(MenusRoad, TheMarketMenuHoldsTheReportMarketsAndTheZoomStopsAtItsLimit) {
  ::WritePrivateProfileStringA("ReportMenu", "上证A股", "1101", CKqFilePath::GetPath(4) + "UIConfig.ini");
  ::WritePrivateProfileStringA("ReportMenu", "深证A股", "1201", CKqFilePath::GetPath(4) + "UIConfig.ini");
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  CKqChildFrame* page = FirstStockPage(grid);
  ASSERT_NE(page, nullptr);
  page->UpdateFrameMenu(0);
  CMenu& global = kr::quote::GlobalMainMenu();
  ASSERT_NE(global.GetSafeHmenu(), nullptr) << "the main menu rebuilt for the stock's market";
  EXPECT_EQ(::GetMenu(main->m_hWnd), kr::quote::MenuBarCopy().GetSafeHmenu()) << "the menu bar shows it";
  CMenu* markets = global.GetSubMenu(0);
  ASSERT_NE(markets, nullptr);
  EXPECT_EQ(Items(markets), (std::vector<std::string>{"上证A股", "-", "深证A股"}));
  EXPECT_EQ(markets->GetMenuItemID(0), FindMarketIndex(0x1101));
  EXPECT_NE(markets->GetMenuItemID(2), 0u);
  ShowAndCapture(markets, "menus_market.png");

  // 沪深分类: the classes of both exchanges' markets, refilled as the menu opens.
  CMenu classes;
  classes.CreatePopupMenu();
  classes.AppendMenu(MF_STRING, 28756, "沪深分类");
  kr::afx::UpdateMenuCmdUI(&classes, page, TRUE);
  const std::vector<std::string> listed = Items(&classes);
  EXPECT_GE(listed.size(), 3u);
  EXPECT_NE(std::find(listed.begin(), listed.end(), "-"), listed.end()) << "a separator between the two markets";
  bool shanghai = false, shenzhen = false;
  for (int i = 0; i < (int)classes.GetMenuItemCount(); ++i) {
    shanghai |= classes.GetMenuItemID(i) == FindMarketIndex(0x1101);
    shenzhen |= classes.GetMenuItemID(i) == FindMarketIndex(0x1201);
  }
  EXPECT_TRUE(shanghai && shenzhen);

  // Font zoom larger three times from 1: the third step is refused, and the item says so.
  CPublicData* pub = GetZetPublicData();
  auto enabled = [&](UINT id) {
    CMenu m;
    m.CreatePopupMenu();
    m.AppendMenu(MF_STRING, id, "item");
    kr::afx::UpdateMenuCmdUI(&m, page, TRUE);
    return !(m.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);
  };
  Command(28767);
  EXPECT_NEAR(pub->GetFontZoom(), 1.1f, 1e-5);
  Command(28767);
  EXPECT_NEAR(pub->GetFontZoom(), 1.2f, 1e-5);
  EXPECT_FALSE(enabled(28767));
  EXPECT_TRUE(enabled(28766));
  Command(28767);
  EXPECT_NEAR(pub->GetFontZoom(), 1.2f, 1e-5) << "refused: just above 1.3";
  pub->SetFontZoom(0);
}

TEST_F(MenusRoad, AColourSchemeRecoloursThePagesAndAStyleClosesTheOtherPage) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  CPublicData* pub = GetZetPublicData();
  ColorProperty* back = pub->GetColorProperty((short)4);
  ASSERT_NE(back, nullptr);
  const COLORREF before = back->m_lColor;
  const CPoint point = PointOf(grid, before);
  ASSERT_GE(point.x, 0) << "the table shows the background";

  // 28873: the first scheme after the default one, "深蓝夜色".
  bool waited = false, frameDisabled = false;
  CDlgWaitForDelete::ShownHook() = [&](CDlgWaitForDelete* wait) {
    CString text;
    wait->GetDlgItemText(CDlgWaitForDelete::kTextId, text);
    waited = text == "正在切换风格，请稍候!" && wait->IsWindowVisible() &&
             (wait->GetExStyle() & WS_EX_TOPMOST) && back->m_lColor == before;
    CKqChildFrame* active = GetActiveChildFrame();
    frameDisabled = active && !active->IsWindowEnabled();
  };
  Command(28873);
  CDlgWaitForDelete::ShownHook() = nullptr;
  EXPECT_TRUE(waited) << "the wait window up while the scheme is applied";
  EXPECT_TRUE(frameDisabled);
  EXPECT_EQ(CDlgWaitForDelete::Current(), nullptr) << "and gone after";
  EXPECT_TRUE(GetActiveChildFrame()->IsWindowEnabled());
  const COLORREF blue = RGB(0, 24, 64);
  EXPECT_EQ(back->m_lColor, blue);
  EXPECT_EQ(PixelAt(grid, point), blue) << "the table repainted in the scheme's background";
  CString colour, font, key;
  pub->GetColorAndKeyTemp(colour, font, key);
  EXPECT_EQ(std::string((LPCSTR)colour), "深蓝夜色");
  // The same scheme again: no wait window.
  CDlgWaitForDelete::ShownHook() = [&](CDlgWaitForDelete*) { ADD_FAILURE() << "a wait window for the current scheme"; };
  Command(28873);
  CDlgWaitForDelete::ShownHook() = nullptr;

  // The scheme list as the main menu shows it, the current one checked.
  CKqChildFrame* page = FirstStockPage(grid);
  ASSERT_NE(page, nullptr);
  page->UpdateFrameMenu(0);
  CMenu* schemes = PopupNamed(PopupNamed(&kr::quote::GlobalMainMenu(), "窗口页面(&W)"), "背景选择");
  ASSERT_NE(schemes, nullptr) << ::testing::PrintToString(Items(&kr::quote::GlobalMainMenu()));
  const int checked = [&] {
    for (int i = 0; i < (int)schemes->GetMenuItemCount(); ++i)
      if (schemes->GetMenuState((UINT)i, MF_BYPOSITION) & MF_CHECKED) return (int)schemes->GetMenuItemID(i);
    return 0;
  }();
  EXPECT_EQ(checked, 28873);
  ShowAndCapture(schemes, "menus_colour_scheme.png");

  // 40614, the second style: the other page closes and the style's page shows.
  ASSERT_EQ(LivePages(), 2);
  Command(40614);
  ASSERT_TRUE(PumpUntil([] { return LivePages() == 1; }, 10000));
  CString style;
  CWriteReadStandardConfig::ReadConfigString("页面风格", "当前风格", style, CKqFilePath::GetPath(4) + "WindowStyle.ini");
  EXPECT_EQ(std::string((LPCSTR)style), "简洁分析");
  EXPECT_EQ(std::string((LPCSTR)pub->GetStyleName()), "简洁分析");
  EXPECT_NE(dynamic_cast<CViewReport*>(ActiveView()), nullptr) << "the style's page: 动态显示牌";
  back->m_lColor = before;
}

// The ranking page: Shanghai A shares by change, descending, as the server sorts them; '/'
// steps to the next built-in ranking (amplitude); a configured ranking's command sorts by
// its column (volume).
TEST_F(MenusRoad, TheRankingPageSortsByChangeThenAmplitudeAndARankingCommandByVolume) {
  CKqGridTable* start = StartPage();
  ASSERT_NE(start, nullptr);
  ASSERT_NE(report, nullptr);
  // Ten minutes of trading, so the figures differ.
  sim.server().PostTicks(600);
  ASSERT_TRUE(ShowRankingPage());
  CKqGridTable* grid = nullptr;
  ASSERT_TRUE(SortedShown(10057)) << "by change: " << (ReportGrid() ? Figures(ReportGrid(), 10057) : "");
  grid = ReportGrid();
  EXPECT_EQ(grid->m_nSortColumnID, 10057);
  EXPECT_GT(watcher.Count(0x0203), 0) << "sorted on the server";
  for (int r = grid->m_nFixedRows; r < grid->m_nFixedRows + 5; ++r)
    EXPECT_EQ(grid->GetRowStock(r)->m_stockCode.m_marketType, 0x1101) << "row " << r;
  Capture("menus_ranking_change.png");

  grid->SetFocus();
  Press(VK_DIVIDE);
  ASSERT_TRUE(SortedShown(10070)) << "by amplitude: " << Figures(ReportGrid(), 10070);
  Capture("menus_ranking_amplitude.png");

  // A ranking of the settings: volume, its commands 27236 (down) and 27237 (up).
  RankingMenuEntry entry{};
  entry.nColumnID = 10051;
  entry.nFirstCommand = 27236;
  entry.nSecondCommand = 27237;
  std::strcpy(entry.szFirstCaption, "成交量排名");
  std::strcpy(entry.szSecondCaption, "成交量逆序");
  ASSERT_TRUE(CKqConfigBase::WriteBinary(kr::quote::kRankingSection, "1", &entry, sizeof entry,
                                         kr::quote::RankingProfilePath()));
  GetActiveChildFrame()->SendMessage(WM_COMMAND, 27236, 0);
  ASSERT_TRUE(SortedShown(10051)) << "by volume: " << Figures(ReportGrid(), 10051);
  Capture("menus_ranking_volume.png");
}

// The report tabs' dialogs over the road's settings (the shipped tabs) and the workspace
// manager, as a trader opens them: the set of the tab strip's 设置 with the chosen tab's
// properties over it, then a new workspace.
TEST_F(MenusRoad, TheTabDialogsAndTheWorkspaceManagerOpenOverTheStartPage) {
  ASSERT_NE(StartPage(), nullptr);
  auto press = [](HWND dlg, int id) {
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, id));
  };
  auto capture = [](HWND h, const char* name) {
    ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    kr::test::PumpPending();
    EXPECT_TRUE(kr::display::CaptureWindow(h, (kr::test::CaptureDir("../integration") + "/" + name).c_str()));
  };
  auto count = [](HWND dlg, int id, UINT message) { return (int)::SendDlgItemMessageA(dlg, id, message, 0, 0); };

  CPmoTabManageSet tabs;
  std::string chosen;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_GT(count(h, IDC_TABS_MARKET, CB_GETCOUNT), 0) << "the shipped tabs' markets";
    ASSERT_GT(count(h, IDC_TABS_SELECTED, LB_GETCOUNT), 0) << "the shipped tabs of the market";
    char name[256] = {};
    ::SendDlgItemMessageA(h, IDC_TABS_SELECTED, LB_GETTEXT, 0, (LPARAM)name);
    chosen = name;
    ::SendDlgItemMessageA(h, IDC_TABS_SELECTED, LB_SETCURSEL, 0, 0);
    ::SetFocus(::GetDlgItem(h, IDC_TABS_SELECTED));
    kr::test::PumpPending();
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_TABS_PROPERTY)));
    capture(h, "menus_tab_manage.png");
    press(h, IDC_TABS_PROPERTY);
    press(h, IDCANCEL);
  });
  script.Dialog([&](HWND h) {  // the chosen tab's properties
    char text[256] = {};
    ::GetWindowTextA(h, text, sizeof text);
    EXPECT_NE(std::string(text).find(chosen), std::string::npos) << text << " for " << chosen;
    capture(h, "menus_tab_property.png");
    press(h, IDCANCEL);
  });
  EXPECT_EQ(tabs.DoModal(), IDCANCEL);

  CWorkMan workspaces;
  script.Dialog([&](HWND h) {
    const int before = count(h, IDC_WS_GROUPS, LVM_GETITEMCOUNT);
    press(h, IDC_WS_ADD_GROUP);
    EXPECT_EQ(count(h, IDC_WS_GROUPS, LVM_GETITEMCOUNT), before + 1) << "the new workspace";
    capture(h, "menus_workspaces.png");
    press(h, IDCANCEL);
  });
  script.Dialog([&](HWND input) {  // the new workspace's name
    ::SetDlgItemTextA(input, 10246, "早盘");
    press(input, IDOK);
  });
  EXPECT_EQ(workspaces.DoModal(), IDCANCEL);
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace

// Without a report list of its own the main menu's market pop-up is the resource's: the market
// lists, the block dialogs and the composite rankings, whose classes open the nine tables.
TEST_F(MenusRoad, TheMarketMenuOpensTheCompositeRankingOfAClass) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  CKqChildFrame* page = FirstStockPage(grid);
  ASSERT_NE(page, nullptr);
  page->UpdateFrameMenu(0);
  // The bar shows the maximised page's system menu ahead of the global menu's pop-ups.
  CMenu* markets = PopupNamed(&kr::quote::MenuBarCopy(), "市场选择(&Q)");
  ASSERT_NE(markets, nullptr);
  EXPECT_EQ(Items(markets), (std::vector<std::string>{"沪深股市 ", "国内期货", "国际市场 ", "外汇市场   ", "-",
                                                      "自选板块...", "系统板块...", "-", "-", "沪深综合排名"}));
  EXPECT_EQ(markets->GetMenuItemID(5), 29880u);
  EXPECT_EQ(markets->GetMenuItemID(6), 29882u);

  // Each market pop-up fills with its classes as it opens.
  CMenu* stocks = markets->GetSubMenu(0);
  ASSERT_NE(stocks, nullptr);
  page->SendMessage(WM_INITMENUPOPUP, (WPARAM)stocks->GetSafeHmenu(), 0);
  bool shanghai = false;
  for (int i = 0; i < (int)stocks->GetMenuItemCount(); ++i) shanghai |= stocks->GetMenuItemID(i) == FindMarketIndex(0x1101);
  EXPECT_TRUE(shanghai) << "沪深股市 lists the Shanghai A shares";

  CMenu* rank = PopupNamed(markets, "沪深综合排名");
  ASSERT_NE(rank, nullptr);
  page->SendMessage(WM_INITMENUPOPUP, (WPARAM)rank->GetSafeHmenu(), 0);
  ASSERT_GE(rank->GetMenuItemCount(), 1);
  const UINT classId = rank->GetMenuItemID(0);
  ASSERT_NE(classId, 0u) << "a class, not the empty list's 无";
  EXPECT_EQ(classId, (UINT)(CPublicData::GetIdByStockType(0x1100, 1, 0) + 501)) << "the Shanghai A shares first";
  EXPECT_FALSE(MenuXP_TextById()[classId].IsEmpty());
  ShowAndCapture(rank, "menus_composite_ranking_menu.png");

  Command(classId);
  CKqChildFrame* ranking = GetActiveChildFrame();
  ASSERT_NE(ranking, nullptr);
  EXPECT_NE(ranking, page) << "the ranking opens on a page of its own";
  std::vector<CKqGridTable*> tables;
  std::vector<HWND> todo{ranking->m_hWnd};
  while (!todo.empty()) {
    HWND h = todo.back();
    todo.pop_back();
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      CWnd* wnd = CWnd::FromHandlePermanent(c);
      if (wnd && std::strcmp(wnd->GetRuntimeClass()->m_lpszClassName, "CZetGridTableSpe") == 0)
        tables.push_back(dynamic_cast<CKqGridTable*>(wnd));
      todo.push_back(c);
    }
  }
  ASSERT_EQ(tables.size(), 9u) << "the nine ranking tables";
  EXPECT_TRUE(PumpUntil([&] { return tables[0] && tables[0]->GetRowStock(tables[0]->m_nFixedRows) != nullptr; }, 10000))
      << "the server's ranking fills the tables";
  Capture("menus_composite_ranking.png");
}
