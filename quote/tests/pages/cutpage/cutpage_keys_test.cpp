// Key dispatch of a cut page as a table: which page's key function a key reaches, with and
// without a user binding, the answers and what follows them, Enter's results, the partner
// keys, table pages and the limited keys of a replay page.
#include <initializer_list>

#include "cutpage_fixture.h"
#include "kr/test/keys.h"
#include "pages/cutpage/CutPageKeys.h"

namespace cutpagetest {
namespace {

// Reached by LogOpen, which is passed as a plain function pointer and so cannot hold the fixture.
Log* g_openLog = nullptr;
// Returning null means no page frame is opened, so opening shows up as the log entry alone.
CFrameWnd* LogOpen(int type) {
  g_openLog->push_back("open " + std::to_string(type));
  return nullptr;
}

class CutPageKeys : public CutPageTest {
 protected:
  void SetUp() override {
    CutPageTest::SetUp();
    g_openLog = &log;
    before = kr::quote::SetCutPageOpener(&LogOpen);
    page = NewPage("a");
    Activate(page);
    // Drops what creating and activating the page logged, so a test compares with its own keys
    // alone.
    log.clear();
  }
  void TearDown() override {
    // Put back before g_openLog is cleared and before the windows go, so LogOpen cannot run with a
    // null log.
    kr::quote::SetCutPageOpener(before);
    g_openLog = nullptr;
    CutPageTest::TearDown();
  }
  int Press(UINT vk, std::initializer_list<UINT> mods = {}, UINT repeat = 1, UINT flags = 0) {
    // The modifiers stay down until this object is destroyed on return, which spans the whole
    // dispatch. The page is called directly rather than sent a message, so its answer can be
    // checked.
    kr::test::HeldKeys held(mods);
    return page->PassKeyToPage(vk, repeat, flags);
  }

