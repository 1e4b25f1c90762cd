// The real client's side bars on the quote simulator: the left information-tree bar the
// main frame makes, its menu read again under the rights a quote login brings, 29244 hiding
// and showing it, and the right bar of a quote page opened and closed by 29967; the
// favourites bar of 29877 with a leaf's command run by a double click, its formula and
// stocks folders and its close box; the main window is captured with the bars for a look.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <PublicData.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bars/factory/FrameSideBars.h"
#include "bars/favorites/DlgFavorite.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "bars/right/DlgToolBarRight.h"
#include "MenucaseManager.h"
#include "TykCoolOutBarCtrl.h"
#include "client_sim_fixture.h"
#include "frame/services/ShellServices.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class SideBarsOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  SideBarsOnSimulator()
      : ClientFixture("SideBarsOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              .mainRect = CRect(0, 0, 1000, 680),
                                              .frameRect = CRect(0, 0, 700, 500),
                                              .maximiseFrame = true}) {}
  void Command(UINT id) {
    main->SendMessage(WM_COMMAND, id, 0);
    kr::test::PumpPending();
  }
  bool LoggedIn() { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; }
};

TEST_F(SideBarsOnSimulator, TheTreeBarReloadsOnTheQuoteLoginAndBothBarsShowAndHide) {
  auto* tree = dynamic_cast<CDlgToolBarInfoTree*>(MapWordLookup(&main->m_mapBars, kBarInfoTree));
  ASSERT_NE(tree, nullptr) << "the main frame makes the bar after its status bar";
  EXPECT_TRUE(tree->IsWindowVisible());
  EXPECT_FALSE(main->m_listControlBars.Find(tree));
  ASSERT_NE(tree->m_pInfoTree, nullptr);
  EXPECT_STREQ(tree->m_pInfoTree->GetItemText(tree->m_pInfoTree->GetRootItem()), "我的资讯");

  // The menu the information server published; a login reads it again.
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "InfoTree.ini", &native));
  std::ofstream(native, std::ios::binary | std::ios::trunc)
      << "[个股资讯-公告]\n最新公告=gg;abc\n菜单分割条1=-;-\n[个股资讯-研报]\n券商研报=yb;url\n";
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] { return tree->m_pInfoTree->FindItemByText("券商研报") != nullptr; }));
  HTREEITEM folder = tree->m_pInfoTree->FindItemByText("个股资讯");
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(tree->m_pInfoTree->GetParentItem(tree->m_pInfoTree->FindItemByText("最新公告")),
            tree->m_pInfoTree->FindItemByText("公告"));
  InfoTreeItem* web = tree->m_pInfoTree->GetRecord(tree->m_pInfoTree->FindItemByText("券商研报"));
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(web->m_cKind, InfoTreeItem::kCommand);
  tree->m_pInfoTree->ExpandBranch(nullptr, TVE_EXPAND);

  // The right bar a quote page makes with its page view, closed at first; 29967 opens it.
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  auto* right = dynamic_cast<CDlgToolBarRight*>(CreateFrameSideBars(&frame->GetBarMap(), frame, page, kBarRight));
  ASSERT_NE(right, nullptr);
  frame->ShowRightColumn(0);
  frame->RecalcLayout();
  EXPECT_FALSE(right->IsBarShown());
  Command(29967);
  EXPECT_TRUE(right->IsBarShown());
  CRect place;
  right->GetWindowRect(&place);
  EXPECT_EQ(place.Width(), 260);
  EXPECT_FALSE(GetZetPublicData()->IsStyle(CDlgToolBarRight::kStyleHidden));
  // The tree bar is as tall as the main window's client area (its own layout, from the
  // main frame's creation on).
  CRect treePlace, mainClient;
  tree->GetWindowRect(&treePlace);
  main->GetClientRect(&mainClient);
  EXPECT_EQ(treePlace.Height(), mainClient.Height());
  Capture("side_bars.png");
  Command(29967);
  EXPECT_FALSE(right->IsBarShown());
  EXPECT_TRUE(GetZetPublicData()->IsStyle(CDlgToolBarRight::kStyleHidden));

  // 29244 hides the tree bar and shows it again.
  Command(29244);
  EXPECT_FALSE(tree->IsWindowVisible());
  Command(29244);
  EXPECT_TRUE(tree->IsWindowVisible());
  EXPECT_EQ(MapWordLookup(&main->m_mapBars, kBarInfoTree), tree);
}

