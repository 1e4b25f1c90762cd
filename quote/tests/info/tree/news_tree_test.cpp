// The information tree control: adding without duplicates, the trees read from their tree
// files with the kept CRC, what a left-bar item opens by kind, the request of a view's
// selected item, the remembered selection across a restart and the favourites' double
// clicks.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "WriteReadStandardConfig.h"
#include "../../bars/bars_fixture.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "info/InfoModule.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "market_fixture.h"
#include "tree_fixture.h"

namespace {

using infotest::Native;
using infotest::RecordingFrame;
using infotest::WriteGbk;

// "label(kind:text@location)", children in braces.
std::string Dump(CNewsTreeCtrl& tree, HTREEITEM item) {
  // Walks from the given item through its later siblings, writing each subtree before moving on; a
  // null item gives an empty string. An item without a record gets no parentheses, and only a
  // command shows its text, so a plain branch reads as its label alone.
  std::string out;
  for (; item; item = tree.GetNextSiblingItem(item)) {
    out += (LPCSTR)tree.GetItemText(item);
    if (InfoTreeItem* r = tree.GetRecord(item)) {
      out += "(" + std::to_string(r->m_cKind);
      if (r->m_cKind == InfoTreeItem::kCommand) out += ":" + std::string((LPCSTR)r->m_strText);
      out += ")";
    }
    if (HTREEITEM c = tree.GetChildItem(item)) out += "{" + Dump(tree, c) + "}";
    if (tree.GetNextSiblingItem(item)) out += " ";
  }
  return out;
}

// Runs the tree inside a real frame whose page is a recorder: what an item opens, sends or asks
// for ends up in lists on page, and the tests compare those lists.
class NewsTree : public ::testing::Test {
 protected:
  void SetUp() override {
    stock600000 = infotest::AddTestMarket();
    // Favourites files left by an earlier test would show up as extra items in the trees.
    std::filesystem::remove_all(Native(ZetFavoritesPath()));
    page = new RecordingFrame;
    ASSERT_NO_FATAL_FAILURE(w.Open(page));
  }
  void TearDown() override {
    // The browser is a singleton that a test may have opened, so it is closed before the bars and
    // the frame go.
    if (CDlgKqInfoDataBrowse::s_pSingleton) CDlgKqInfoDataBrowse::s_pSingleton->DestroyWindow();
    DestroyControlBarMap(&map, TRUE);
    w.Close();
  }
  CNewsTreeCtrl* MakeTree(uint8_t mode, UINT id = 77) {
    auto* tree = new CNewsTreeCtrl;
    // Set before Create, so the mode is already known while the window is being made.
    tree->m_cMode = mode;
    if (!tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 300, 400), w.main, id)) {
      // The control is not in trees yet, so nobody else would free it.
      delete tree;
      return nullptr;
    }
    trees.emplace_back(tree);
    return tree;
  }
  StockUserInfo* Stock600000() { return stock600000; }
  barstest::FrameWindows w;
  StockUserInfo* stock600000 = nullptr;
  RecordingFrame* page = nullptr;
  CFrameBarMap map;
  // Keeps the control objects until the fixture is destroyed, which is after TearDown has closed
  // the frame that is their parent.
  std::vector<std::unique_ptr<CNewsTreeCtrl>> trees;
};

TEST_F(NewsTree, AddingRefusesALabelAlreadyThereFromTheParentOnAndFindingIgnoresCase) {
  CNewsTreeCtrl* tree = MakeTree(CNewsTreeCtrl::kModeViews);
  ASSERT_NE(tree, nullptr);
  // Builds R{P{a} Q}. These items come from InsertItem and carry no record, so in the dump only
  // those added by AddInfoItem show a kind.
  HTREEITEM r = tree->InsertItem("R");
  HTREEITEM p = tree->InsertItem("P", r);
  tree->InsertItem("a", p);
  tree->InsertItem("Q", r);
  struct Row {
    const char* parent;
    const char* label;
    bool added;
  } rows[] = {
      {"P", "a", false},     // already under the parent
      {"R", "A", false},     // in its subtree, whatever the case
      {"P", "Q", false},     // under a later sibling of the parent
      {"P", "b", true},
      {"没有", "x", true},   // a missing parent: at root level
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.parent) + "/" + row.label);
    // The rows share one tree. The search for a duplicate starts at the parent and covers its
    // subtree and its later siblings, which is why Q is refused under P although P has no such
    // child.
    HTREEITEM item = tree->AddInfoItem(row.parent, row.label, InfoTreeItem::kInfo, "S", FALSE);
    EXPECT_EQ(item != nullptr, row.added);
  }
  EXPECT_EQ(Dump(*tree, tree->GetRootItem()), "R{P{a b(4)} Q} x(4)");
  // Found by the other case, and placed under the parent named in its row.
  EXPECT_EQ(tree->GetParentItem(tree->FindItemByText("B")), p);
  EXPECT_EQ(tree->FindItemByText(""), nullptr);
  EXPECT_EQ(tree->FindItemByText("q", p), tree->FindItemByText("Q")) << "from a start item its later siblings too";
}

