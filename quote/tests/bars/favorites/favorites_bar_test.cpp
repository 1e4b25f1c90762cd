// The favourites bar: its close box and caption, the function tree from menu 26026, the
// stocks tree of market classes and blocks, the scheme on its trees and the shell's one bar.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "MenucaseManager.h"
#include "TykCoolOutBarCtrl.h"
#include "app/bindings/ApiCompile.h"
#include "../bars_fixture.h"
#include "bars/favorites/DlgFavorite.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "info/tree/NewsTreeCtrl.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "market_fixture.h"

namespace {

// Runs the bar inside a real main window and reads the results back from tree items, window
// places, colours and pixels. Tree contents are copied into nested Node values, so that a whole
// branch can be compared in one expectation. The fixture replaces state that outlives a test: the
// formula library pointer, the menu resource file, the market map and the block catalogue on disk.
// Markets and catalogue must be in place before Shown(), because the stocks tree is checked as it
// stands after that call. The scheme test asks for the bar directly instead, and gets one without
// folders.
struct Node {
  std::string text;
  DWORD_PTR data;
  int image;
  std::vector<Node> children;
  bool operator==(const Node&) const = default;
};

// Copies one level and recurses for the children. A null parent starts at the first root item, so
// the same call reads the whole tree or one branch, and a leaf ends the recursion with an empty
// list.
std::vector<Node> Children(CTreeCtrl& tree, HTREEITEM parent) {
  std::vector<Node> out;
  for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i)) {
    int image = -1, selected = -1;
    tree.GetItemImage(i, image, selected);
    out.push_back({std::string(tree.GetItemText(i)), tree.GetItemData(i), image, Children(tree, i)});
  }
  return out;
}

// Searches this one level and returns the first match, or null. The pointer goes into the caller's
// vector, so it is good only while that vector lives unchanged.
const Node* Named(const std::vector<Node>& nodes, const std::string& text) {
  for (const Node& n : nodes)
    if (n.text == text) return &n;
  return nullptr;
}

class FavoritesBar : public ::testing::Test {
 protected:
  void SetUp() override {
    // No formula library: its folder is the outlook bar's own (an earlier test's stand-in
    // library answers window requests with a number).
    heldCompile_ = g_pApiCompile;
    // The old pointer is held before anything can fail: GoogleTest runs TearDown even after a
    // failed SetUp, and TearDown puts back whatever was held.
    g_pApiCompile = nullptr;
    // A fatal assertion inside a helper leaves only the helper; the wrapper makes it end SetUp
    // too.
    ASSERT_NO_FATAL_FAILURE(w.Open());
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
    // The pairs are kept as pointers, since TearDown sets the same records back. With the map
    // emptied, a test sees just the markets it adds.
    for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
      long id = 0;
      CKqBourseInfo* m = nullptr;
      CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
      earlier_.emplace_back(id, m);
    }
    CKqBourseInfo::GetMap()->RemoveAll();
    // A catalogue left on disk would add blocks to the counted children, so each test starts
    // without the file.
    catalogue_ = CKqFilePath::GetPath(0) + "UsrDefblock.def";
    ::DeleteFileA(catalogue_);
  }
  void TearDown() override {
    // The window closes first: the check on the shell's pointer means something only once the
    // bar's window is gone, and the library pointer stays null until then.
    w.Close();
    ASSERT_EQ(kr::quote::GetShellObjects().pFavoriteBar, nullptr) << "the shell forgets the bar with its window";
    ::DeleteFileA(catalogue_);
    CKqBourseInfo::GetMap()->RemoveAll();
    for (auto& [id, m] : earlier_) CKqBourseInfo::GetMap()->SetAt(id, m);
    g_ResManager.ReleaseResHandle();
    g_pApiCompile = heldCompile_;
  }
  // Shows the bar, handles the waiting messages so that layout is done, then fetches it without
  // creating. The cast gives null for a missing bar or one of another type, which the callers
  // assert on.
  CDlgFavorite* Shown() {
    ShowFavoritesBar(nullptr, SW_SHOW);
    kr::test::PumpPending();
    return dynamic_cast<CDlgFavorite*>(GetFavoriteBar(FALSE));
  }
  // Replaces the whole file; binary mode keeps the \r\n of the text as written. It returns void
  // because ASSERT_NE needs that, so callers wrap it to stop on a failure.
  void WriteCatalogue(const char* text) {
    FILE* f = std::fopen(Native(catalogue_).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text, f);
    std::fclose(f);
  }
  // std::fopen needs the resolved path, while DeleteFileA is given the Windows one as it is.
  static std::string Native(const CString& path) {
    std::string native;
    kr::ResolvePath(path, &native);
    return native;
  }
  barstest::FrameWindows w;
  CString catalogue_;
  std::vector<std::pair<long, CKqBourseInfo*>> earlier_;
  CApiCompile* heldCompile_ = nullptr;
};

