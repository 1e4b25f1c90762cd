// The analysis units: the module table and its menus, units as message sequences on a page
// frame (numbers, module choices, the link dialog's styles, the locks of a pane) and the page
// records of units and split pages, byte for byte and read back.
#include <gtest/gtest.h>

#include <ZetMenu.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/right/ViewRight.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewQuote.h"
#include "pages/views/ViewReport.h"

namespace {

// Builds the module table and real page frames, drives units through OnPageCommand and SplitPage,
// and checks the resulting menus, tabs, splitters and serialized bytes. The table, its menus, the
// unit counter and the two hooks of CKqSplitViewBase are global state, so the fixtures
// SplitModules and Units rebuild or reset them around each test. The record tests write a page
// into memory with Store, find where its own fields begin with MixinLength, and read the bytes,
// whole or damaged, into a second unit through Load or LoadCause.
CString Text(CMenu* menu, int i) {
  CString s;
  if (auto* zet = dynamic_cast<CZetMenu*>(menu))
    zet->GetMenuText((UINT)i, s, MF_BYPOSITION);
  else
    menu->GetMenuString((UINT)i, s, MF_BYPOSITION);
  return s;
}

class SplitModules : public ::testing::Test {
 protected:
  void SetUp() override {
    // Freeing comes first because building over an existing table changes nothing: tables left by
    // an earlier test would otherwise be kept.
    FreeSplitViewGlobals();
    BuildSplitModuleTable();
  }
  void TearDown() override { FreeSplitViewGlobals(); }
};

TEST_F(SplitModules, TheInsertContentMenuHoldsThirteenEntriesInOneColumn) {
  ASSERT_NE(g_insertContentMenu, nullptr);
  const std::vector<std::string> want = {"行情报价表", "走势图", "多日分时图", "日线图", "大盘分析", "个股资料", "成交明细表",
                                         "浏览器", "股票信息", "港股信息", "股证信息", "期货信息", "外汇信息"};
  std::vector<std::string> have;
  for (int i = 0; i < g_insertContentMenu->GetMenuItemCount(); ++i) {
    have.emplace_back((LPCSTR)Text(g_insertContentMenu, i));
    // For an entry with a submenu the state's high byte holds the number of its items.
    // MF_MENUBREAK lies in the low byte, so the count cannot disturb this test.
    EXPECT_FALSE(g_insertContentMenu->GetMenuState((UINT)i, MF_BYPOSITION) & MF_MENUBREAK) << i;
  }
  EXPECT_EQ(have, want);
  CMenu* quotes = g_insertContentMenu->GetSubMenu(0);
  ASSERT_NE(quotes, nullptr);
  EXPECT_EQ(quotes->GetMenuItemCount(), 5);
  // Position 4 is the last of the five entries, so this checks the end of the list as well as its
  // length.
  EXPECT_EQ(quotes->GetMenuItemID(4), 40595u);
  CMenu* stocks = g_insertContentMenu->GetSubMenu(8);
  ASSERT_NE(stocks, nullptr);
  ASSERT_EQ(stocks->GetMenuItemCount(), 12);
  EXPECT_EQ(Text(stocks, 0), "报价");
  EXPECT_EQ(stocks->GetMenuItemID(11), 40552u);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(stocks->GetMenuState((UINT)i, MF_BYPOSITION) & MF_MENUBREAK);
  // Building again changes nothing.
  CZetMenu* before = g_insertContentMenu;
  // A second build that appended its entries would double the menu to 26, and one that replaced it
  // would change the pointer; neither may happen.
  BuildSplitModuleTable();
  EXPECT_EQ(g_insertContentMenu, before);
  EXPECT_EQ(g_insertContentMenu->GetMenuItemCount(), 13);
}

TEST_F(SplitModules, RecordsByIdTheSharedRightPanelIdsOnceEach) {
  // A market of -1, a null code or a null class means the row does not check that field. The
  // options are the value FindSplitModule's record must carry, for example 0x8100 for 40592.
  struct Case {
    int id;
    const char* title;
    long type, options;
    int market;
    const char* code;
    CRuntimeClass* cls;
  } cases[] = {
      {40592, "港股报价", 130, 0x8100, 0x210B, "000001", RUNTIME_CLASS(CViewReport)},
      {40536, "日线图", 105, 6, -1, nullptr, RUNTIME_CLASS(CViewQuote)},
      {40537, "大盘分析", 17, 0, 0x1101, "1A0001", RUNTIME_CLASS(CViewQuote)},
      {40586, "浏览器", 80, 28490, 0x1101, "", nullptr},
      {40541, "报价", 0, 40000, 0x1101, "000001", RUNTIME_CLASS(CViewRight)},
      {40580, "外汇信息", 0, 0, 0x1101, "9001", RUNTIME_CLASS(CViewRight)},
  };
  for (const Case& c : cases) {
    ZetSplitModule* m = FindSplitModule(c.id);
    ASSERT_NE(m, nullptr) << c.id;
    EXPECT_EQ(m->m_strTitle, c.title) << c.id;
    EXPECT_EQ(m->m_pageInfo.m_nPageType, c.type) << c.id;
    EXPECT_EQ(m->m_pageInfo.m_nOptions, c.options) << c.id;
    // The cast compares the market as an unsigned 16-bit value, so the field's sign cannot affect
    // the result.
    if (c.market >= 0) { EXPECT_EQ((unsigned short)m->m_pageInfo.m_nMarket, c.market) << c.id; }
    if (c.code) { EXPECT_STREQ(m->m_pageInfo.m_szCode, c.code) << c.id; }
    if (c.cls) { EXPECT_EQ(m->m_pViewClass, c.cls) << c.id; }
    EXPECT_EQ(m->m_wFlag, 0);
  }
  // 40542-40544 stand for one kind each in every group that lists them.
  const std::pair<int, long> shared[] = {{40542, 40010}, {40543, 40002}, {40544, 40003}};
  for (auto [id, kind] : shared) {
    ASSERT_NE(FindSplitModule(id), nullptr);
    EXPECT_EQ(FindSplitModule(id)->m_pageInfo.m_nOptions, kind);
    int seen = 0;
    // Submenus 8 to 12 are the five groups from 股票信息 to 外汇信息. Each match adds one, so 40544 comes
    // to 5 over the groups, while 40542 and 40543 come to 4. One record found by id serves all
    // those entries.
    for (int g = 8; g < 13; ++g) {
      CMenu* sub = g_insertContentMenu->GetSubMenu(g);
      for (int i = 0; sub && i < sub->GetMenuItemCount(); ++i) seen += sub->GetMenuItemID(i) == (UINT)id;
    }
    EXPECT_EQ(seen, id == 40542 ? 4 : id == 40543 ? 4 : 5) << id;
  }
  EXPECT_EQ(FindSplitModule(40535), nullptr);
  // TearDown frees the globals a second time after this, so FreeSplitViewGlobals has to accept
  // tables that are already gone.
  FreeSplitViewGlobals();
  EXPECT_EQ(FindSplitModule(40536), nullptr);
  EXPECT_EQ(g_insertContentMenu, nullptr);
}

TEST_F(SplitModules, TheUnitMenuEndsWithInsertContentAndCopiesAreWhole) {
  // The unit menu may be absent in a test run; then this part is passed over and the copy below is
  // still checked.
  if (g_unitMenu && g_unitMenu->GetSubMenu(0)) {
    CMenu* popup = g_unitMenu->GetSubMenu(0);
    const int last = popup->GetMenuItemCount() - 1;
    EXPECT_EQ(Text(popup, last), "插入内容");
    // Equal handles show that the unit menu holds the shared insert menu itself. The popup copy
    // further down must have a handle of its own, since a menu that takes it in will also destroy
    // it.
    EXPECT_EQ(popup->GetSubMenu(last)->GetSafeHmenu(), g_insertContentMenu->GetSafeHmenu());
  }
  CZetMenu* copy = BuildSplitUnitPopupMenu();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetMenuItemCount(), 13);
  EXPECT_NE(copy->GetSafeHmenu(), g_insertContentMenu->GetSafeHmenu());
  ASSERT_NE(copy->GetSubMenu(12), nullptr);
  EXPECT_EQ(copy->GetSubMenu(12)->GetMenuItemCount(), 3);
  EXPECT_EQ(copy->GetSubMenu(0)->GetMenuItemID(0), 40591u);
  // The caller's menu owns the handle.
  CMenu owner;
  owner.CreatePopupMenu();
  owner.AppendMenu(MF_POPUP, (UINT_PTR)copy->GetSafeHmenu(), "插入内容");
}

