// Layout, painting and the mouse of cut pages: the two splits, a splitter whose window went,
// empty and split pages that paint nothing of their own, the help mode, the partner link,
// the current cut page, the tool-bar ids, and a K-line page built by the chart library and
// captured for a look with the inner tool bar along its top.
#include <cstring>

#include <evalcore/expression.h>

#include <algorithm>

#include "../../../../chart/tests/figures/walking_days.h"
#include "../../../../common/tests/market_fixture.h"
#include <MarketRecords.h>

#include "AnalisysObjData.h"
#include "DayBarRequest.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "kr/clock.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/surface.h"
#include "cutpage_fixture.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "dui/windows/PzDuiToolBar.h"
#include "frame/services/FrameUtilities.h"
#include "pages/table/PageDefine.h"
#include "pages/splitpane/STSplitterWnd.h"

namespace cutpagetest {
namespace {

class CutPageLayout : public CutPageTest {
 protected:
  // Returns null when the market, the stock or the bar buffer cannot be set up. The process clock
  // points at the caller's clock and the data source is filled from days, so the caller has to set
  // both back to null before those objects go out of scope.
  TestPage* KLinePage(kr::ManualClock& clock, std::vector<StockDay>& days);
  // Sent straight to the window in its client pixels, past hit testing; no WM_MOUSEACTIVATE comes
  // before the press as it would from a real mouse.
  void Mouse(CWnd* w, UINT msg, CPoint pt, UINT flags = 0) { w->SendMessage(msg, flags, MAKELPARAM(pt.x, pt.y)); }
  static int Column(CSplitterWnd* s, int c) {
    int cur = 0, mn = 0;
    // The width the splitter has on record for the column, not the measured width of the pane
    // window.
    s->GetColumnInfo(c, cur, mn);
    return cur;
  }
  static int Row(CSplitterWnd* s, int r) {
    int cur = 0, mn = 0;
    s->GetRowInfo(r, cur, mn);
    return cur;
  }
};

TEST_F(CutPageLayout, AVerticalSplitLeavesTheRightPanel180PixelsAndAHorizontalOneGivesTheFirstRowAll) {
  CRect client;
  frame->GetClientRect(&client);
  TestPage* page = NewPage("p", client);
  frame->actCut.clear();
  ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
  ST_SplitterWnd* split = page->GetSplitter();
  ASSERT_TRUE(split && page->HasSplitter());
  EXPECT_EQ(split->GetKind(), 5);
  EXPECT_EQ(split->GetRowCount(), 1);
  EXPECT_EQ(split->GetColumnCount(), 2);
  EXPECT_EQ(Column(split, 0), client.Width() - 180);
  // The 180 pixels include the gap: the second column itself gets 180 less the splitter's gap.
  EXPECT_EQ(Column(split, 0) + split->m_cxSplitterGap + Column(split, 1), client.Width());
  EXPECT_EQ(split->GetPane(0, 0), page->GetFirstPane());
  EXPECT_EQ(split->GetPane(0, 1), page->GetSecondPane());
  EXPECT_EQ(frame->actCut, (std::vector<CView*>{page->GetFirstPane()})) << "the first pane is the active cut view";
  EXPECT_EQ(page->RecalcSplitLayout(CKqView::CutHor), 0) << "a live splitter stays";

  TestPage* stacked = NewPage("s", client);
  ASSERT_EQ(stacked->RecalcSplitLayout(CKqView::CutHor), 1);
  split = stacked->GetSplitter();
  EXPECT_EQ(split->GetRowCount(), 2);
  // The gap comes off the first row's height, which leaves 0 for the second; its pane exists all
  // the same.
  EXPECT_EQ(Row(split, 0), client.Height() - split->m_cySplitterGap);
  EXPECT_EQ(Row(split, 1), 0) << "the first row takes it all";
  EXPECT_EQ(split->GetPane(1, 0), stacked->GetSecondPane());

  TestPage* none = NewPage("n", client);
  EXPECT_EQ(none->RecalcSplitLayout(CKqView::CutNone), 0);
  EXPECT_EQ(none->GetSplitter(), nullptr);
}

// The pane-hiding splitter lays out by its ratio on every size change: the right panel's
// 180 pixels must be what that ratio holds, or the first resize halves the page.
TEST_F(CutPageLayout, TheRightPanelKeepsIts180PixelsWhenThePageIsSizedAgain) {
  CRect client;
  frame->GetClientRect(&client);
  TestPage* page = NewPage("p", client);
  ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
  ST_SplitterWnd* split = page->GetSplitter();
  ASSERT_TRUE(split);
  // Measures the pane windows themselves, where the test above reads the splitter's own figures.
  auto paneWidth = [&](CWnd* pane) {
    CRect rc;
    pane->GetWindowRect(&rc);
    return rc.Width();
  };
  const int first = paneWidth(page->GetFirstPane()), second = paneWidth(page->GetSecondPane());
  EXPECT_EQ(first, client.Width() - 180);

  // Taller only: the widths stay to the pixel.
  page->MoveWindow(0, 0, client.Width(), client.Height() - 100, TRUE);
  kr::test::PumpPending();
  CRect splitRect;
  split->GetWindowRect(&splitRect);
  // Checked first, since unchanged widths would prove nothing if the new height had not reached
  // the splitter.
  ASSERT_EQ(splitRect.Height(), client.Height() - 100) << "the page's sizing reaches its splitter";
  EXPECT_EQ(paneWidth(page->GetFirstPane()), first);
  EXPECT_EQ(paneWidth(page->GetSecondPane()), second);

  // Narrower: the panel keeps its share of the page, never half of it.
  const int narrow = client.Width() - 300;
  page->MoveWindow(0, 0, narrow, client.Height(), TRUE);
  kr::test::PumpPending();
  // For a client 880 wide the share is 180/880, about 0.205. Narrowed to 580, the first pane and
  // the gap come to about 461 and the panel to about 119, well under the third of 580, 193, that
  // it is held to below.
  const double share = 180.0 / client.Width();
  EXPECT_NEAR(paneWidth(page->GetFirstPane()) + split->m_cxSplitterGap, narrow * (1 - share), 2.0);
  EXPECT_LT(paneWidth(page->GetSecondPane()), narrow / 3);

  // Back to the first size: the 180 pixels again.
  page->MoveWindow(0, 0, client.Width(), client.Height(), TRUE);
  kr::test::PumpPending();
  // One pixel of slack, because the width comes back through a ratio and is rounded.
  EXPECT_NEAR(paneWidth(page->GetFirstPane()), first, 1);
}

TEST_F(CutPageLayout, ASplitterWhoseWindowWentIsForgotten) {
  TestPage* page = NewPage("p");
  ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
  // Destroyed without telling the page, which must notice when asked next; HasSplitter and
  // GetSplitter cannot just go by a remembered pointer.
  page->GetSplitter()->DestroyWindow();
  EXPECT_EQ(page->HasSplitter(), 0);
  EXPECT_EQ(page->GetSplitter(), nullptr);
  // A live splitter answers 0 here, so 1 shows the old one no longer counts.
  EXPECT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1) << "the page can split again";
}

TEST_F(CutPageLayout, EmptyAndSplitPagesPaintNothingOfTheirOwn) {
  TestPage* empty = NewPage("e", CRect(0, 0, 300, 300));
  RecordingChart* drawn = GiveChart(NewPage("c", CRect(300, 0, 600, 300)), "k");
  TestPage* split = NewPage("s", CRect(0, 300, 600, 600));
  ASSERT_EQ(split->RecalcSplitLayout(CKqView::CutVer), 1);
  // A local object, so it has to come out of the page's list by the end of the test: the page
  // lives until TearDown.
  RecordingChart stray("stray", &log);
  split->AddObject(&stray);
  log.clear();
  // The three pages are all redrawn, so a single k draw entry means the other two drew no object.
  for (TestPage* p : pages) p->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_EQ(log, (Log{"k draw"})) << "the empty page and the split page under its panes draw nothing";
  split->GetObj()->RemoveAll();
  (void)drawn;

  // The empty page takes the focus on a press and shows the block menu on a right click.
  Activate(empty);
  // Activate does not notify the new view; without this call the press would count as the first
  // one on an inactive page.
  empty->OnActivateView(TRUE, empty, nullptr);
  log.clear();
  Mouse(empty, WM_LBUTTONDOWN, CPoint(20, 20), MK_LBUTTON);
  Mouse(empty, WM_RBUTTONUP, CPoint(20, 20));
  // The press leaves no entry; the right release finds no chart and goes to the block menu, not
  // the stock menu.
  EXPECT_EQ(log, (Log{"e block menu"}));
  EXPECT_EQ(CViewCutPage::g_pCurCutPage, empty);
}

TEST_F(CutPageLayout, PressesReachTheChartInPageUnitsAndTheFirstOnAnInactivePageOnlyActivates) {
  TestPage* page = NewPage("p");
  RecordingChart* chart = GiveChart(page, "k");
  Activate(page);
  // The frame still has the page as its active view, but the page has been told it is inactive, so
  // the next press counts as the first on an inactive page.
  page->OnActivateView(FALSE, nullptr, page);
  frame->actCut.clear();
  log.clear();
  Mouse(page, WM_LBUTTONDOWN, CPoint(50, 50), MK_LBUTTON);
  EXPECT_TRUE(log.empty()) << "only activates";
  Mouse(page, WM_LBUTTONDOWN, CPoint(50, 50), MK_LBUTTON);
  Mouse(page, WM_LBUTTONUP, CPoint(50, 50));
  EXPECT_EQ(log, (Log{"k down", "k up"}));
  EXPECT_EQ(frame->actCut, (std::vector<CView*>{page}));
  EXPECT_EQ(CViewCutPage::g_pCurCutPage, page);

  log.clear();
  // Changes the answers of left press and right release; the right press below is still taken.
  chart->takesMouse = 0;
  Mouse(page, WM_RBUTTONDOWN, CPoint(60, 60));
  Mouse(page, WM_RBUTTONUP, CPoint(60, 60));
  EXPECT_EQ(log, (Log{"k rdown", "k rup", "p stock menu"})) << "a declined right release opens the stock menu";

  page->DestroyWindow();
  EXPECT_EQ(CViewCutPage::g_pCurCutPage, nullptr) << "a cut page that goes clears the current one";
}

TEST_F(CutPageLayout, TheClientsActivationFlagIsDownOnlyWhileAPressActivatesThePage) {
  TestPage* page = NewPage("p");
  TestPage* other = NewPage("o");
  Activate(other);
  log.clear();
  // A precondition: the flag is process-wide, and the check after the message needs it to start at
  // 1.
  ASSERT_EQ(g_bViewActivated, 1);
  // Sent by hand with the parameters Windows uses: the top-level window, then the hit test and the
  // button message. A press sent through Mouse would not bring it about.
  page->SendMessage(WM_MOUSEACTIVATE, (WPARAM)main->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(log, (Log{"p activated while the flag is 0"}));
  EXPECT_EQ(g_bViewActivated, 1);
  EXPECT_EQ(frame->GetActiveView(), page);
}

TEST_F(CutPageLayout, DataAtAPointComesFromTheChartElseFromTheTableInItsOwnPixels) {
  TestPage* page = NewPage("p", CRect(0, 0, 400, 300));
  EXPECT_EQ(page->GetDataAtPoint(0, 100, 100, nullptr), 0) << "neither chart nor table";
  RecordingTable* table = GiveTable(page);
  // Moved off the page's origin, so a point that skipped the shift into the table's own
  // coordinates would show.
  table->MoveWindow(20, 30, 200, 100);
  CPoint pixel(100, 100);
  page->DocToClient(pixel);
  log.clear();
  EXPECT_EQ(page->GetDataAtPoint(0, 100, 100, nullptr), 4);
  // If page units and pixels agreed, 100,100 would come out as 80,70 in a table at 20,30.
  EXPECT_EQ(log, (Log{"table data at " + std::to_string(pixel.x - 20) + "," + std::to_string(pixel.y - 30)}))
      << "page units become the table window's pixels";
  // The table stays in place, so the answer changing from 4 to 3 shows that the chart is asked
  // first and the table not at all.
  GiveChart(page, "k");
  log.clear();
  EXPECT_EQ(page->GetDataAtPoint(0, 100, 100, nullptr), 3);
  EXPECT_EQ(log, (Log{"k data at 100,100"})) << "the chart object first, in page units";
}

// The one modeless "高级复权" window: made once and reused, gone with any cut page.
TEST_F(CutPageLayout, AnyCutPageThatGoesClosesTheModelessFinanceDataDialog) {
  TestPage* page = NewPage("p");
  // A second page stays open, which shows that the dialog goes with the first page destroyed and
  // not with the last.
  NewPage("stays");
  // The chart's message of a double click on an ex-rights mark.
  EXPECT_EQ(page->SendMsg(30012, 0), 1);
  CDlgFinanceData* first = GetFinanceDataDialog();
  ASSERT_NE(first, nullptr);
  // The handle is kept because the dialog object may be gone by the time it is checked.
  const HWND window = first->GetSafeHwnd();
  char caption[32] = {};
  ::GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "高级复权");
  EXPECT_TRUE(::IsWindowVisible(window));
  OpenFinanceDataDialog(0, nullptr);
  EXPECT_EQ(GetFinanceDataDialog(), first) << "an open one is reused";

  page->DestroyWindow();
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(GetFinanceDataDialog(), nullptr);
}

TEST_F(CutPageLayout, InHelpModeAPressDoesNothingAndTheReleaseEndsTheMode) {
  CPublicData* settings = GetZetPublicData();
  TestPage* page = NewPage("p");
  GiveChart(page, "k");
  Activate(page);
  // Tells the page it is active, so the empty log below is due to the help mode and not to a press
  // that only activates.
  page->OnActivateView(TRUE, page, nullptr);
  settings->AddStyle(KQ_HELP_MODE_STYLE);
  log.clear();
  Mouse(page, WM_LBUTTONDOWN, CPoint(50, 50), MK_LBUTTON);
  Mouse(page, WM_RBUTTONDOWN, CPoint(50, 50));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(settings->IsStyle(KQ_HELP_MODE_STYLE));
  Mouse(page, WM_LBUTTONUP, CPoint(50, 50));
  EXPECT_TRUE(log.empty()) << "the release asks for help instead of reaching the chart";
  EXPECT_FALSE(settings->IsStyle(KQ_HELP_MODE_STYLE));

  // A right release with no current page frame in the main window also leaves the mode.
  settings->AddStyle(KQ_HELP_MODE_STYLE);
  // Takes the main window away from the lookup of the current page frame for one message; it is
  // put back before the checks.
  app.m_pMainWnd = nullptr;
  Mouse(page, WM_RBUTTONUP, CPoint(50, 50));
  app.m_pMainWnd = main;
  EXPECT_FALSE(settings->IsStyle(KQ_HELP_MODE_STYLE));
  EXPECT_TRUE(log.empty());
}

TEST_F(CutPageLayout, ThePartnerLinkIsKeptOnBothSidesAndDroppedWhenOneGoes) {
  TestPage* a = NewPage("a");
  TestPage* b = NewPage("b");
  a->SetPartnerView(b);
  EXPECT_EQ(a->GetPartnerView(), b);
  EXPECT_EQ(b->GetPartnerView(), a);
  b->DestroyWindow();
  // Compares addresses without touching b, whose object went with its window.
  EXPECT_NE(a->GetPartnerView(), b);
  b = nullptr;
  TestPage* right = NewPage("r");
  right->rightView = 1;
  EXPECT_EQ(right->GetPartnerView(), right) << "a right-hand view is its own partner";
  EXPECT_EQ(CViewCutPage::FromViewKey(right->GetViewKey()), right);
  // Taken while the view lives, since the object is gone after DestroyWindow.
  const int32_t key = right->GetViewKey();
  right->DestroyWindow();
  EXPECT_EQ(CViewCutPage::FromViewKey(key), nullptr) << "the key goes with its view";
}

TEST_F(CutPageLayout, TheLeftChartTabOfARightHandViewIsTheLeftPagesDisplayObject) {
  TestPage* left = NewPage("l");
  RecordingChart* chart = GiveChart(left, "k");
  TestPage* right = NewPage("r");
  right->rightView = 1;
  EXPECT_EQ(right->GetChart(40003), nullptr) << "no left page";
  right->SetPartnerView(left);
  EXPECT_EQ(right->GetChart(40003), chart);
  EXPECT_EQ(right->GetChart(40004), nullptr);
  EXPECT_EQ(left->GetChart(40003), nullptr) << "only a right-hand view";
  // Takes the chart out of the page's list while the fixture keeps it alive, so the null below
  // comes from the membership check, not from a destroyed object.
  left->GetObj()->RemoveAll();
  EXPECT_EQ(right->GetChart(40003), nullptr) << "a display object no longer among the left page's objects";
}

TEST_F(CutPageLayout, ThePanesOfASplitPageReachTheOutermostPage) {
  TestPage* page = NewPage("p");
  ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
  EXPECT_EQ(page->GetTopCutPage(), page);
  EXPECT_EQ(page->GetFirstPane()->GetTopCutPage(), page);
  EXPECT_EQ(page->GetSecondPane()->GetTopCutPage(), page);
  EXPECT_EQ(page->GetFirstPane()->GetChildFrame(), frame);
  // Null is a valid replacement: it empties the slot, and the page reports no second pane
  // afterwards.
  EXPECT_TRUE(page->ReplacePane(page->GetSecondPane(), nullptr));
  EXPECT_EQ(page->GetSecondPane(), nullptr);
  // The page is not one of its own panes, so there is nothing to replace.
  EXPECT_FALSE(page->ReplacePane(page, nullptr));
}

TEST_F(CutPageLayout, ATableWindowFollowsThePageAreaAndAChartObjectTakesItFirst) {
  TestPage* page = NewPage("p", CRect(0, 0, 400, 300));
  RecordingTable* table = GiveTable(page);
  kr::test::PumpPending();
  page->SetSize(CRect(), -1);
  CRect rc;
  table->GetClientRect(&rc);
  table->MapWindowPoints(page, &rc);
  CRect area;
  page->CKqBaseView::GetClientRect(&area);
  EXPECT_EQ(rc.Size(), area.Size()) << "the table takes the page's area";
  GiveChart(page, "k");
  log.clear();
  // MoveWindow delivers the size message before it returns, so the log can be read without
  // pumping.
  page->MoveWindow(0, 0, 500, 350);
  EXPECT_EQ(log, (Log{"k move"})) << "a sized page lays out its chart object";
}

TEST_F(CutPageLayout, TheMainTitleIsThePagesTitleOrForAFundamentalPageItsFramesName) {
  TestPage* page = NewPage("p");
  Activate(page);
  StockUserInfo stock;
  StoreFixedText(stock.m_stockName, "浦发银行", 16);
  page->ownStock = true;
  page->curStock = &stock;
  PageDefine* define = frame->GetPageDefine();
  define->m_strName = "";
  // The frame's name counts for a fundamental page only, with 基本面分析 used when that name is empty;
  // the other rows take the stock's name either way.
  const struct {
    bool fundamental;
    const char* frameName;
    const char* title;
  } rows[] = {{false, "", "浦发银行"}, {true, "", "基本面分析"}, {true, "公司资料", "公司资料"}, {false, "公司资料", "浦发银行"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    define->m_strName = row.frameName;
    // Set or removed for each row, as one page serves them all.
    if (row.fundamental)
      page->AddViewStyle(KQ_VIEW_FUNDAMENTAL, 1);
    else
      page->RemoveViewStyle(KQ_VIEW_FUNDAMENTAL, 1);
    page->UpdateMainTitle(0);
    EXPECT_STREQ(define->m_strTitle, kr::quote::ComposePageCaption(define->m_strName, row.title));
  }
}

TEST_F(CutPageLayout, TheToolBarIdFollowsThePageType) {
  // Not a range: 133 gives -1 although 130 and 137 around it give 30862, and 114 gives -1 between
  // 113 and 115.
  const struct {
    int type;
    int id;
  } rows[] = {{272, 30862}, {130, 30862}, {137, 30862}, {133, -1}, {144, 30862}, {153, 30862},
              {36, 30863},  {105, 30863}, {96, 30864},  {113, 30864}, {115, 30864}, {0, -1}, {114, -1}};
  TestPage* page = NewPage("p");
  for (const auto& r : rows) {
    page->GetPageInfo()->m_nPageType = r.type;
    EXPECT_EQ(page->GetPageToolBarId(), r.id) << r.type;
  }
}

// The members of every composite packet the frame sent, as (type, bytes).
std::vector<std::pair<uint16_t, std::string>> CompositeMembers(const std::vector<std::string>& units) {
  std::vector<std::pair<uint16_t, std::string>> out;
  for (const std::string& u : units) {
    uint16_t type = 0, count = 0;
    // A composite unit has its type in bytes 0 and 1, the member count in bytes 16 and 17, and a
    // table of two-byte lengths from byte 18. Shorter units cannot hold the count.
    if (u.size() < 18) continue;
    std::memcpy(&type, u.data(), 2);
    std::memcpy(&count, u.data() + 16, 2);
    if (type != kAskComposite || u.size() < 18 + 2 * (size_t)count) continue;
    // Members follow the length table. With two members of 10 and 6 bytes the table ends at 22, so
    // the first starts at 22 and the second at 32.
    size_t at = 18 + 2 * (size_t)count;
    for (uint16_t i = 0; i < count; ++i) {
      uint16_t len = 0;
      std::memcpy(&len, u.data() + 18 + 2 * i, 2);
      // A member under two bytes has no type, and one past the end is cut short. Either ends this
      // packet, keeping the members already read, and the next unit is tried.
      if (len < 2 || at + len > u.size()) break;
      uint16_t member = 0;
      std::memcpy(&member, u.data() + at, 2);
      out.emplace_back(member, u.substr(at, len));
      at += len;
    }
  }
  return out;
}

// A K-line page opened when the frame's refresh has already run (a closed session, an
// ended download) has nothing else to ask for it: the page sends its own bar request.
TEST_F(CutPageLayout, AKLinePageSendsItsOwnBarRequestWithoutAFrameRefresh) {
  // The test moves the time on with Advance, so it decides when the page's delayed batch goes out.
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                                     {{0x1100, "000001", "上证指数"}, {0x1101, "600000", "浦发银行"}}),
            nullptr);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
  ASSERT_NE(stock, nullptr);
  charttest::FreshSettingsWithSystemFormulas();
  CRect client;
  frame->GetClientRect(&client);
  TestPage* page = NewPage("p", client);
  Activate(page);
  // Drops what creating and activating the page sent, leaving the traffic of ShowKLinePage.
  frame->sent.clear();
  page->ShowKLinePage(stock);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  // The page's batch goes when its delay is up; nothing else is pumped or refreshed.
  clock.Advance(150);
  kr::test::PumpPending();
  int bars = 0;
  for (const auto& [type, bytes] : CompositeMembers(frame->sent)) {
    // The key is read at byte 4 and the code from byte 8, so a shorter member is passed over.
    if (type != kline::kAskDayData || bytes.size() < 16) continue;
    uint32_t key = 0;
    std::memcpy(&key, bytes.data() + 4, 4);
    EXPECT_EQ(key, kline->GetAskKey()) << "the chart object's own key";
    EXPECT_EQ(std::memcmp(bytes.data() + 8, &stock->m_stockCode, sizeof(CodeInfo)), 0) << "600000's bars";
    ++bars;
  }
  // Exactly one: none would mean the page waited for a frame refresh, two that it asked twice.
  EXPECT_EQ(bars, 1) << frame->sent.size() << " units sent";
  // The clock is a local object, so the global pointer to it has to go first.
  kr::SetProcessClock(nullptr);
}