  kr::quote::CutPageOpener before = nullptr;
  TestPage* page = nullptr;
};

TEST_F(CutPageKeys, KeysReachTheirFunctionsAndTheAnswersDecideWhatFollows) {
  const struct {
    const char* what;
    UINT vk;
    std::initializer_list<UINT> mods;
    const char* fn;  // the function whose answer is set
    // The same answer leads to different results by key: 0x400 from F5 comes back as 0x400, from
    // F3 as 1. An answer of 1 from F5 means the page changed, so it is rebuilt and asks for data.
    int answer;
    int result;
    Log expect;
  } rows[] = {
      {"F1", VK_F1, {}, "F1", 0, 1, {"F1@a"}},
      {"F2", VK_F2, {}, "F2", 0, 1, {"F2@a"}},
      {"F3 done", VK_F3, {}, "F3", 0x400, 1, {"F3@a"}},
      {"F4 nothing", VK_F4, {}, "F4", 0, 0, {"F4@a"}},
      {"F5 done", VK_F5, {}, "F5", 0x400, 0x400, {"F5@a"}},
      {"F5 changed the page", VK_F5, {}, "F5", 1, 1, {"F5@a", "a rebuild 0", "a requests"}},
      {"F6", VK_F6, {}, "F6", 0, 1, {"F6@a"}},
      {"F8 done", VK_F8, {}, "F8", 0x400, 0x400, {"F8@a"}},
      {"F9", VK_F9, {}, "", 0, 1, {}},
      {"F10", VK_F10, {}, "F10", 0, 1, {"F10@a"}},
      {"F12", VK_F12, {}, "", 0, 1, {}},
      {"Page Down", VK_NEXT, {}, "PageDown", 0, 0, {"PageDown@a"}},
      {"Home", VK_HOME, {}, "Home", 0, 0, {"Home@a"}},
      {"main '/'", 0xBF, {}, "Divide", 0, 0, {"Divide@a"}},
      {"Delete", VK_DELETE, {}, "Dot", 0, 0, {"Dot@a"}},
      // Nothing else goes back: the next page frame (here the same) is laid out and asked for data.
      {"Esc goes back", VK_ESCAPE, {}, "", 0, 0, {"a back", "a requests"}},
      {"Enter F1", VK_RETURN, {}, "Enter", 0xF1, 1, {"Enter@a", "F1@a"}},
      {"Enter done", VK_RETURN, {}, "Enter", 0x400, 1, {"Enter@a"}},
      {"Enter 28490", VK_RETURN, {}, "Enter", 28490, 1, {"Enter@a"}},
      {"Enter -1", VK_RETURN, {}, "Enter", -1, 1, {"Enter@a"}},
      {"Enter report without the window style", VK_RETURN, {}, "Enter", 6, 1, {"Enter@a"}},
      {"Enter 76", VK_RETURN, {}, "Enter", 76, 1, {"Enter@a", "open 28691"}},
      {"Enter 71", VK_RETURN, {}, "Enter", 71, 1, {"Enter@a", "open 28491"}},
      {"Enter 86", VK_RETURN, {}, "Enter", 86, 1, {"Enter@a", "open 29849"}},
      {"Enter other", VK_RETURN, {}, "Enter", 0, 0, {"Enter@a"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // One page serves the whole table; without this the answer of the row before would still
    // apply.
    page->answers.clear();
    if (*row.fn) page->answers[row.fn] = row.answer;
    log.clear();
    EXPECT_EQ(Press(row.vk, row.mods), row.result);
    EXPECT_EQ(log, row.expect);
  }
  // Unmodified keys stay with the page; the frame sees F1 and F2 when a modifier is held.
  EXPECT_TRUE(frame->keys.empty());
}

TEST_F(CutPageKeys, PagingTellsThePageFrameTheInstrumentThePageMovedTo) {
  StockUserInfo stock;
  page->ownStock = true;
  page->curStock = &stock;
  Press(VK_PRIOR);
  Press(VK_NEXT);
  Press(VK_HOME);
  Press(VK_DOWN);
  EXPECT_EQ(frame->linked, (std::vector<StockUserInfo*>{&stock, &stock})) << "Page Up and Page Down only";
  frame->linked.clear();
  page->curStock = nullptr;
  Press(VK_NEXT);
  EXPECT_TRUE(frame->linked.empty()) << "no instrument, nothing to tell";
}

TEST_F(CutPageKeys, ModifiedF1AndF2GoToTheFrameWithThePage) {
  const struct {
    UINT vk;
    UINT mod;
  } rows[] = {{VK_F1, VK_SHIFT}, {VK_F1, VK_CONTROL}, {VK_F2, VK_CONTROL}};
  for (const auto& row : rows) {
    frame->keys.clear();
    log.clear();
    EXPECT_EQ(Press(row.vk, {row.mod}), 1);
    EXPECT_TRUE(log.empty()) << "the page's function is not asked";
    ASSERT_EQ(frame->keys.size(), 1u);
    EXPECT_EQ(frame->keys[0].first, row.vk);
    // lParam carries the page's address in place of the usual key data.
    EXPECT_EQ(frame->keys[0].second, (LPARAM)page);
  }
}

TEST_F(CutPageKeys, AUserBindingReplacesThePagesOwnMapping) {
  // F9 bound to the function of F5 (4), Home to "Enter" (9).
  CKeyManager::AddKeyFun(0, VK_F9, CKeyManager::funDayMinute);
  CKeyManager::AddKeyFun(0, VK_HOME, CKeyManager::funEnter);
  page->answers["F5"] = 0x400;
  // Unbound, F5 hands the same 0x400 back unchanged; through a binding it becomes 1. TearDown
  // frees the bindings.
  EXPECT_EQ(Press(VK_F9), 1) << "a bound function's 0x400 is a used key";
  EXPECT_EQ(log, (Log{"F5@a"}));
  log.clear();
  page->answers["Enter"] = 0;
  EXPECT_EQ(Press(VK_HOME), 0);
  EXPECT_EQ(log, (Log{"Enter@a"})) << "not Home's own function";
}

TEST_F(CutPageKeys, AChangedPageIsRebuiltWithItsStockListKept) {
  CKqView::StockArray stocks;
  StockUserInfo s1, s2;
  stocks.Add(&s1);
  stocks.Add(&s2);
  // Gives the page two stocks before the key; the count in the last log entry shows that the
  // rebuilt page got both back.
  page->AddPageStock(page->GetPageInfo(), &stocks, 0);
  page->answers["F3"] = 1;
  log.clear();
  EXPECT_EQ(Press(VK_F3), 1);
  EXPECT_EQ(log, (Log{"F3@a", "a rebuild 0", "a requests", "a stocks 2"}));

  page->multiView = 1;
  log.clear();
  Press(VK_F3);
  EXPECT_EQ(log, (Log{"F3@a", "a rebuild 0", "a stocks 2"})) << "a multi view does not request";
}

TEST_F(CutPageKeys, EnterOpensTheReportPageOnlyUnderWindowStyleOne) {
  CPublicData* settings = GetZetPublicData();
  page->answers["Enter"] = 66;
  const int style = settings->GetWindowStyle()->m_nStyle;
  // Bit 1 decides it: the report answer 6 in the table above, given without the bit, opens
  // nothing. The settings are process-wide, so the old value goes back right after the key.
  settings->GetWindowStyle()->m_nStyle |= 1;
  EXPECT_EQ(Press(VK_RETURN), 1);
  settings->GetWindowStyle()->m_nStyle = style;
  EXPECT_EQ(log, (Log{"Enter@a", "open 26201"}));
}

TEST_F(CutPageKeys, PlusMinusAndCtrlArrowsReachThePartnerWhileTheRightBarShows) {
  TestPage* right = NewPage("r", CRect(800, 0, 900, 600));
  right->logKeyDowns = true;
  page->SetPartnerView(right);
  Activate(page);
  CControlBar bar;
  ASSERT_TRUE(bar.Create(AfxRegisterWndClass(0), "bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 4096));
  // The page hands keys over while the bar under key 0x1000 is visible. The map holds a pointer to
  // a local object, so the entry is removed and the window destroyed before the test returns.
  frame->GetBarMap().SetAt(0x1000, &bar);
  // The main keyboard's minus and plus, 0xBD and 0xBB, arrive as the numeric pad's 109 and 107;
  // the arrows keep their codes and need Ctrl.
  const struct {
    UINT vk;
    std::initializer_list<UINT> mods;
    Log expect;
  } rows[] = {
      {0xBD, {}, {"r keydown 109"}}, {VK_ADD, {}, {"r keydown 107"}},   {0xBB, {}, {"r keydown 107"}},
      {VK_UP, {}, {}},               {VK_UP, {VK_CONTROL}, {"r keydown 38"}}, {VK_DOWN, {VK_CONTROL}, {"r keydown 40"}},
  };
  for (const auto& row : rows) {
    log.clear();
    Press(row.vk, row.mods);
    EXPECT_EQ(log, row.expect) << row.vk;
  }
  bar.ShowWindow(SW_HIDE);
  log.clear();
  EXPECT_EQ(Press(0xBD), 0);
  EXPECT_TRUE(log.empty()) << "a hidden right bar keeps the key on the page";
  frame->GetBarMap().RemoveKey(0x1000);
  bar.DestroyWindow();
}

TEST_F(CutPageKeys, AKeyNoFunctionTakesGoesToTheObjectsAndMakesThePageTheActiveCutView) {
  RecordingChart* chart = GiveChart(page, "k");
  chart->takesKeys = 1;
  frame->actCut.clear();
  log.clear();
  EXPECT_EQ(Press('Q'), 1);
  EXPECT_EQ(log, (Log{"k key 81"}));
  EXPECT_EQ(frame->actCut, (std::vector<CView*>{page}));

  // With this flag up the chart still takes the key, but the page is not made the active cut view.
  g_bNotOpenKeyboard = 1;
  frame->actCut.clear();
  EXPECT_EQ(Press('Q'), 1);
  g_bNotOpenKeyboard = 0;
  EXPECT_TRUE(frame->actCut.empty());

  // In pan mode Esc runs neither the page's OnBack nor the chart's key handler, which would have
  // logged key 27.
  chart->AddStyle(KQ_OBJECT_PAN_MODE);
  log.clear();
  EXPECT_EQ(Press(VK_ESCAPE), 0);
  EXPECT_TRUE(log.empty()) << "no going back in pan mode";
}

TEST_F(CutPageKeys, TablePagesTakeEveryKeyButTheFindersReplay) {
  GiveTable(page);
  page->SetType(CKqView::PageTable);
  EXPECT_EQ(Press(VK_F5), 1);
  // 116 is VK_F5: the key goes to the table window as a message and the page's own F5 function is
  // not asked.
  EXPECT_EQ(log, (Log{"table key 116"}));
  EXPECT_EQ(::GetFocus(), tables.back()->GetSafeHwnd());
  log.clear();
  Press(VK_F5, {}, 0x1000, 0);
  EXPECT_EQ(log, (Log{"F5@a"})) << "key data 0x1000 is the page's";
}

TEST_F(CutPageKeys, APageLimitedToPagingKeysRefusesTheOthers) {
  RecordingChart* chart = GiveChart(page, "k");
  chart->AddStyle(KQ_OBJECT_KEYS_LIMITED);
  log.clear();
  // Refused before both the page's functions and the chart, as the empty log shows.
  EXPECT_EQ(Press(VK_F5), 0);
  EXPECT_EQ(Press('Q'), 0);
  EXPECT_TRUE(log.empty());
  Press(VK_NEXT);
  // PageDown answered 0, so the key, 34, went on to the chart: the limit lets a paging key take
  // the normal path.
  EXPECT_EQ(log, (Log{"PageDown@a", "k key 34"}));
}

TEST_F(CutPageKeys, ARightHandViewPassesKeysToTheActivePage) {
  TestPage* right = NewPage("r", CRect(800, 0, 900, 600));
  right->rightView = 1;
  page->logKeyDowns = true;
  Activate(page);
  // Answers 0 although the active page got the key, and the right-hand view's own F5 is not asked.
  EXPECT_EQ(right->PassKeyToPage(VK_F5, 1, 0), 0);
  EXPECT_EQ(log, (Log{"a keydown 116"}));
}

}  // namespace
}  // namespace cutpagetest