TEST(FlattenMenu, SkipLeavesOutADisabledTopCommandButKeepsTheSubmenus) {
  CMenu menu, sub;
  menu.CreatePopupMenu();
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING | MF_GRAYED, 31, "灰");
  sub.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING | MF_GRAYED, 11, "不用");
  menu.AppendMenu(MF_STRING, 12, "用");
  // Detach hands the submenu's handle to the parent menu. Without it both CMenu destructors would
  // try to destroy the same handle.
  menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "下级");
  CArray<OutMenuInfo*, OutMenuInfo*> records;
  int count = 0;
  // The last argument turns on skipping. The greyed top command 11 gets no record, but the greyed
  // entry 31 in the submenu does, so four records remain: 12, the submenu's heading, 31 and the
  // separator.
  EXPECT_EQ(FlattenMenu(records, count, &menu, 0, 1), 1);
  struct Want {
    const char* text;
    // A submenu's heading has -1 for both id and group, and a separator has the text "-" and id 0.
    // The entries below the heading carry group 3 here, against 0 for the top command.
    int id, level;
  } want[] = {{"用", 12, 0}, {"下级", -1, -1}, {"灰", 31, 3}, {"-", 0, 3}};
  ASSERT_EQ(count, 4);
  ASSERT_EQ(records.GetSize(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_STREQ(records[i]->m_szText, want[i].text) << i;
    EXPECT_EQ(records[i]->m_nId, want[i].id) << i;
    EXPECT_EQ(records[i]->m_nGroup, want[i].level) << i;
  }
  EXPECT_TRUE(records[2]->m_nState & MF_GRAYED);
  // The array holds plain pointers and does not free them, so the caller deletes each record.
  for (INT_PTR i = 0; i < records.GetSize(); ++i) delete records[i];
  int none = 0;
  EXPECT_EQ(FlattenMenu(records, none, nullptr, 0, 1), 0);
}

