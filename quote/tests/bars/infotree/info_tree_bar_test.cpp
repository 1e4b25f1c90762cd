// The left information-tree bar: InfoTree.ini as the menu (folders, kinds, rights, refused
// sections and keys), "我的资讯" and its files, reloads, and the hover prompt on the manual
// clock.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstring>
#include <fstream>
#include <string>

#include "InfoRequests.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "MarketRecords.h"
#include "SysbenchMessages.h"
#include "../bars_fixture.h"
#include "app/bindings/ApiCompile.h"
#include "evalcore/records.h"
#include "frame/KqChildFrame.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "info/notice/DlgPrompt.h"
#include "info/panel/HtmlInfoDlg.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "pages/tabs/ZetCoolTab.h"

namespace {

void WriteSetting(const CString& path, const std::string& text) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(path, &native));
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
}

void Allow(CMapStringToPtr& map, const char* key, int32_t value) {
  char* rec = new char[4];
  std::memcpy(rec, &value, 4);
  map.SetAt(key, rec);
}

// "text(kind:target@location)" for items with a record, children in braces.
std::string Dump(CNewsTreeCtrl& tree, HTREEITEM item) {
  std::string out;
  for (; item; item = tree.GetNextSiblingItem(item)) {
    out += (LPCSTR)tree.GetItemText(item);
    if (InfoTreeItem* r = tree.GetRecord(item))
      out += "(" + std::to_string(r->m_cKind) + ":" + (LPCSTR)r->m_strText + "@" + (LPCSTR)r->m_strLocation + ")";
    if (HTREEITEM c = tree.GetChildItem(item)) out += "{" + Dump(tree, c) + "}";
    if (tree.GetNextSiblingItem(item)) out += " ";
  }
  return out;
}

// The page frame the tree's items open things for: the key records and the requests it gets.
class OpeningFrame : public CKqChildFrame {
 public:
  void SendData(void* data, int length, int flags, long server) override {
    uint16_t type = 0;
    if (data && length >= 2) std::memcpy(&type, data, 2);
    requests.push_back({type, length, flags, server});
  }
  struct Sent {
    uint16_t type;
    int length, flags;
    long server;
  };
  std::vector<Sent> requests;
  std::vector<std::pair<WPARAM, std::string>> keys;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_DRAGDATA) {
      keys.emplace_back(w, l ? reinterpret_cast<KqCurKeyInfo*>(l)->m_szText : "");
      return 0;
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

class InfoTreeBar : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock);
    CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
    WriteSetting(CKqFilePath::GetPath(4) + "InfoTree.ini",
                 "[A-B]\nb1=t1;url\n[A-C]\nc1=t2;abc\n菜单分割条1=x;y\nc2=x\nc3=t3;x\n[D]\nd1=z;URL\n"
                 "[R]\nr1=t;x\n[添加主菜单]\nm=t;x\n");
    page = new OpeningFrame;
    ASSERT_NO_FATAL_FAILURE(w.Open(page));
    ASSERT_TRUE(CExtControlBar::FrameEnableDocking(w.main, CBRS_ALIGN_ANY, true));
  }
  void TearDown() override {
    DestroyControlBarMap(&map, TRUE);
    w.Close();
    CKqBaseMainFrame::m_sSrvCheckInfo.Empty();
    kr::SetProcessClock(nullptr);
  }
  CDlgToolBarInfoTree* Make() {
    auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameSideBars(&map, w.main, nullptr, kBarInfoTree));
    w.main->RecalcLayout();
    kr::test::PumpPending();
    return bar;
  }
  std::string Menu(CDlgToolBarInfoTree* bar) {
    // The menu only: "我的资讯" is the first root.
    HTREEITEM first = bar->m_pInfoTree->GetRootItem();
    return Dump(*bar->m_pInfoTree, bar->m_pInfoTree->GetNextSiblingItem(first));
  }
  void Tick(uint64_t ms) {
    clock.Advance(ms);
    kr::test::PumpPending();
  }
  // A click on the item's label.
  static void Click(CNewsTreeCtrl& tree, HTREEITEM item) {
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left + 2, label.CenterPoint().y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 2, label.CenterPoint().y));
  }
  OpeningFrame* page = nullptr;
  kr::ManualClock clock;
  barstest::FrameWindows w;
  CFrameBarMap map;
};