// A K-line page of 600000 over 120 day bars of a seeded walk, its figures loaded as the
// answer would load them; the clock and data source stay set until the test resets them.
TestPage* CutPageLayout::KLinePage(kr::ManualClock& clock, std::vector<StockDay>& days) {
  kr::SetProcessClock(&clock);
  if (sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                               {{0x1100, "000001", "上证指数"}, {0x1101, "600000", "浦发银行"}}) == nullptr)
    return nullptr;
  const StockUserInfo* stock = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
  if (stock == nullptr) return nullptr;
  // The chart settings with the system formulas, and the day bars.
  CPublicData& settings = charttest::FreshSettingsWithSystemFormulas();
  constexpr int kBars = 120;
  days = charttest::WalkingDays(kBars, {4242, 12000, 20250101, 200, 260, 40000, 90000});
  SetJwDataSource(settings.GetDataSource());
  settings.GetDataSource()->SetDay(days.data(), kBars);
  settings.GetDataSource()->Touch(false);

  // The skins of the client, for the inner tool bar.
  DuiLib::CPaintManagerUI::SetResourcePath(KR_SOURCE_DIR "/quote/skins/");
  DuiLib::CPaintManagerUI::SetResourceZip("");
  CRect client;
  frame->GetClientRect(&client);
  TestPage* page = NewPage("p", client);
  Activate(page);
  page->ShowKLinePage(stock);
  // The answer the page would get: the bars loaded into the K-line page's figures.
  if (auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj())) {
    AnalisysObjData* data = kline->GetMainData();
    // Room for the 120 bars has to exist before they are copied into m_pDay.
    if (!data->AllocCur(kBars)) return nullptr;
    std::memcpy(data->m_pDay, days.data(), sizeof(StockDay) * kBars);
    for (INT_PTR i = 0; i < kline->GetFigureCount(); ++i) {
      // Each figure is given the bars copied into the main data, not the caller's vector.
      OnUpdateRecord load{0, kBars, 0, data->m_pDay};
      kline->GetFigure(i)->OnUpdate(&load, page, 0);
    }
  }
  return page;
}