// ---- units on a page frame ---------------------------------------------------------------------

class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSplitViewGlobals();
    BuildSplitModuleTable();
    // A unit raises the counter before taking its number, so starting at 1 gives the first unit of
    // every test the number 2 and the second 3.
    g_unitCounter = 1;
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new CChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    main->MDIActivate(frame);
    kr::test::PumpPending();
    // The hook replaces the keyboard query, so a test can "hold" Ctrl by setting s_ctrl. A lambda
    // that captures nothing can serve as a plain function pointer, which is why the flag is
    // static.
    CKqSplitViewBase::IsControlHeld = [] { return s_ctrl; };
    s_ctrl = false;
  }
  void TearDown() override {
    // Both hooks are static members of CKqSplitViewBase and would carry over into the next test if
    // they were not put back.
    CKqSplitViewBase::IsControlHeld = nullptr;
    CKqSplitViewBase::RunLinkDialog = s_savedHook;
    // The closing flag is up just while the main window and its pages are destroyed, and must be
    // lowered again because it outlives the test.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    // The module table and menus go last, after the windows are destroyed and their pending
    // messages have run.
    FreeSplitViewGlobals();
  }
  CKqSplitViewBase* NewUnit(CWnd* parent = nullptr, CRect rc = CRect(0, 0, 800, 600)) {
    auto* unit = new CKqSplitViewBase;
    // EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
    // value. The unit is not deleted by the tests: a view frees itself when its window is
    // destroyed.
    EXPECT_TRUE(unit->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, parent ? parent : frame,
                             AFX_IDW_PANE_FIRST, nullptr));
    // No document template builds these views, so the first update has to be called by hand before
    // the unit is entered in the frame's page list.
    unit->OnInitialUpdate();
    frame->AddPageView(unit);
    return unit;
  }
  static std::string Caption(CKqTabManagerView* m, int i) {
    ZetTCItem* item = m->GetTabStrip()->GetItem(i);
    return item ? (LPCSTR)item->caption : "";
  }

  static inline bool s_ctrl = false;
  // Keeps the hook found before the tests run, for TearDown to restore.
  static inline int (*s_savedHook)(CKqSplitViewBase*) = CKqSplitViewBase::RunLinkDialog;
  CKqControlApp app;
  // Both frames are raw pointers because frame windows delete themselves. Destroying the main
  // window takes the page frame with it.
  CMDIFrameWnd* main = nullptr;
  CChildFrame* frame = nullptr;
};