TEST_F(InfoTreeBar, TheMenuIsReadAsFoldersAndItemsFilteredByRights) {
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  rights.SetValid(1);
  Allow(rights.m_mapSubItem, "R", 0);    // section refused
  Allow(rights.m_mapSubItem, "A-C", 1);  // only its listed keys
  Allow(rights.m_mapClass, "c1", 1);
  Allow(rights.m_mapClass, "c2", 1);
  CDlgToolBarInfoTree* bar = Make();
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->m_pInfoTree, nullptr);
  EXPECT_EQ(Menu(bar), "A{B{b1(6:t1@A-B)} C{c1(4:t2@A-C)}} D{d1(6:z@D)}");
  EXPECT_EQ(bar->m_pInfoTree->GetDlgCtrlID(), 1001);
  EXPECT_EQ(bar->m_pInfoTree->GetStyle() & 0xFFFF, 0x0823u);
  EXPECT_EQ(bar->m_pInfoTree->m_cMode, 3);
  // The last of the first children is selected: "我的资讯" ends at its own last first child.
  EXPECT_NE(bar->m_pInfoTree->GetSelectedItem(), nullptr);
  // "资讯", and the formula library's "指标树" once the library is bound (made once).
  ASSERT_NE(bar->m_pTabStrip, nullptr);
  if (!g_pApiCompile) g_pApiCompile = new CApiCompile;
  ASSERT_TRUE(g_pApiCompile->Load());
  g_pApiCompile->OpenCompile(w.main->GetSafeHwnd(), 0, 2);  // as the start-up does
  bar->CreateIndicatorTreePage();
  bar->CreateIndicatorTreePage();
  // Between them the service page's panel.
  ASSERT_EQ(bar->m_pTabStrip->GetItemCount(), 3);
  EXPECT_STREQ(bar->m_pTabStrip->GetItem(0)->caption, "资讯");
  EXPECT_STREQ(bar->m_pTabStrip->GetItem(1)->caption, "服务");
  EXPECT_STREQ(bar->m_pTabStrip->GetItem(2)->caption, "指标树");
  ASSERT_NE(bar->m_pInfoPanel, nullptr);
  EXPECT_FALSE(bar->m_pInfoPanel->IsWindowVisible());
  EXPECT_EQ(bar->m_pCurPage, bar->m_pInfoTree);
  ASSERT_NE(bar->m_pIndicatorTree, nullptr);
  EXPECT_FALSE(bar->m_pIndicatorTree->IsWindowVisible());
  // The last page by its tab; the tree is hidden and disabled.
  bar->ExpandPage(2);
  EXPECT_EQ(bar->m_pCurPage, bar->m_pIndicatorTree);
  EXPECT_TRUE(bar->m_pIndicatorTree->IsWindowVisible());
  EXPECT_FALSE(bar->m_pInfoTree->IsWindowVisible());
  EXPECT_FALSE(bar->m_pInfoTree->IsWindowEnabled());
  EXPECT_EQ(bar->m_pTabStrip->GetCurSel(), 2);
  bar->ExpandPage(0);
  EXPECT_EQ(bar->m_pCurPage, bar->m_pInfoTree);
}

