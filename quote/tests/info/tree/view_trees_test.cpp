// The information tree views of the company-information frame: the module's tree and its
// file, the request of a page request (flags 5 for the second service), the module
// operations that keep the favourites branches, activation, and the finance module
// without the formula library.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "../../bars/bars_fixture.h"
#include "app/bindings/ApiCompile.h"
#include "info/InfoModule.h"
#include "info/tree/NewsTreeCtrl.h"
#include "info/tree/ViewTrees.h"
#include "kr/test/pump.h"
#include "market_fixture.h"
#include "tree_fixture.h"

namespace {

using infotest::Native;
using infotest::RecordingFrame;
using infotest::WriteGbk;

class ViewTrees : public ::testing::Test {
 protected:
  void SetUp() override {
    stock600000 = infotest::AddTestMarket();
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    const CString setting = CKqFilePath::GetPath(4);
    WriteGbk(setting + "InfoTree.ini", "[特色资讯]\n公告=notice\\list.idx;notice\\%s;html\n");
    WriteGbk(setting + "baseinfotree.ini", "[个股资讯]\n公司公告=$jys\\$code\\notice.idx;$jys\\$code\\%s;html\n");
    page = new RecordingFrame;
    ASSERT_NO_FATAL_FAILURE(w.Open(page));
    page->stock = stock600000;
  }
  void TearDown() override { w.Close(); }
  CViewTrees* MakeView(int module) {
    auto* view = new CViewTrees;
    view->GetPageInfo()->m_nPageType = module;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 500), page, AFX_IDW_PANE_FIRST, nullptr))
      return nullptr;
    return view;
  }
  barstest::FrameWindows w;
  StockUserInfo* stock600000 = nullptr;
  RecordingFrame* page = nullptr;
};

TEST_F(ViewTrees, EachModulesTreeAndTheRequestOfAPageRequest) {
  CViewTrees* info = MakeView(CViewTrees::kInfoModule);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->LoadTree(-1), 1);
  CNewsTreeCtrl* tree = info->GetTree();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->m_cMode, CNewsTreeCtrl::kModeViews);
  EXPECT_EQ(tree->GetDlgCtrlID(), CViewTrees::kInfoModule);
  EXPECT_STREQ(tree->GetItemText(tree->GetRootItem()), "我的资讯");
  for (const char* branch : {"我的收藏", "我的检索", "我的专家"})
    EXPECT_EQ(tree->GetParentItem(tree->FindItemByText(branch)), tree->GetRootItem()) << branch;
  HTREEITEM notices = tree->FindItemByText("公告");
  ASSERT_NE(notices, nullptr);
  tree->SelectItem(notices);

  // An unchanged file keeps the tree; a changed one is read again before the request.
  info->RequestData();
  EXPECT_EQ(tree->FindItemByText("公告"), notices);
  ASSERT_EQ(page->sent.size(), 1u);
  EXPECT_EQ(page->sentFlags[0], 1);
  InfoRequestPacket r;
  std::memcpy(&r, page->sent[0].data(), sizeof r);
  EXPECT_EQ(r.m_nType, 0x0502);
  EXPECT_STREQ(r.m_szFile, "notice\\list.idx");
  WriteGbk(CKqFilePath::GetPath(4) + "InfoTree.ini",
           "[特色资讯]\n公告=notice\\list.idx;notice\\%s;html\n新闻=news\\list.idx;news\\%s;html\n");
  info->RequestData();
  EXPECT_NE(tree->FindItemByText("新闻"), nullptr);
  // The rebuilt tree selects the remembered item, or none: nothing more was asked.
  EXPECT_LE(page->sent.size(), 2u);

  // The company-information tree: the stock's request, flags 5 for the second service.
  CViewTrees* stock = MakeView(CViewTrees::kStockModule);
  ASSERT_EQ(stock->LoadTree(-1), 1);
  EXPECT_EQ(stock->GetTree()->m_strTreeFileName, CString("baseinfotree.ini"));
  stock->GetTree()->SelectItem(stock->GetTree()->FindItemByText("公司公告"));
  page->sent.clear();
  page->sentFlags.clear();
  stock->RequestData();
  ASSERT_EQ(page->sent.size(), 1u);
  EXPECT_EQ(page->sentFlags[0], 5);
  std::memcpy(&r, page->sent[0].data(), sizeof r);
  EXPECT_EQ(r.m_nType, 0x0502);
  EXPECT_STREQ(r.m_szFile, "shase\\600000\\notice.idx");

  // Activation clears the index list and the browser.
  page->moduleOps.clear();
  EXPECT_EQ(info->OnModuleActivate(), 1);
  ASSERT_EQ(page->moduleOps.size(), 2u);
  EXPECT_EQ(page->moduleOps[0].module, 30769);
  EXPECT_EQ(page->moduleOps[1].module, 30779);
  for (const auto& op : page->moduleOps) {
    EXPECT_EQ(op.operation, 6u);
    EXPECT_EQ(op.flags, 4u);
    EXPECT_EQ(op.position, 0);
  }
}

