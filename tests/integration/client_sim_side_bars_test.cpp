// The real client's side bars on the quote simulator: the left information-tree bar the
// main frame makes, its menu read again under the rights a quote login brings, 29244 hiding
// and showing it, and the right bar of a quote page opened and closed by 29967; the main
// window is captured with both bars for a look.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <PublicData.h>

#include <fstream>
#include <string>

#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "bars/right/DlgToolBarRight.h"
#include "client_sim_fixture.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/paths.h"
#include "kr/test/pump.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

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

}  // namespace