TEST_F(InfoTreeBar, MyInformationKeepsItsFilesAndSurvivesAReloadOnTheAnnouncement) {
  // A favourites file and a search result before the bar is made.
  WriteSetting(ZetFavoritesPath("") + "自选资讯.fav", "x");
  WriteSetting(ZetSearchPath() + "搜索1.txt", "x");
  CDlgToolBarInfoTree* bar = Make();
  ASSERT_NE(bar, nullptr);
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  HTREEITEM mine = tree.GetRootItem();
  const std::string files = Dump(tree, tree.GetChildItem(mine));
  EXPECT_NE(files.find("我的收藏{自选资讯(5:自选资讯@"), std::string::npos) << files;
  EXPECT_NE(files.find("我的检索{搜索1(5:搜索1@"), std::string::npos) << files;
  EXPECT_NE(files.find("自选资讯.fav)"), std::string::npos) << "the full path" << files;
  // An added item, then a new menu announced: 0x0505 of the current packet index only.
  EXPECT_NE(bar->AddTreeItem("我的资讯", "新条", "", InfoTreeItem::kInfo, 0), nullptr);
  WriteSetting(CKqFilePath::GetPath(4) + "InfoTree.ini", "[E]\ne1=t;x\n菜单分割条2=a;b\n");
  struct Row {
    uint16_t type;
    int indexStep;
    bool reload;
  };
  for (const Row& r : {Row{0x0504, 0, false}, Row{0x0505, 1, false}, Row{0x0505, 0, true}}) {
    DataHead head{};
    head.m_type = r.type;
    head.m_index = (uint8_t)(GetPacketIndex(0) + r.indexStep);
    CNI_ReceiveData rec{};
    rec.m_lKind = kCommComplete;
    rec.m_nTotal = rec.m_nReceived = sizeof head;
    rec.m_pData = reinterpret_cast<const BYTE*>(&head);
    bar->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
    EXPECT_EQ(Menu(bar) == "E{e1(4:t@E)}", r.reload) << std::hex << r.type << " " << r.indexStep;
  }
  EXPECT_NE(tree.FindItemByText("新条", tree.GetRootItem()), nullptr);
  EXPECT_NE(tree.FindItemByText("自选资讯", tree.GetRootItem()), nullptr);
  // Removing from "我的资讯" deletes the item with its record.
  EXPECT_EQ(bar->FindMyInfoItem("", "新条"), 0);
  EXPECT_EQ(tree.FindItemByText("新条", tree.GetRootItem()), nullptr);
  bar->FindMyInfoItem("我的收藏", "自选资讯");
  EXPECT_EQ(tree.FindItemByText("自选资讯", tree.GetRootItem()), nullptr);
}

TEST_F(InfoTreeBar, AClickOnAnItemOpensWhatItStandsForInTheActivePageFrame) {
  WriteSetting(ZetFavoritesPath("") + "空的.fav", "x");
  CDlgToolBarInfoTree* bar = Make();
  ASSERT_NE(bar, nullptr);
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  tree.ExpandBranch(nullptr, TVE_EXPAND);
  kr::test::PumpPending();
  // An address: its text as a key record for the frame to run.
  ASSERT_NO_FATAL_FAILURE(Click(tree, tree.FindItemByText("b1")));
  ASSERT_EQ(page->keys.size(), 1u);
  EXPECT_EQ(page->keys[0], (std::pair<WPARAM, std::string>{0x1009, "t1"}));
  EXPECT_TRUE(page->requests.empty());
  // Information without a stock goes to the information tree page's browser: without the
  // page (this client has no page templates) nothing is asked that no window would take.
  ASSERT_NO_FATAL_FAILURE(Click(tree, tree.FindItemByText("c1")));
  EXPECT_TRUE(page->requests.empty());
  // A folder opens nothing.
  ASSERT_NO_FATAL_FAILURE(Click(tree, tree.FindItemByText("A")));
  EXPECT_EQ(page->keys.size() + page->requests.size(), 1u);
  // A favourites file with no entries: told, and taken out of the tree.
  HTREEITEM empty = tree.FindItemByText("空的");
  ASSERT_NE(empty, nullptr);
  kr::UiScript::ClearLog();
  ASSERT_NO_FATAL_FAILURE(Click(tree, empty));
  EXPECT_EQ(tree.FindItemByText("空的"), nullptr);
  std::string boxes;
  for (const std::string& line : kr::UiScript::LogLines())
    if (line.find("MessageBox") != std::string::npos) boxes += line;
  EXPECT_NE(boxes.find("没有数据,名称将被自动删除!"), std::string::npos) << boxes;
  // The tree of another owner opens nothing on a click.
  CNewsTreeCtrl other;
  other.m_cMode = CNewsTreeCtrl::kModeViews;
  ASSERT_TRUE(other.Create(0x50000823, CRect(0, 0, 200, 200), w.main, 77));
  ASSERT_NE(other.AddInfoItem("", "x", InfoTreeItem::kCommand, "", FALSE), nullptr);
  ASSERT_NO_FATAL_FAILURE(Click(other, other.GetRootItem()));
  EXPECT_EQ(page->keys.size(), 1u);
}