TEST_F(Units, TheFirstUnitsOfARunAreTwoAndThreeAndTheLinkDialogShowsTheirLabels) {
  CKqSplitViewBase* a = NewUnit();
  CKqSplitViewBase* b = NewUnit();
  EXPECT_EQ(a->GetUnitNo(), 2);
  EXPECT_EQ(b->GetUnitNo(), 3);
  ASSERT_NE(a->OnPageCommand(40536, 0, 0), nullptr);
  ASSERT_NE(b->OnPageCommand(40533, 0, 0), nullptr);
  EXPECT_EQ(a->GetTitle().Find("分析单元"), -1) << "no band, no label";

  // The hook is a plain function pointer, so its lambda can capture nothing; the list and the
  // other unit are static for that reason. A static also survives a repeated run of the test,
  // hence the clear.
  static std::vector<std::string> seen;
  static CKqSplitViewBase* other = nullptr;
  seen.clear();
  other = b;
  CKqSplitViewBase::RunLinkDialog = [](CKqSplitViewBase* unit) {
    seen.emplace_back((LPCSTR)unit->GetTitle());
    seen.emplace_back((LPCSTR)other->GetTitle());
    // IsViewStyle returns the bits of the mask that are set, so comparing with the full value is
    // needed: 0x700 marks the unit being edited and 0x500 the others, and a test for nonzero would
    // not tell them apart.
    seen.push_back(unit->IsViewStyle(0x700) == 0x700 ? "editing" : "?");
    seen.push_back(other->IsViewStyle(0x700) == 0x500 ? "listed" : "?");
    return IDOK;
  };
  a->OnPageCommand(CKqSplitViewBase::kCmdLinks, 0, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"分析单元：2", "分析单元：3", "editing", "listed"}));
  // The marks last only as long as the dialog: once the command returns, both units have all three
  // bits clear again and no longer show as edited or listed.
  EXPECT_EQ(a->IsViewStyle(0x700), 0u);
  EXPECT_EQ(b->IsViewStyle(0x700), 0u);
}