TEST_F(SideBarsOnSimulator, TheFavouritesBarComesWith29877AndItsLeavesRunTheirCommands) {
  // The menu library, as the program loads it at start.
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
  struct Release {
    ~Release() { g_ResManager.ReleaseResHandle(); }
  } release;
  EXPECT_EQ(GetFavoriteBar(FALSE), nullptr);
  // Logged in first: the stocks folder, filled at the first showing, lists the markets'
  // classes the login brings.
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); })) << sim.Dump();
  Command(29877);
  auto* bar = dynamic_cast<CDlgFavorite*>(GetFavoriteBar(FALSE));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->GetParent(), main);
  ASSERT_NE(bar->m_pOutBar, nullptr);
  EXPECT_EQ(bar->m_pOutBar->GetFolderCount(), 3);
  CRect place, out;
  bar->GetWindowRect(&place);
  main->ScreenToClient(&place);
  EXPECT_EQ(place.Width(), 180);
  // The outlook bar inside the bar, under its caption strip.
  EXPECT_EQ(::GetParent(bar->m_pOutBar->m_hWnd), bar->m_hWnd);
  bar->m_pOutBar->GetWindowRect(&out);
  bar->ScreenToClient(&out);
  EXPECT_EQ(out.TopLeft(), CPoint(0, 19));

  // The function tree from the menu library; "状态条" of "设　　置" toggles the status bar.
  CNewsTreeCtrl& functions = *bar->m_pFunctionTree;
  HTREEITEM settings = functions.FindItemByText("设　　置");
  ASSERT_NE(settings, nullptr) << "menu 26026 of Menucase";
  functions.Expand(settings, TVE_EXPAND);
  HTREEITEM status = functions.FindItemByText("状态条", settings);
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(functions.GetItemData(status), 29792u);
  functions.EnsureVisible(status);
  kr::test::PumpPending();
  CControlBar* statusBar = MapWordLookup(&main->m_mapBars, 4099);
  ASSERT_NE(statusBar, nullptr);
  ASSERT_TRUE(statusBar->IsWindowVisible());
  CRect label;
  ASSERT_TRUE(functions.GetItemRect(status, &label, TRUE));
  const LPARAM at = MAKELPARAM(label.left + 2, label.CenterPoint().y);
  functions.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
  functions.SendMessage(WM_LBUTTONUP, 0, at);
  functions.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  kr::test::PumpPending();
  EXPECT_FALSE(statusBar->IsWindowVisible()) << "the leaf's command ran in the page frame";
  functions.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  kr::test::PumpPending();
  EXPECT_TRUE(statusBar->IsWindowVisible());
  Capture("favorites_bar.png");

  // The formula folder: the formula library's browser, in the information colours.
  CWnd* formulas = bar->FindFolderChild(CDlgFavorite::kFolderFormulas);
  ASSERT_NE(formulas, nullptr);
  EXPECT_NE(formulas, bar->m_pOutBar) << "the library's own window";
  auto* infoBar = dynamic_cast<CDlgToolBarInfoTree*>(MapWordLookup(&main->m_mapBars, kBarInfoTree));
  ASSERT_NE(infoBar, nullptr);
  EXPECT_NE(formulas, infoBar->m_pIndicatorTree) << "the tree bar keeps its own indicator page";
  bar->m_pOutBar->SetSelFolder(1);
  kr::test::PumpPending();
  EXPECT_TRUE(formulas->IsWindowVisible());
  Capture("favorites_formulas.png");

  // The stocks folder: the simulator's market classes under "系统分类", each a class command.
  bar->m_pOutBar->SetSelFolder(2);
  kr::test::PumpPending();
  CNewsTreeCtrl& stocks = *bar->m_pStockTree;
  EXPECT_TRUE(stocks.IsWindowVisible());
  HTREEITEM classes = stocks.FindItemByText("系统分类");
  ASSERT_NE(classes, nullptr);
  HTREEITEM firstClass = stocks.GetChildItem(classes);
  ASSERT_NE(firstClass, nullptr) << "the markets' classes of the login";
  EXPECT_GT(stocks.GetItemData(firstClass), 0u);
  EXPECT_NE(stocks.FindItemByText("系统板块"), nullptr);
  EXPECT_EQ(stocks.GetItemData(stocks.FindItemByText("自定义板块")), (DWORD_PTR)CDlgFavorite::kUserBlocks);
  stocks.ExpandBranch(nullptr, TVE_EXPAND);
  Capture("favorites_stocks.png");
  bar->m_pOutBar->SetSelFolder(0);

  // The close box hides it; 29877 brings the same bar back, filled once.
  CRect box = CDlgFavorite::CloseBox(place.Width());
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(box.CenterPoint().x, box.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_FALSE(bar->IsWindowVisible());
  Command(29877);
  EXPECT_EQ(GetFavoriteBar(FALSE), bar);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(bar->m_pOutBar->GetFolderCount(), 3);
  Command(29877);
  EXPECT_FALSE(bar->IsWindowVisible());
}

}  // namespace