TEST_F(FavoritesBar, TheCloseBoxHidesTheBarAndTheRestIsTheBarsOwn) {
  // Must come before Shown(): once the bar exists, this call returns it.
  ASSERT_EQ(GetFavoriteBar(FALSE), nullptr) << "asking without creation makes nothing";
  CDlgFavorite* bar = Shown();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetDlgCtrlID(), (int)CDlgFavorite::kBarId);
  EXPECT_EQ(bar->GetParent(), w.main);
  CRect rc, main;
  bar->GetClientRect(&rc);
  w.main->GetClientRect(&main);
  ASSERT_EQ(rc.Width(), 180);
  EXPECT_EQ(rc.Height(), main.Height()) << "docked at the left, the main window's height";
  // For a width of 180 the box starts 21 and ends 7 pixels from the right edge. The presses below
  // follow from it: x = 165 is inside 159..173, x = 10 is not.
  EXPECT_EQ(CDlgFavorite::CloseBox(180), CRect(159, 0, 173, 21));
  CRect out;
  EXPECT_EQ(::GetParent(bar->m_pOutBar->m_hWnd), bar->m_hWnd) << "its notices go to the main window, not the bar itself";
  EXPECT_EQ(bar->m_pOutBar->GetOwner(), AfxGetMainWnd());
  bar->m_pOutBar->GetWindowRect(&out);
  bar->ScreenToClient(&out);
  // The top 19 rows stay free for the grip and the box; the strip pixels read below at y = 5 and y
  // = 8 lie in them.
  EXPECT_EQ(out, CRect(0, 19, 180, rc.Height()));
  EXPECT_TRUE(bar->m_pOutBar->IsWindowVisible());

  // The bitmap from x = 157: its transparent first columns show the strip, its box edge at
  // 159.
  bar->m_pFunctionTree->Expand(bar->m_pFunctionTree->GetRootItem(), TVE_EXPAND);
  // Paints at once, children included, so that the pixels read next are the finished ones.
  w.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
  kr::test::PumpPending();
  HDC dc = ::GetDC(bar->m_hWnd);
  const COLORREF strip = ::GetSysColor(COLOR_SCROLLBAR);
  EXPECT_EQ(::GetPixel(dc, 157, 8), strip);
  EXPECT_EQ(::GetPixel(dc, 158, 8), strip);
  EXPECT_EQ(::GetPixel(dc, 159, 8), RGB(96, 96, 104));
  EXPECT_EQ(::GetPixel(dc, 4, 5), ::GetSysColor(COLOR_BTNSHADOW)) << "the grip";
  EXPECT_EQ(::GetPixel(dc, 5, 5), strip);
  EXPECT_NE(::GetPixel(dc, 60, 100), strip) << "the outlook bar is not painted over";
  ::ReleaseDC(bar->m_hWnd, dc);
  // An empty folder name means no picture is wanted; the capture checks nothing by itself.
  const std::string dir = kr::test::CaptureDir("../quote/bars");
  if (!dir.empty()) kr::display::CaptureWindow(w.main->GetSafeHwnd(), (dir + "/favorites_bar.png").c_str());

  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_TRUE(bar->IsWindowVisible()) << "outside the box the press is the base's";
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(165, 10));
  EXPECT_FALSE(bar->IsWindowVisible());
  // The box hid the window without destroying it, so the same object comes back.
  ShowFavoriteBar(SW_SHOW);
  EXPECT_TRUE(bar->IsWindowVisible());
  EXPECT_EQ(GetFavoriteBar(TRUE), bar) << "one bar for the program";
  ASSERT_EQ(bar->m_pOutBar->GetFolderCount(), 3) << "filled once";
}