TEST_F(CutPageLayout, AKLinePageIsBuiltByTheChartLibraryAndCapturedForALook) {
  kr::ManualClock clock;
  std::vector<StockDay> days;
  TestPage* page = KLinePage(clock, days);
  ASSERT_NE(page, nullptr);
  CRect client;
  frame->GetClientRect(&client);
  CKqDrawObj* chart = page->GetDispObj();
  ASSERT_NE(chart, nullptr);
  EXPECT_STREQ(chart->GetRuntimeClass()->m_lpszClassName, "CCutTechAnalysis");
  EXPECT_EQ(page->CKqView::GetPageInfo()->m_nPageType, 105);
  EXPECT_EQ(page->CKqView::GetPageInfo()->m_nOptions, 0x30006);
  EXPECT_EQ(page->IsChartPage(), 1);
  EXPECT_EQ(page->GetPageToolBarId(), 30863);
  // The inner tool bar lies along the page's top with the dock page of a K-line of this
  // stock; the chart fills the page below it.
  kr::quote::dui::CPzDuiToolBar* bar = page->GetInnerToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(page->IsInnerToolBarShown());
  CRect whole, barRect;
  // The base view's rectangle is the whole window; the page's own GetClientRect, used below,
  // leaves out the tool bar.
  page->CKqBaseView::GetClientRect(&whole);
  ::GetWindowRect(bar->GetHWND(), &barRect);
  page->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.top, whole.top);
  EXPECT_EQ(barRect.Width(), whole.Width());
  EXPECT_EQ(bar->GetOwnerView(), static_cast<CKqView*>(page));
  EXPECT_EQ(bar->GetDockPage(), kr::quote::dui::DockPageForPageKind(105, 0x1101));
  CRect area;
  page->GetClientRect(&area);
  EXPECT_EQ(area.top, barRect.bottom);
  EXPECT_EQ(area.bottom, whole.bottom);
  // The chart's rectangle is in page units, so the area is converted from client pixels before the
  // comparison.
  page->ClientToDoc(&area);
  EXPECT_EQ(chart->GetRect(), area);

  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(main->m_hWnd, (dir + "/cut_page_kline.png").c_str()));
  // Down the page's middle column: the background, and the bars' red and cyan somewhere
  // in the price and volume panes.
  CRect wnd;
  main->GetWindowRect(&wnd);
  int coloured = 0, background = 0;
  // Samples a grid over the middle half of the width, every third column and every seventh row.
  for (int x = client.Width() / 4; x < client.Width() * 3 / 4; x += 3)
    for (int y = 10; y < client.Height() - 10; y += 7) {
      CPoint pt(x, y);
      page->ClientToScreen(&pt);
      // The surface is that of the main window, so a screen point is taken relative to its top
      // left corner.
      const COLORREF c = kr::test::SurfacePixel(main->m_hWnd, pt.x - wnd.left, pt.y - wnd.top);
      // Black counts as background. Red and cyan differ in their red and green parts and count as
      // bars; white and grey do not.
      if (c == RGB(0, 0, 0)) ++background;
      else if (c != CLR_INVALID && GetRValue(c) != GetGValue(c)) ++coloured;
    }
  EXPECT_GT(background, coloured) << "a black chart background";
  EXPECT_GT(coloured, 50) << "bars drawn over it";

  // The page goes first, while the data source, the stocks and the clock it was built on still
  // exist.
  page->DestroyWindow();
  kr::test::PumpPending();
  SetJwDataSource(nullptr);
  CStockManager::FreeStock();
  kr::SetProcessClock(nullptr);
}