TEST_F(ViewTrees, TheModuleOperationsKeepTheFavouritesBranches) {
  CViewTrees* view = MakeView(CViewTrees::kSecretModule);
  ASSERT_EQ(view->LoadTree(-1), 1);
  CNewsTreeCtrl* tree = view->GetTree();
  const std::string before = (LPCSTR)tree->GetItemText(tree->GetRootItem());

  // 1: an entry into "最近收藏.fav" and its leaf under "我的收藏".
  FavoritesSearchIndex entry{};
  entry.m_index.m_lDate = 20260105;
  std::strcpy(entry.m_index.m_szTitle, "收藏的资讯");
  std::strcpy(entry.m_szUnion, "%s特色资讯路径;p;公告;InfoTree.ini");
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 1, (LPARAM)&entry), 1);
  HTREEITEM recent = tree->FindItemByText("最近收藏");
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(tree->GetParentItem(recent), tree->FindItemByText("我的收藏"));
  EXPECT_EQ(std::filesystem::file_size(Native(ZetFavoritesPath() + "最近收藏.fav")), sizeof entry);

  // 2 with remove: an item that is not there changes nothing; one that is goes.
  InfoTreeItemOp op;
  op.m_strParent = "我的资讯";
  op.m_strItem = "没有的";
  op.m_bRemove = 1;
  const int count = (int)tree->GetCount();
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 2, (LPARAM)&op), 1);
  EXPECT_EQ((int)tree->GetCount(), count);
  op.m_strItem = "最近收藏";
  view->SendMessage(g_InfoModuleOperateMessage, 2, (LPARAM)&op);
  EXPECT_EQ(tree->FindItemByText("最近收藏"), nullptr);

  // 2 adding to a hidden tree neither expands nor selects.
  view->ShowWindow(SW_HIDE);
  tree->SelectItem(nullptr);
  op = InfoTreeItemOp{};
  op.m_strParent = "我的检索";
  op.m_strItem = "检索一";
  op.m_nKind = InfoTreeItem::kFile;
  op.m_strLocation = ZetSearchPath() + "检索一.fav";
  op.m_bExpand = 1;
  view->SendMessage(g_InfoModuleOperateMessage, 2, (LPARAM)&op);
  HTREEITEM added = tree->FindItemByText("检索一");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(tree->GetSelectedItem(), nullptr);
  EXPECT_FALSE(tree->GetItemState(tree->FindItemByText("我的检索"), TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(view->SendMessage(g_InfoModuleOperateMessage, 3, (LPARAM)&op), 0) << "another operation";
  EXPECT_EQ(before, "我的资讯");
}

TEST_F(ViewTrees, TheFinanceModuleIsTheFormulaLibrarysTreeOrNothing) {
  // Without the library (an earlier test of the process may have bound it: set aside).
  CApiCompile* bound = g_pApiCompile;
  g_pApiCompile = nullptr;
  CViewTrees* none = MakeView(CViewTrees::kFinanceModule);
  EXPECT_EQ(none->LoadTree(-1), 0);
  EXPECT_EQ(none->GetTree(), nullptr);
  EXPECT_EQ(none->GetFormulaTree(), nullptr);
  none->RequestData();
  EXPECT_TRUE(page->sent.empty());
  EXPECT_EQ(none->OnModuleActivate(), 0);
  EXPECT_EQ(none->SendMessage(JW_USER_DRAGDATA, 1, 0), -1);
  g_pApiCompile = bound;

  // With it: its finance tree in the information colours, the finance modules opened.
  if (!g_pApiCompile) g_pApiCompile = new CApiCompile;
  ASSERT_TRUE(g_pApiCompile->Load());
  g_pApiCompile->OpenCompile(w.main->GetSafeHwnd(), 0, 2);
  CViewTrees* finance = MakeView(CViewTrees::kFinanceModule);
  ASSERT_EQ(finance->LoadTree(-1), 1);
  ASSERT_NE(finance->GetFormulaTree(), nullptr);
  EXPECT_EQ(finance->GetTree(), nullptr);
  page->moduleOps.clear();
  EXPECT_EQ(finance->OnModuleActivate(), 1);
  ASSERT_EQ(page->moduleOps.size(), 2u);
  EXPECT_EQ(page->moduleOps[0].module, 30770);
  EXPECT_EQ(page->moduleOps[1].module, 30780);
}

}  // namespace