TEST_F(FavoritesBar, TheFoldersAndTheFunctionTreeFromTheMenu) {
  CDlgFavorite* bar = Shown();
  ASSERT_NE(bar, nullptr);
  CTykCoolOutBarCtrl& out = *bar->m_pOutBar;
  ASSERT_EQ(out.GetFolderCount(), 3);
  EXPECT_EQ(out.GetSelFolder(), 0);
  // Folders are indexed from 0 but their data counts from 1: the stocks tree is at index 2 and is
  // asked for as number 3 below.
  EXPECT_EQ(out.GetFolderData(0), 1u);
  EXPECT_EQ(out.GetFolderChild(0), bar->m_pFunctionTree);
  EXPECT_EQ(out.GetFolderChild(2), bar->m_pStockTree);
  EXPECT_EQ(::GetParent(bar->m_pFunctionTree->m_hWnd), out.m_hWnd);
  EXPECT_EQ(bar->m_pFunctionTree->m_cMode, CNewsTreeCtrl::kModeFavorites);
  // Without the formula library the formula folder has no window: the outlook bar stands in.
  EXPECT_EQ(GetFavoriteFolderWnd(2), &out);
  EXPECT_EQ(GetFavoriteFolderWnd(3), bar->m_pStockTree);
  EXPECT_EQ(GetFavoriteFolderWnd(4), nullptr);

  const std::vector<Node> tree = Children(*bar->m_pFunctionTree, nullptr);
  std::vector<std::string> top;
  for (const Node& n : tree) top.push_back(n.text);
  EXPECT_EQ(top, (std::vector<std::string>{"大盘分析", "报价分析", "报表分析", "即时分析", "专家分析", "预警系统",
                                           "功    能", "工　　具", "设　　置", "交易委托"}));
  const Node* market = Named(tree, "大盘分析");
  ASSERT_NE(market, nullptr);
  // A popup has no command of its own, so its data is -1. The image tells the kinds apart: 29 for
  // a top popup, 30 for a nested one, 42 for a command.
  EXPECT_EQ(market->data, (DWORD_PTR)-1);
  EXPECT_EQ(market->image, 29);
  ASSERT_EQ(market->children.size(), 19u) << "separators make no items";
  for (size_t i = 0; i < 19; ++i) {
    // The commands run without a gap, from 28465 to 28465 + 18 = 28483, although separators stand
    // between them in the menu.
    EXPECT_EQ(market->children[i].data, 28465 + i);
    EXPECT_EQ(market->children[i].image, 42);
  }
  EXPECT_EQ(market->children[0].text, "上证１８０指数");
  EXPECT_EQ(market->children[18].text, "上证深证走势");
  // A top entry that is a plain command becomes a leaf with its own number, not a node with -1.
  EXPECT_EQ(tree.back(), (Node{"交易委托", 28905, 42, {}}));
  for (const Node& n : tree)
    for (const Node& c : n.children) EXPECT_NE(c.data, 0u) << n.text << " / " << c.text;

  // A nested submenu is a node of image 30; the menu's own submenu is not taken over.
  CMenu menu, sub;
  ASSERT_TRUE(menu.CreatePopupMenu() && sub.CreatePopupMenu());
  sub.AppendMenu(MF_STRING, 7, "inner");
  // Detach hands the handle to the outer menu, which destroys it along with itself; otherwise both
  // objects would destroy it.
  menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "node");
  CNewsTreeCtrl scratch;
  scratch.m_cMode = CNewsTreeCtrl::kModeFavorites;
  ASSERT_TRUE(scratch.Create(0x50800023, CRect(0, 0, 100, 100), w.main, 5));
  HTREEITEM root = scratch.InsertItem("root");
  CDlgFavorite::AddMenuToTree(&menu, &scratch, root);
  EXPECT_EQ(Children(scratch, root), (std::vector<Node>{{"node", (DWORD_PTR)-1, 30, {{"inner", 7, 42, {}}}}}));
}