TEST_F(InfoTreeBar, ThePromptTextOfADescription) {
  struct Row {
    const char* description;
    const char* prompt;
  };
  const Row rows[] = {
      {"300,200,text", "text;300;200;item"},
      {"300,200,a,b", "a,b;300;200;item"},
      {"", "item"},
      {"wide", "wide;400;300;item"},
      {"300,x", "300,x;400;300;item"},
  };
  for (const Row& r : rows)
    EXPECT_STREQ(CDlgToolBarInfoTree::PromptText(r.description, "item"), r.prompt) << r.description;
}

TEST_F(InfoTreeBar, TheHoverPromptShowsAfterItsDelayOnlyOverThatItemsLabel) {
  SrvCheckInfoEx& rights = CKqBaseMainFrame::m_sSrvCheckInfo;
  rights.m_bDescriptions = 1;
  // A page of the program folder, its title arriving with it.
  const std::string tip = "file://" + kr::ProgramFolder() + "tip.htm";
  std::ofstream(kr::ProgramFolder() + "tip.htm", std::ios::binary) << "<title>提示页</title><p>说明";
  rights.m_mapDescription.SetAt("b1", ("300,200," + tip).c_str());
  rights.m_mapDescription2.SetAt("d1", "第二");
  CDlgToolBarInfoTree* bar = Make();
  ASSERT_NE(bar, nullptr);
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  tree.ExpandBranch(nullptr, TVE_EXPAND);
  kr::test::PumpPending();
  HTREEITEM b1 = tree.FindItemByText("b1"), d1 = tree.FindItemByText("d1"), c1 = tree.FindItemByText("c1");
  ASSERT_TRUE(b1 && d1 && c1);
  auto hover = [&](HTREEITEM item) {
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    CPoint at = label.CenterPoint();
    tree.ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    at = label.CenterPoint();
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  };
  // An item without a description starts nothing.
  ASSERT_NO_FATAL_FAILURE(hover(c1));
  EXPECT_EQ(bar->m_hTipItem, nullptr);
  ASSERT_NO_FATAL_FAILURE(hover(b1));
  EXPECT_EQ(bar->m_hTipItem, b1);
  EXPECT_EQ(std::string(bar->m_strTipText), tip + ";300;200;b1");
  Tick(1000);
  EXPECT_EQ(bar->GetPrompt(), nullptr);
  // Another item cancels the first: its own delay starts again.
  ASSERT_NO_FATAL_FAILURE(hover(d1));
  EXPECT_EQ(bar->m_hTipItem, d1);
  Tick(1000);
  EXPECT_EQ(bar->GetPrompt(), nullptr);
  Tick(600);
  CDlgPrompt* prompt = bar->GetPrompt();
  ASSERT_NE(prompt, nullptr);
  EXPECT_STREQ(prompt->GetNoticeText(), "第二;400;300;d1");
  EXPECT_EQ(bar->m_hTipItem, nullptr);
  EXPECT_EQ(bar->m_nTipTimer, (UINT_PTR)-1);
  // A text prompt: the notice window's text box, not a page.
  CString caption;
  prompt->GetWindowText(caption);
  EXPECT_STREQ(caption, "信息提示");
  EXPECT_EQ(prompt->GetBrowser(), nullptr);
  EXPECT_TRUE(prompt->IsWindowVisible());
  const HWND first = prompt->GetSafeHwnd();
  // The pointer moved off the label before the delay ends: no new prompt.
  ASSERT_NO_FATAL_FAILURE(hover(b1));
  ::SetCursorPos(0, 0);
  Tick(1600);
  EXPECT_EQ(bar->GetPrompt(), prompt);
  EXPECT_EQ(bar->m_hTipItem, nullptr);
  // Staying on it: the old prompt goes, the new one is the described page in its size, its
  // caption the page's title once it came.
  ASSERT_NO_FATAL_FAILURE(hover(c1));
  ASSERT_NO_FATAL_FAILURE(hover(b1));
  Tick(1600);
  CDlgPrompt* page = bar->GetPrompt();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(::IsWindow(first));
  EXPECT_EQ(std::string(page->GetAddress()), tip);
  ASSERT_NE(page->GetBrowser(), nullptr);
  CRect rc;
  page->GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(300, 200));
  ASSERT_TRUE(kr::test::PumpUntil([&] {
    page->GetWindowText(caption);
    return caption == "提示页";
  })) << (LPCSTR)caption;
  // Closed by the user: the bar lets go of it.
  page->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(bar->GetPrompt(), nullptr);
}