TEST_F(Units, AChoiceReplacesTheTabCtrlAddsOneAndClearingBringsThePromptBack) {
  CKqSplitViewBase* unit = NewUnit();
  EXPECT_EQ(unit->GetActiveTabPage(), nullptr);
  EXPECT_EQ(unit->GetTitle(), "");
  CViewCutPage* day = unit->OnPageCommand(40536, 0, 0);
  ASSERT_NE(day, nullptr);
  EXPECT_TRUE(day->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_EQ(Caption(unit, 0), "日线图");
  EXPECT_TRUE(day->IsViewStyle(CKqSplitViewBase::kModuleContent));
  EXPECT_EQ(day->IsShowTitle(), 0);
  CViewCutPage* quote = unit->OnPageCommand(40541, 0, 0);
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(unit->GetTabCount(), 1) << "the choice replaces the tab";
  // The tab shows "报" although the module's title in the table is "报价", so a caption cannot be
  // compared with m_strTitle.
  EXPECT_EQ(Caption(unit, 0), "报");
  // The strip stays hidden with a single tab and appears with the second one, added below while
  // Ctrl counts as held.
  EXPECT_FALSE(unit->IsViewStyle(CKqSplitViewBase::kStripShown));
  s_ctrl = true;
  CViewCutPage* index = unit->OnPageCommand(40537, 0, 0);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(unit->GetTabCount(), 2);
  EXPECT_TRUE(unit->IsViewStyle(CKqSplitViewBase::kStripShown));
  EXPECT_TRUE(unit->GetTabStrip()->IsWindowVisible());
  EXPECT_STREQ(index->GetPageInfo()->m_szCode, "1A0001");
  s_ctrl = false;
  // There are two tabs, and the clear command is sent twice before the count is checked; no state
  // between the two is asserted.
  unit->OnPageCommand(CKqSplitViewBase::kCmdClearUnit, 0, 0);
  unit->OnPageCommand(CKqSplitViewBase::kCmdClearUnit, 0, 0);
  EXPECT_EQ(unit->GetTabCount(), 0);
  EXPECT_EQ(unit->GetActiveTabPage(), nullptr);
  EXPECT_EQ(unit->OnPageCommand(40535, 0, 0), nullptr) << "no such module";
  // The unknown id must leave the unit as it was, not add an empty tab.
  EXPECT_EQ(unit->GetTabCount(), 0);
  unit->OnPageCommand(CKqSplitViewBase::kCmdLockUnit, 0, 0);
  EXPECT_TRUE(unit->IsViewStyle(CKqSplitViewBase::kLockedUnit));
}

TEST_F(Units, ASplitPageNumbersItsUnitsAndTheWidthLockTwiceFreesTheColumn) {
  CKqSplitViewBase* top = NewUnit();
  // Type 2 puts the panes side by side, so the splitter's columns matter here; type 1 stacks them
  // and uses rows.
  top->SplitPage(2);
  ASSERT_TRUE(top->HasSplitter());
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(left->GetViewId(), 2);
  EXPECT_EQ(right->GetViewId(), 3);
  EXPECT_EQ(left->FindViewById(3), right);
  // The frame listed one view before the split and lists two now: the panes have taken the place
  // of the unit that holds them.
  EXPECT_EQ(frame->GetViewList().GetCount(), 2);
  // A split unit takes no module.
  EXPECT_EQ(top->OnPageCommand(40536, 0, 0), nullptr);

  ST_SplitterWnd* splitter = top->GetSplitter();
  int cur = 0, minimum = 0;
  left->OnPageCommand(CKqSplitViewBase::kCmdLockWidth, 0, 0);
  EXPECT_TRUE(left->IsFixedWidth());
  splitter->GetColumnInfo(0, cur, minimum);
  EXPECT_GT(minimum, 0);
  // The lock works by raising the column's minimum to its current width. Sending the command again
  // brings the minimum back to 0, which lets the column shrink.
  EXPECT_EQ(minimum, cur);
  left->OnPageCommand(CKqSplitViewBase::kCmdLockWidth, 0, 0);
  EXPECT_FALSE(left->IsFixedWidth());
  EXPECT_FALSE(left->IsViewStyle(CKqSplitViewBase::kLockedWidth));
  splitter->GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(minimum, 0);
  // A height lock in a side-by-side splitter fixes nothing there.
  right->OnPageCommand(CKqSplitViewBase::kCmdLockHeight, 0, 0);
  EXPECT_TRUE(right->IsFixedHeight());
  splitter->GetColumnInfo(1, cur, minimum);
  EXPECT_EQ(minimum, 0);
}

TEST_F(Units, TheFramesListAnswersIdsKeysAndReadiness) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(2);
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  ASSERT_TRUE(left && right);
  // Without links in the page table: every unlocked unit's id.
  right->OnPageCommand(CKqSplitViewBase::kCmdLockUnit, 0, 0);
  CStringArray ids;
  // The right unit has just been locked, so of the ids 2 and 3 only "2" is left, and that is the
  // asking unit's own.
  EXPECT_EQ(left->GetPageViewIds(ids), 1);
  EXPECT_EQ(ids[0], "2");
  EXPECT_EQ(left->FindViewById(3), nullptr) << "a locked unit is left out";
  // A key is found once and taken out of the list.
  CPtrList list;
  // CPtrList stores void pointers, and these views have more than one base class. Casting to CView
  // first makes sure the stored address is the one a reader casting back to CView expects.
  list.AddTail(static_cast<CView*>(left));
  list.AddTail(static_cast<CView*>(right));
  EXPECT_EQ(top->FindViewByKey(right->GetViewKey(), &list), right);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(top->FindViewByKey(right->GetViewKey(), &list), nullptr);
  EXPECT_EQ(top->AreViewsReady(), 1);
  // A pane squeezed to nothing is collapsed.
  EXPECT_EQ(left->IsPaneCollapsed(), 0);
  // Zooming the right pane leaves the left one no width, and that is what IsPaneCollapsed reports;
  // the pane's window is not destroyed.
  top->ZoomSplitPane(right, 1);
  EXPECT_EQ(left->IsPaneCollapsed(), 1);
}