TEST_F(FavoritesBar, TheStocksTreeHoldsClassesSystemBlocksAndTheUsersBlocks) {
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "上证Ａ股"}, {0x1102, "上证Ｂ股"}},
                                     {{0x1101, "600000", "a"}, {0x1102, "900901", "b"}}),
            nullptr);
  CKqBourseInfo::InitMenuIDByMarket(0x1000);
  CMenu count;
  ASSERT_TRUE(count.CreatePopupMenu());
  EXPECT_EQ(AppendMarketClassItems(&count, 0x1100), 2);
  EXPECT_EQ(AppendMarketClassItems(&count, 0x1200), 0) << "no exchange information";
  EXPECT_EQ(AppendMarketClassItems(nullptr, 0x1100), 0);
  // Written before the bar is made, so that the first filling already finds both blocks.
  ASSERT_NO_FATAL_FAILURE(WriteCatalogue("[自定义板块]\r\n我的一=\r\n我的二=\r\n"));

  CDlgFavorite* bar = Shown();
  ASSERT_NE(bar, nullptr);
  CNewsTreeCtrl& tree = *bar->m_pStockTree;
  std::vector<Node> nodes = Children(tree, nullptr);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].text, "系统分类");
  EXPECT_EQ(nodes[0].data, 0u);
  ASSERT_EQ(nodes[0].children.size(), 2u);
  EXPECT_EQ(nodes[0].children[0].text, "上证Ａ股");
  EXPECT_EQ(nodes[0].children[1].text, "上证Ｂ股");
  EXPECT_NE(nodes[0].children[0].data, 0u) << "the class's command";
  EXPECT_EQ(nodes[1].text, "系统板块");
  EXPECT_EQ(nodes[1].data, 0u);
  EXPECT_EQ(nodes[2].text, "自定义板块");
  // The one root of the three with a nonzero value.
  EXPECT_EQ(nodes[2].data, 0xF1u);
  std::vector<Node> own = nodes[2].children;
  ASSERT_EQ(own.size(), 3u);
  // This entry is not in the catalogue; it comes first with 26252, and the blocks of the file take
  // the numbers after it.
  EXPECT_EQ(own[0], (Node{"自选板块", 26252, 42, {}}));
  EXPECT_EQ(own[1], (Node{"我的一", 26253, 42, {}}));
  EXPECT_EQ(own[2], (Node{"我的二", 26254, 42, {}}));

  // A block added meanwhile shows at the node's next opening, a double click on it.
  ASSERT_NO_FATAL_FAILURE(WriteCatalogue("[自定义板块]\r\n我的一=\r\n我的二=\r\n我的三=\r\n"));
  HTREEITEM ownNode = tree.GetNextSiblingItem(tree.GetNextSiblingItem(tree.GetRootItem()));
  ASSERT_NE(ownNode, nullptr);
  CRect label;
  ASSERT_TRUE(tree.GetItemRect(ownNode, &label, TRUE));
  // Two pixels inside the label, so that the press hits the item itself.
  tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(label.left + 2, label.CenterPoint().y));
  // The fixed entry and three blocks. The old children are replaced: appending would give 3 + 4 =
  // 7.
  EXPECT_EQ(Children(tree, ownNode).size(), 4u);

  // Categories of 3 and 2 blocks number on across both; one without blocks is not shown.
  ASSERT_NO_FATAL_FAILURE(WriteCatalogue("[甲]\r\na=\r\nb=\r\nc=\r\n[空]\r\n[乙]\r\nd=\r\ne=\r\n"));
  HTREEITEM root = tree.InsertItem("categories");
  // Must be gone after the load, which shows that the node is cleared first.
  tree.InsertItem("stale", root);
  CDlgFavorite::LoadBlockChildren(&tree, 0xF2, root);
  EXPECT_EQ(Children(tree, root),
            (std::vector<Node>{{"甲", 0, 42, {{"a", 26280, 42, {}}, {"b", 26281, 42, {}}, {"c", 26282, 42, {}}}},
                               {"乙", 0, 42, {{"d", 26283, 42, {}}, {"e", 26284, 42, {}}}}}));
  // A null parent or a null tree must simply be survived; there is no result to check.
  CDlgFavorite::LoadBlockChildren(&tree, 0xF2, nullptr);
  CDlgFavorite::LoadBlockChildren(nullptr, 0xF2, root);
}