TEST_F(NewsTree, TheTreeFilesMakeBranchesAndLeavesAndTheirCrcIsKept) {
  const CString info = CKqFilePath::GetPath(4) + "InfoTree.ini";
  // A section becomes a branch, and a dash in its name nests it: 新闻-国内 is 国内 under 新闻. The last
  // part of a value decides the kind: url, txt and urlie give commands, in either case, while html
  // or no such word gives kind 4. The exe, xiadan, separator and empty entries make no leaf, and
  // neither do the 添加主菜单A and _系统信息_ sections.
  WriteGbk(info,
           "[新闻]\n要闻=news\\a.idx;news\\%s;html\n[新闻-国内]\n财经=x;y\n网站=http://h/%s;url\n文本=t1;TXT\n"
           "浏览=http://b;urlie\n程序=p.exe;EXE\n下单=a;xiadan;b.exe\n菜单分割条=-;-\n空=\n"
           "[添加主菜单A]\nm=x;y\n[_系统信息_]\ns=x;y\n[网上个股资料]\n站=http://a;urlie\n");
  CNewsTreeCtrl* tree = MakeTree(CNewsTreeCtrl::kModeViews);
  ASSERT_NE(tree, nullptr);
  // A root that is already there stays, ahead of the branches the file adds.
  tree->InsertItem(CNewsTreeCtrl::kMyInfo);
  ASSERT_EQ(tree->LoadTreeFile(info), 1);
  EXPECT_EQ(Dump(*tree, tree->GetRootItem()),
            "我的资讯 新闻{要闻(4) 国内{财经(4) 网站(6:http://h/%s) 文本(6:t1) 浏览(6:http://b)}} "
            "网上个股资料{站(6:http://a)}");
  InfoTreeItem* news = tree->GetRecord(tree->FindItemByText("要闻"));
  ASSERT_NE(news, nullptr);
  // The location is the full section name, not the label of the branch, so a leaf can be traced
  // back to its entry in the file.
  EXPECT_EQ(std::string((LPCSTR)news->m_strLocation), "新闻");
  EXPECT_EQ(std::string((LPCSTR)tree->GetRecord(tree->FindItemByText("财经"))->m_strLocation), "新闻-国内");
  EXPECT_FALSE(tree->IsTreeFileChanged()) << "the CRC of the file as loaded";
  // The file changes behind the loaded tree; the comparison is with the CRC kept at loading, so it
  // must now differ.
  WriteGbk(info, "[新闻]\n要闻=news\\b.idx;news\\%s;html\n");
  EXPECT_TRUE(tree->IsTreeFileChanged());

  // The company-information file's information is the current stock's.
  const CString base = CKqFilePath::GetPath(4) + "baseinfotree.ini";
  WriteGbk(base, "[个股资讯]\n公司公告=$jys\\$code\\notice.idx;$jys\\$code\\%s;html\n网页=http://f/%s;url\n");
  CNewsTreeCtrl* special = MakeTree(CNewsTreeCtrl::kModeViews, 78);
  // Named before loading. The same html form that gave kind 4 above gives kind 3 from this file.
  special->m_strTreeFileName = "baseinfotree.ini";
  ASSERT_EQ(special->LoadSpecialTree(base), 1);
  EXPECT_EQ(Dump(*special, special->GetRootItem()), "个股资讯{公司公告(3) 网页(6:http://f/%s)}");
  // A missing file is reported by 0.
  EXPECT_EQ(special->LoadTreeFile(CKqFilePath::GetPath(4) + "没有.ini"), 0);
}