// A repaint of a damaged rectangle rebuilds exactly what a whole repaint shows inside it,
// whichever panes, axes and margins the rectangle takes in.
TEST_F(CutPageLayout, ADamagedRectangleOfAKLinePageRepaintsAsTheWholePage) {
  kr::ManualClock clock;
  std::vector<StockDay> days;
  TestPage* page = KLinePage(clock, days);
  ASSERT_NE(page, nullptr);
  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  CRect client;
  page->GetClientRect(&client);
  CRect wnd;
  main->GetWindowRect(&wnd);
  auto pixel = [&](int x, int y) {
    CPoint pt(x, y);
    page->ClientToScreen(&pt);
    return kr::test::SurfacePixel(main->m_hWnd, pt.x - wnd.left, pt.y - wnd.top);
  };
  // Filled row by row from the client's top left, so pixel x,y sits at (y - top) * w + (x - left).
  std::vector<COLORREF> whole;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) whole.push_back(pixel(x, y));
  const int w = client.Width(), h = client.Height();
  const CRect cases[] = {
      {w / 2 - 100, h / 4 - 50, w / 2 + 100, h / 4 + 50},         // inside the price pane
      {w / 3, h * 5 / 8 - 50, w / 3 + 200, h * 5 / 8 + 50},        // across the price and volume panes
      {w - 200, client.top, w, client.top + 100},                   // the right axis at the top
      {client.left, h - 100, client.left + 200, h},                 // the left of the time strip
      {w / 2 - 3, client.top, w / 2 + 3, h},                        // a column through every pane
  };
  // Filled over the rectangle before the repaint, so a spot the page fails to draw stays magenta
  // and counts as wrong.
  HBRUSH junk = CreateSolidBrush(RGB(255, 0, 255));
  for (const CRect& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << "," << c.top << "," << c.right << "," << c.bottom);
    {
      // In a block of its own, so the device context is released before the page repaints.
      CClientDC dc(page);
      ::FillRect(dc.GetSafeHdc(), &c, junk);
    }
    page->RedrawWindow(&c, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
    int wrong = 0;
    // The rectangles are built from the client's height and may reach above its top, which lies
    // below the tool bar; clamping keeps the index inside whole.
    for (int y = std::max(c.top, client.top); y < std::min(c.bottom, client.bottom); ++y)
      for (int x = std::max(c.left, client.left); x < std::min(c.right, client.right); ++x)
        if (pixel(x, y) != whole[(size_t)(y - client.top) * w + (x - client.left)]) ++wrong;
    EXPECT_EQ(wrong, 0);
  }
  DeleteObject(junk);
  page->DestroyWindow();
  kr::test::PumpPending();
  SetJwDataSource(nullptr);
  CStockManager::FreeStock();
  kr::SetProcessClock(nullptr);
}

}  // namespace
}  // namespace cutpagetest