TEST_F(InfoTreeBar, DisplaySettingsColoursAndACapture) {
  CDlgToolBarInfoTree* bar = Make();
  ASSERT_NE(bar, nullptr);
  CPublicData* s = GetZetPublicData();
  ASSERT_NE(s, nullptr);
  // The information colours, black and yellow where the settings hold none.
  ColorProperty* back = s->GetColorEntry(83);
  ColorProperty* text = s->GetColorEntry(84);
  bar->m_pInfoTree->SendMessage(TVM_SETBKCOLOR, 0, RGB(1, 2, 3));
  bar->ApplyDisplaySettings(0, 0);
  EXPECT_EQ((COLORREF)bar->m_pInfoTree->SendMessage(TVM_GETBKCOLOR), back ? (COLORREF)back->m_lColor : RGB(0, 0, 0));
  EXPECT_EQ((COLORREF)bar->m_pInfoTree->SendMessage(TVM_GETTEXTCOLOR),
            text ? (COLORREF)text->m_lColor : RGB(255, 255, 0));
  ASSERT_GT(bar->m_pTabStrip->GetItemCount(), 0);
  EXPECT_EQ(bar->m_pTabStrip->GetItem(0)->id, 9) << "the tab's image";
  EXPECT_EQ(bar->m_pTabStrip->GetItem(0)->caption, "资讯");
  // Docked at the left, 200 wide, the tree under the tab strip.
  CRect place;
  bar->GetWindowRect(&place);
  EXPECT_EQ(place.Width(), 200);
  CRect strip, page;
  bar->m_pTabStrip->GetWindowRect(&strip);
  bar->m_pInfoTree->GetWindowRect(&page);
  EXPECT_EQ(page.top, strip.bottom);
  EXPECT_EQ(bar->m_pInfoTree->GetFirstVisibleItem(), bar->m_pInfoTree->GetRootItem()) << strip.top << " " << strip.bottom << " " << page.top;
  bar->m_pInfoTree->ExpandBranch(nullptr, TVE_EXPAND);
  w.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote/bars");
  if (!dir.empty()) kr::display::CaptureWindow(w.main->GetSafeHwnd(), (dir + "/info_tree_bar.png").c_str());
}

}  // namespace