TEST_F(NewsTree, ALeftBarItemOpensByKindForTheActivePageFrame) {
  ASSERT_TRUE(CExtControlBar::FrameEnableDocking(w.main, CBRS_ALIGN_ANY, true));
  // An empty tree file keeps entries written by another test out of the bar.
  WriteGbk(CKqFilePath::GetPath(4) + "InfoTree.ini", "");
  // Two favourites files: one with two entries, one with none.
  const CString full = ZetFavoritesPath() + "两条.fav";
  InfoIndex rec{};
  // The two entries differ in date and title, and each call must report one added.
  for (int i = 0; i < 2; ++i) {
    rec.m_lDate = 20260105 + i;
    std::snprintf(rec.m_szTitle, sizeof rec.m_szTitle, "收藏%d", i);
    ASSERT_EQ(AddDataToFavorites(&rec, nullptr, "%s公告", "p", "k", "InfoTree.ini", full), 1);
  }
  // The file exists but its single character makes no entry, which is what the removal below
  // needs.
  WriteGbk(ZetFavoritesPath() + "空的.fav", "x");
  // Created only now, after the files are written, because nothing later in the test loads the
  // tree again.
  auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameSideBars(&map, w.main, nullptr, kBarInfoTree));
  ASSERT_NE(bar, nullptr);
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  ASSERT_NE(tree.AddInfoItem("", "网站", InfoTreeItem::kCommand, "", FALSE), nullptr);
  tree.GetRecord(tree.FindItemByText("网站"))->m_strText = "http://h/%s?a=%d";

  // A command: "%s" takes the frame's code, any other "%" stays; without a stock the text
  // goes as it is.
  tree.OpenItem(tree.FindItemByText("网站"));
  // The stock is given to the page between two openings of the same item, so the two recorded keys
  // show the text without and with a code.
  page->stock = Stock600000();
  ASSERT_NE(page->stock, nullptr);
  tree.OpenItem(tree.FindItemByText("网站"));
  EXPECT_EQ(page->keys, (std::vector<std::string>{"http://h/%s?a=%d", "http://h/600000?a=%d"}));

  // A file with entries in the information data browser, titled by the item.
  tree.OpenItem(tree.FindItemByText("两条"));
  ASSERT_NE(CDlgKqInfoDataBrowse::s_pSingleton, nullptr);
  EXPECT_EQ(CDlgKqInfoDataBrowse::s_pSingleton->GetList().GetItemCount(), 2);
  // Eight bytes are the whole file name: two Chinese characters at two bytes each in GBK, plus the
  // four of .fav.
  EXPECT_EQ(CDlgKqInfoDataBrowse::s_pSingleton->GetSource(1).Right(8), CString("两条.fav"));

  // An empty one: told, out of the bar's tree and the three tree modules.
  kr::UiScript::ClearLog();
  tree.OpenItem(tree.FindItemByText("空的"));
  EXPECT_EQ(tree.FindItemByText("空的"), nullptr);
  std::string boxes;
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("MessageBox") != std::string::npos) boxes += line;
  EXPECT_NE(boxes.find("没有数据,名称将被自动删除!"), std::string::npos) << boxes;
  // The bar drops the item from its own tree, and the page is asked once per tree module to do the
  // same, in the order of kInfoTreeModules. Each request names parent and item and has the remove
  // flag set.
  ASSERT_EQ(page->moduleOps.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(page->moduleOps[i].module, kInfoTreeModules[i]);
    EXPECT_EQ(page->moduleOps[i].operation, 2u);
    EXPECT_EQ(page->moduleOps[i].flags, 1u);
    EXPECT_EQ(std::string((LPCSTR)page->moduleOps[i].item.m_strParent), "我的资讯");
    EXPECT_EQ(std::string((LPCSTR)page->moduleOps[i].item.m_strItem), "空的");
    EXPECT_EQ(page->moduleOps[i].item.m_bRemove, 1);
  }
  EXPECT_TRUE(page->sent.empty());
}