TEST_F(Units, InsertingBesideAUnitMovesItsTabsAndDeletingGivesThePlaceBack) {
  CKqSplitViewBase* top = NewUnit();
  ASSERT_NE(top->OnPageCommand(40536, 0, 0), nullptr);
  // 左插入: the content goes right, an empty unit comes left.
  EXPECT_EQ(top->SplitPaneVertically(1), 1);
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  // The tab has moved, not been copied: the split unit keeps none, and the day chart turns up in
  // the right pane.
  EXPECT_EQ(top->GetTabCount(), 0);
  EXPECT_EQ(left->GetActiveTabPage(), nullptr);
  ASSERT_NE(right->GetActiveTabPage(), nullptr);
  EXPECT_TRUE(right->GetActiveTabPage()->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  // 删除单元 on the empty one: the right unit becomes the frame's page.
  EXPECT_EQ(left->CloseSplitPane(), 1);
  kr::test::PumpPending();
  // The surviving unit is lifted out of the splitter to sit directly under the frame, and it is
  // then the one entry in the frame's list.
  EXPECT_EQ(right->GetParent(), frame);
  EXPECT_EQ(frame->GetViewList().GetCount(), 1);
  EXPECT_EQ(frame->GetViewList().GetHead(), static_cast<CView*>(right));
  ASSERT_NE(right->GetActiveTabPage(), nullptr);
}

// ---- page records ------------------------------------------------------------------------------

std::vector<unsigned char> Bytes(CMemFile& file) {
  const ULONGLONG n = file.GetLength();
  std::vector<unsigned char> out((size_t)n);
  // Writing left the file position at the end, so the read must start over from the beginning.
  file.SeekToBegin();
  file.Read(out.data(), (UINT)n);
  return out;
}

template <class F>
std::vector<unsigned char> Store(F f) {
  CMemFile file;
  {
    // The archive lives in an inner scope because its destructor flushes the buffer into the file.
    // Reading the bytes before that could miss the end of the record.
    CArchive ar(&file, CArchive::store);
    f(ar);
  }
  return Bytes(file);
}

// The length of the mixin's own record (kinds and the page description).
size_t MixinLength(CViewCutPage* page) {
  // The qualified call bypasses the virtual Serialize and writes the base part alone. Its length
  // is the offset of the page's own fields, measured for each page instead of being fixed in the
  // tests.
  return Store([&](CArchive& ar) { page->CKqView::Serialize(ar); }).size();
}

void Load(const std::vector<unsigned char>& bytes, CViewCutPage* into, DWORD sentinel = 0x51525354) {
  CMemFile file;
  file.Write(bytes.data(), (UINT)bytes.size());
  // A known value follows the record. If Serialize stops short or reads too far, the next four
  // bytes read are not this value, so an error in the length shows even when the page looks right.
  file.Write(&sentinel, sizeof sentinel);
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  into->Serialize(ar);
  DWORD after = 0;
  ar >> after;
  EXPECT_EQ(after, sentinel) << "the record was not read to its end";
}

// The archive error's cause a record ends in when read into the page; -1 when it is read.
int LoadCause(const std::vector<unsigned char>& bytes, CViewCutPage* into) {
  CMemFile file;
  file.Write(bytes.data(), (UINT)bytes.size());
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  // The archive causes are never negative, so -1 cannot be confused with one of them.
  int cause = -1;
  try {
    into->Serialize(ar);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    // MFC throws exceptions as pointers, and the catcher has to release them through Delete.
    e->Delete();
  }
  return cause;
}

TEST_F(Units, APlainPageWritesItsClassItsExtendedRecordAndViewIdFFFF) {
  auto* page = new CViewCutPage;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, 0xE910, nullptr));
  const size_t mixin = MixinLength(page);
  const auto bytes = Store([&](CArchive& ar) { page->Serialize(ar); });
  // The page's own part is 20 bytes long: a length byte of 12, the 12 letters of the class name
  // without a terminator, and seven fixed bytes.
  const std::vector<unsigned char> tail = {12, 'C', 'V', 'i', 'e', 'w', 'C', 'u', 't', 'P', 'a', 'g', 'e',
                                           0,  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(bytes.size(), mixin + tail.size());
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + (long)mixin, bytes.end()), tail);

  // Another class's name read into a plain page makes nothing; the record is read whole.
  auto other = bytes;
  // The name has 12 letters like the one it overwrites, so the length byte and every offset after
  // it stay valid. Copying starts one past the length byte and leaves out the closing zero.
  const char name[] = "CViewInfoX00";
  std::memcpy(&other[mixin + 1], name, 12);
  Load(other, page);
  EXPECT_EQ(page->GetDispObj(), nullptr);
}

TEST_F(Units, AnEmptyUnitWritesNoClassAndItsNumber) {
  CKqSplitViewBase* unit = NewUnit();
  const size_t mixin = MixinLength(unit);
  const auto bytes = Store([&](CArchive& ar) { unit->Serialize(ar); });
  ASSERT_GT(bytes.size(), mixin + 3);
  EXPECT_EQ(bytes[mixin], 0) << "an empty class name: one zero length byte";
  // The record ends with the unit number as two bytes, low byte first: 2 and 0 make 2, the first
  // number after the counter's 1.
  EXPECT_EQ(bytes[bytes.size() - 2], 2);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
}