TEST_F(FavoritesBar, TheSchemeGoesToBothTreesAndTheFormulaFolder) {
  // Creates the bar without showing it; its folders are not there yet, so the test adds them
  // itself and gets their indexes from 0.
  CDlgFavorite* bar = dynamic_cast<CDlgFavorite*>(GetFavoriteBar(TRUE));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->FindFolderChild(2), nullptr);
  CTreeCtrl formulas;
  ASSERT_TRUE(formulas.Create(0x50800023, CRect(0, 0, 10, 10), w.main, 9));
  EXPECT_EQ(bar->AddFolder(bar->m_pFunctionTree, 1), 0);
  EXPECT_EQ(bar->AddFolder(&formulas, 2), 1);
  EXPECT_EQ(::GetParent(formulas.m_hWnd), bar->m_pOutBar->m_hWnd);
  EXPECT_EQ(bar->AddFolder(bar->m_pStockTree, 3), 2);
  CPublicData* s = GetZetPublicData();
  ASSERT_NE(s, nullptr);
  // The information colours and font, black, yellow and none where the settings hold none.
  ColorProperty* back = s->GetColorEntry(83);
  ColorProperty* text = s->GetColorEntry(84);
  FontProperty* font = s->GetFontEntry(2009);
  // The settings are shared by the whole program, so the old colours are kept and set back below.
  const long oldBack = back ? back->m_lColor : 0, oldText = text ? text->m_lColor : 0;
  if (back) back->m_lColor = RGB(1, 2, 3);
  if (text) text->m_lColor = RGB(4, 5, 6);
  const COLORREF wantBack = back ? RGB(1, 2, 3) : RGB(0, 0, 0), wantText = text ? RGB(4, 5, 6) : RGB(255, 255, 0);
  const HFONT wantFont = font && font->GetFont() ? (HFONT)font->GetFont()->GetSafeHandle() : nullptr;
  CWnd* const trees[] = {bar->m_pFunctionTree, bar->m_pStockTree, &formulas};
  for (CWnd* t : trees) {
    // Sets other colours and another font first, so that a tree the refresh misses fails the
    // checks.
    t->SendMessage(TVM_SETBKCOLOR, 0, RGB(9, 9, 9));
    t->SendMessage(TVM_SETTEXTCOLOR, 0, RGB(9, 9, 9));
    t->SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
  }
  EXPECT_TRUE(bar->RefreshDisplay());
  for (CWnd* t : trees) {
    EXPECT_EQ((COLORREF)t->SendMessage(TVM_GETBKCOLOR), wantBack);
    EXPECT_EQ((COLORREF)t->SendMessage(TVM_GETTEXTCOLOR), wantText);
    EXPECT_EQ((HFONT)t->SendMessage(WM_GETFONT), wantFont);
  }
  if (back) back->m_lColor = oldBack;
  if (text) text->m_lColor = oldText;
  // The control is a local whose window dies with this test, so it leaves the outlook bar
  // beforehand.
  formulas.SetParent(w.main);
  EXPECT_EQ(bar->SendMessage(CTykCoolOutBarCtrl::WM_OUTBAR_NOTIFY, 2, 0), 1) << "a label edit is taken";
  EXPECT_EQ(bar->SendMessage(CTykCoolOutBarCtrl::WM_OUTBAR_NOTIFY, 1, 0), 0);
}

}  // namespace