TEST_F(NewsTree, AViewsSelectedItemGivesItsRequestAndTheEntryIsPutBack) {
  const CString secret = CKqFilePath::GetPath(4) + "secrettree.ini";
  WriteGbk(secret, "[个股资讯]\n公司公告=$jys\\$code\\notice.idx;$jys\\$code\\%s;html\n网页=http://f;url\n");
  CNewsTreeCtrl* tree = MakeTree(CNewsTreeCtrl::kModeViews);
  // The name has to be set before loading and asking, since the request type checked below goes
  // with it.
  tree->m_strTreeFileName = "secrettree.ini";
  ASSERT_EQ(tree->LoadSpecialTree(secret), 1);
  // The tree's kinds are 4 in secrettree.ini; the record is made a stock item here.
  InfoTreeItem* record = tree->GetRecord(tree->FindItemByText("公司公告"));
  ASSERT_NE(record, nullptr);
  record->m_cKind = InfoTreeItem::kStockInfo;
  tree->SelectItem(tree->FindItemByText("公司公告"));
  // The user's file lost the entry: asking puts the tree's value back.
  WriteGbk(secret, "[个股资讯]\n");
  short length = 0;
  StockUserInfo* stock = nullptr;
  // page has no stock yet, and a stock item cannot be asked for without one, so no buffer comes
  // back.
  EXPECT_EQ(tree->BuildItemRequest(&stock, 7, length), nullptr) << "a stock item without a stock";
  page->stock = Stock600000();
  // Fills in the stock and the length and returns a buffer that the caller frees with delete[].
  char* request = tree->BuildItemRequest(&stock, 7, length);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(stock, page->stock);
  ASSERT_EQ(length, (short)sizeof(InfoRequestPacket));
  InfoRequestPacket r;
  std::memcpy(&r, request, sizeof r);
  delete[] request;
  EXPECT_EQ(r.m_nType, 0x0501) << "secrettree.ini asks with 0x0501";
  EXPECT_EQ(r.m_cIndex, 7);
  // The low two bits are masked off, so any value from 12 to 15 passes.
  EXPECT_EQ(r.m_cOperator & ~3, 12) << "the second service";
  EXPECT_EQ(r.m_lKey, tree->GetRequestKey());
  EXPECT_EQ(r.m_code.GetCode(), CString("600000"));
  // Both placeholders are filled from the stock: $jys becomes shase and $code becomes 600000.
  EXPECT_STREQ(r.m_szFile, "shase\\600000\\notice.idx");
  // rfind with position 0 tests only the beginning, so this asks whether the text starts with the
  // prefix.
  EXPECT_EQ(std::string(r.m_szUnion).rfind("%s特色资讯路径;", 0), 0u) << r.m_szUnion;
  CString stored;
  // Reads the file itself, which was emptied of this entry above; finding the value again proves
  // that the request wrote it back.
  CWriteReadStandardConfig::ReadConfigString("个股资讯", "公司公告", stored, secret);
  EXPECT_EQ(stored, record->m_strValue);

  // Another kind is opened, not asked for; the view's tree opens nothing.
  tree->SelectItem(tree->FindItemByText("网页"));
  EXPECT_EQ(tree->BuildItemRequest(&stock, 7, length), nullptr);
  // The length still held the packet size from the request before, so 0 shows that it is reset
  // when nothing is built.
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(page->keys.empty());
}

TEST_F(NewsTree, TheSelectionIsRememberedAcrossARestart) {
  // Each pass makes a new control with the same id and the same items. Pass 0 has nothing saved,
  // pass 1 must find 乙 again, and pass 2 removes the item first.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    CNewsTreeCtrl* tree = MakeTree(CNewsTreeCtrl::kModeViews);
    HTREEITEM a = tree->InsertItem("甲");
    tree->InsertItem("乙", a);
    if (run < 2) {
      HTREEITEM saved = tree->SelectSavedItem();
      if (run == 0) EXPECT_EQ(saved, nullptr);
      else EXPECT_EQ(tree->GetItemText(saved), CString("乙"));
      // Selected again in pass 1 as well, so that pass 2 has a saved label to miss.
      tree->SelectItem(tree->FindItemByText("乙"));
    } else {
      tree->DeleteItem(tree->FindItemByText("乙"));
      EXPECT_EQ(tree->SelectSavedItem(), nullptr) << "a label that is gone";
    }
    // Ends the run. The next pass starts with another control, so only what was stored outside
    // this one can bring the selection back.
    tree->DestroyWindow();
  }
}