TEST_F(Units, AUnitsRecordBringsBackItsTabClassContentsAndNumber) {
  CKqSplitViewBase* unit = NewUnit();
  ASSERT_NE(unit->OnPageCommand(40536, 0, 0), nullptr);
  // The reading unit would be number 3 by itself, so finding 7 afterwards proves that the number
  // came from the record.
  unit->SetUnitNo(7);
  const auto bytes = Store([&](CArchive& ar) { unit->Serialize(ar); });
  CKqSplitViewBase* back = NewUnit(nullptr, CRect(0, 0, 400, 300));
  Load(bytes, back);
  EXPECT_EQ(back->GetUnitNo(), 7);
  ASSERT_NE(back->GetActiveTabPage(), nullptr);
  EXPECT_TRUE(back->GetActiveTabPage()->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_EQ(back->GetActiveTabPage()->IsShowTitle(), 0);
  EXPECT_EQ(back->GetActiveTabPage()->GetPageInfo()->m_nPageType, 105);
}

TEST_F(Units, ASplitPageWritesTheDraggedLayoutAndANestedTreeComesBackDepthFirst) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(2);
  ST_SplitterWnd* splitter = top->GetSplitter();
  ASSERT_NE(splitter, nullptr);
  splitter->SetColumnInfo(0, 300, 0);
  // 0.375 is 300 of the 800 pixels the unit is wide, so the ratio agrees with the column width set
  // just before, and RecalcLayout then applies both.
  splitter->SetRatio(0.375f);
  splitter->RecalcLayout();
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  ASSERT_NE(left, nullptr);
  ASSERT_NE(left->OnPageCommand(40536, 0, 0), nullptr);
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  right->SplitPage(1);
  ASSERT_TRUE(right->HasSplitter());

  const size_t mixin = MixinLength(top);
  const auto bytes = Store([&](CArchive& ar) { top->Serialize(ar); });
  ASSERT_GT(bytes.size(), mixin + 19);
  int32_t slots[4];
  // The layout is four 32-bit slots right after the mixin's part, which need not be aligned, so
  // they are copied out. For a vertical split the low word of slot 0 is the column width and slot
  // 1 holds the ratio's float bits.
  std::memcpy(slots, &bytes[mixin], 16);
  int cur = 0, minimum = 0;
  splitter->GetColumnInfo(0, cur, minimum);
  EXPECT_EQ(slots[0] & 0xFFFF, cur);
  EXPECT_EQ(cur, 300);
  float ratio = 0;
  std::memcpy(&ratio, &slots[1], 4);
  EXPECT_FLOAT_EQ(ratio, 0.375f);
  // The 16 layout bytes are followed by a two-byte id, which puts the first pane's marker at
  // offset 18.
  EXPECT_EQ(bytes[mixin + 18], 1) << "the first pane's marker after the id";

  // Read into a unit that is split already: the live split is cleared first.
  CKqSplitViewBase* back = NewUnit(nullptr, CRect(0, 0, 800, 600));
  // This live split is of type 1 and the record's is of type 2, so IsCutVer further down can hold
  // only if the old split was really replaced.
  back->SplitPage(1);
  Load(bytes, back);
  ASSERT_TRUE(back->HasSplitter());
  EXPECT_TRUE(back->IsCutVer());
  back->AddToViewList(back->GetFrameViewList());
  auto* first = dynamic_cast<CKqSplitViewBase*>(back->GetFirstPane());
  auto* second = dynamic_cast<CKqSplitViewBase*>(back->GetSecondPane());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->HasSplitter());
  EXPECT_TRUE(second->IsCutHor());
  EXPECT_EQ(first->GetViewId(), 2);
  EXPECT_EQ(second->GetViewId(), 3);
  // The nested panes are numbered after both outer ones: 2 and 3 outside, then 4 and 5 within the
  // second pane.
  EXPECT_EQ(second->GetFirstPane()->GetViewId(), 4);
  EXPECT_EQ(second->GetSecondPane()->GetViewId(), 5);
  ASSERT_NE(first->GetActiveTabPage(), nullptr);
  EXPECT_TRUE(first->GetActiveTabPage()->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_FLOAT_EQ(back->GetSplitter()->GetRatio(), 0.375f);
}

TEST_F(Units, AMissingSecondPaneWritesOneRecordAndAZero) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(1);
  CViewCutPage* second = top->GetSecondPane();
  ASSERT_NE(second, nullptr);
  second->DestroyWindow();
  const auto bytes = Store([&](CArchive& ar) { top->Serialize(ar); });
  const size_t mixin = MixinLength(top);
  EXPECT_EQ(bytes[mixin + 18], 1);
  // A pane that no longer exists is written as a single zero byte in place of its marker and
  // record, and the reader still builds the splitter.
  EXPECT_EQ(bytes.back(), 0);
  CKqSplitViewBase* back = NewUnit(nullptr, CRect(0, 0, 400, 300));
  Load(bytes, back);
  EXPECT_TRUE(back->HasSplitter());
}

TEST_F(Units, AShortLayoutEndsTheRead) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(2);
  auto bytes = Store([&](CArchive& ar) { top->Serialize(ar); });
  // Ten bytes cut the record inside the 16-byte layout. The read must fail before a splitter is
  // created, so the target stays unsplit.
  bytes.resize(MixinLength(top) + 10);
  CKqSplitViewBase* back = NewUnit(nullptr, CRect(0, 0, 400, 300));
  EXPECT_EQ(LoadCause(bytes, back), CArchiveException::endOfFile);
  EXPECT_FALSE(back->HasSplitter());
}

TEST_F(Units, ADamagedSplitTypeIsRefusedAndADamagedRatioSharesInHalves) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(2);
  const auto bytes = Store([&](CArchive& ar) { top->Serialize(ar); });
  const size_t mixin = MixinLength(top);
  auto badType = bytes;
  // This offset counts from the start of the record, not from the mixin's end as the layout
  // offsets do. Type 7 is refused as a bad schema and not taken as a page without a split.
  badType[4] = 7;
  EXPECT_EQ(LoadCause(badType, NewUnit(nullptr, CRect(0, 0, 400, 300))), CArchiveException::badSchema);
  auto badRatio = bytes;
  const uint32_t nan = 0x7FC00000;
  std::memcpy(&badRatio[mixin + 4], &nan, 4);  // slot B of a vertical split
  CKqSplitViewBase* back = NewUnit(nullptr, CRect(0, 0, 400, 300));
  // Here -1 means that the read succeeded: a NaN ratio is replaced by 0.5 and the rest of the
  // record is still used, unlike a bad type.
  EXPECT_EQ(LoadCause(badRatio, back), -1);
  ASSERT_TRUE(back->HasSplitter());
  EXPECT_FLOAT_EQ(back->GetSplitter()->GetRatio(), 0.5f);
}

TEST_F(Units, ARecordNestingDeeperThanSixteenLevelsIsRefused) {
  CKqSplitViewBase* top = NewUnit();
  CViewCutPage* page = top;
  // Splitting the first pane again and again makes 17 levels, one more than is accepted, with
  // types 2 and 1 taking turns.
  for (int level = 0; level < 17 && page; ++level) {
    page->SplitPage(level % 2 ? 1 : 2);
    page = page->GetFirstPane();
  }
  // A null page would mean that a split failed early and the record is not deep enough to test the
  // limit.
  ASSERT_NE(page, nullptr);
  // Writing has no such refusal here; the depth is checked when the record is read.
  const auto bytes = Store([&](CArchive& ar) { top->Serialize(ar); });
  EXPECT_EQ(LoadCause(bytes, NewUnit(nullptr, CRect(0, 0, 400, 300))), CArchiveException::badSchema);
}

TEST_F(Units, ZoomGivesThePaneTheWholePageAndBack) {
  CKqSplitViewBase* top = NewUnit();
  top->SplitPage(1);
  ST_SplitterWnd* splitter = top->GetSplitter();
  CRect client;
  splitter->GetClientRect(&client);
  int first = 0, second = 0, minimum = 0;
  top->ZoomSplitPane(top->GetSecondPane(), 1);
  splitter->GetRowInfo(0, first, minimum);
  splitter->GetRowInfo(1, second, minimum);
  EXPECT_EQ(first, 0);
  EXPECT_GT(second, client.Height() / 2);
  // With 0 the named pane is the one that ends at height 0, the reverse of the call with 1.
  top->ZoomSplitPane(top->GetSecondPane(), 0);
  splitter->GetRowInfo(1, second, minimum);
  EXPECT_EQ(second, 0);
}

}  // namespace