TEST_F(NewsTree, FavouritesDoubleClicksSendTheirCommands) {
  // data is the item's number and sent what the page must receive. With the same id and mode, 300
  // is sent but 1 is not; 32803 sends nothing even in favourites mode, and the other two modes
  // never send.
  struct Row {
    UINT id;
    uint8_t mode;
    DWORD_PTR data;
    std::vector<WPARAM> sent;
  } rows[] = {
      {32801, CNewsTreeCtrl::kModeFavorites, 1, {}},
      {32801, CNewsTreeCtrl::kModeFavorites, 300, {300}},
      {32802, CNewsTreeCtrl::kModeFavorites, 241, {241}},
      {32803, CNewsTreeCtrl::kModeFavorites, 300, {}},
      {32801, CNewsTreeCtrl::kModeViews, 300, {}},
      {32801, CNewsTreeCtrl::kModeLeftBar, 300, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.id) + "/" + std::to_string(row.mode) + "/" + std::to_string(row.data));
    // page is shared by the rows, so the commands of the previous one are dropped.
    page->commands.clear();
    CNewsTreeCtrl* tree = MakeTree(row.mode, row.id);
    HTREEITEM item = tree->InsertItem("项");
    tree->SetItemData(item, row.data);
    CRect label;
    // TRUE asks for the rectangle of the text alone, so a point 2 pixels inside it hits the label
    // and not the button or the blank beside it.
    ASSERT_TRUE(tree->GetItemRect(item, &label, TRUE));
    tree->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(label.left + 2, label.CenterPoint().y));
    EXPECT_EQ(page->commands, row.sent);
    if (row.mode == CNewsTreeCtrl::kModeFavorites) {
      // In this mode the item data is a plain number, so the clean-up of records must leave it
      // alone.
      tree->DeleteItemData(nullptr);
      EXPECT_EQ(tree->GetItemData(item), row.data) << "mode 1 keeps its command ids";
    } else {
      // In the other modes item data stands for a record pointer, and 300 is not one. It is zeroed
      // before the window goes, so nothing can treat it as a record.
      tree->SetItemData(item, 0);
    }
    tree->DestroyWindow();
  }
}

TEST_F(NewsTree, ABranchsMenuExpandsOrCollapsesItAllAndABranchCopiesWithItsRecords) {
  CNewsTreeCtrl* tree = MakeTree(CNewsTreeCtrl::kModeViews);
  HTREEITEM a = tree->InsertItem("甲");
  HTREEITEM b = tree->InsertItem("乙", a);
  HTREEITEM c = tree->AddInfoItem("乙", "丙", InfoTreeItem::kInfo, "S", FALSE);
  ASSERT_NE(c, nullptr);
  // GetItemState may return other bits too, so the result is masked again before the test.
  auto expanded = [&](HTREEITEM i) { return (tree->GetItemState(i, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
  CRect label;
  ASSERT_TRUE(tree->GetItemRect(a, &label, TRUE));
  // 甲 is the first root item, so its label stays where it is when the branch below it opens, and
  // the same point serves both menus.
  const LPARAM at = MAKELPARAM(label.left + 2, label.CenterPoint().y);
  {
    kr::UiScript script;
    // The choice is queued before the click, because the menu runs while the click is being
    // handled. Pumping afterwards lets a posted command arrive.
    script.PopupMenu(CNewsTreeCtrl::kExpandCommand);
    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    kr::test::PumpPending();
  }
  // The right click has to select the branch it hits, as nothing was selected before it.
  EXPECT_EQ(tree->GetSelectedItem(), a);
  EXPECT_TRUE(expanded(a));
  EXPECT_TRUE(expanded(b)) << "every level below";
  {
    kr::UiScript script;
    script.PopupMenu(CNewsTreeCtrl::kCollapseCommand);
    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    kr::test::PumpPending();
  }
  EXPECT_FALSE(expanded(a));
  // 乙 is checked on its own, since closing only 甲 would hide it and leave its expanded state set.
  EXPECT_FALSE(expanded(b));

  CNewsTreeCtrl* copy = MakeTree(CNewsTreeCtrl::kModeViews, 79);
  HTREEITEM under = copy->InsertItem("根");
  // The copy goes below 根 with its levels kept, and the one item with a record, 丙, still shows its
  // kind.
  EXPECT_EQ(tree->CopyBranchTo(copy, nullptr, under), 1);
  EXPECT_EQ(Dump(*copy, copy->GetRootItem()), "根{甲{乙{丙(4)}}}");
  // Compares pointers, so a second record with equal contents would fail. Both controls now refer
  // to one record, and the copy's reference is cleared below so that only the first tree still
  // holds it.
  EXPECT_EQ(copy->GetItemData(copy->FindItemByText("丙")), tree->GetItemData(c)) << "the same record";
  // The records stay the first tree's.
  copy->SetItemData(copy->FindItemByText("丙"), 0);
}

}  // namespace
