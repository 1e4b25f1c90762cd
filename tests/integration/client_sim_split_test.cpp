// A split page on the simulator: the empty page "拆分页面" split in two units, the left one
// given 日线图 from its context menu's 插入内容 and the right one 走势图, saved through 另存为
// as a page file and opened again with its units, their contents and the dragged split. A
// unit given a second content with Ctrl held shows both as tabs, and has both again when
// its page file is opened.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <string>
#include <vector>

#include "CutTechAnalysis.h"
#include "KqFilePath.h"
#include "TechAnalysisObj.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewQuote.h"

namespace {

using kr::test::PumpUntil;

class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class SplitOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  SplitOnSimulator() : ClientFixture("SplitOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    kr::test::PumpPending();
    // The trader comes from a stock's chart.
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    CViewCutPage* chart = NewPageView();
    ASSERT_NE(chart, nullptr);
    chart->ShowKLinePage(stock);
    kr::test::PumpPending();
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    FreeSplitViewGlobals();
    g_ResManager.ReleaseResHandle();
  }
  bool InFront(CFrameWnd* f) {
    main->MDIActivate(f);
    return PumpUntil([&] { return main->MDIGetActive() == f; });
  }
  static CKqSplitViewBase* PageUnit(CFrameWnd* f) {
    auto* page = dynamic_cast<CKqChildFrame*>(f);
    return page ? dynamic_cast<CKqSplitViewBase*>(page->GetTopPageView()) : nullptr;
  }
  static std::vector<std::string> Captions(CKqTabManagerView* unit) {
    std::vector<std::string> out;
    for (int i = 0; i < unit->GetTabStrip()->GetItemCount(); ++i)
      out.emplace_back((LPCSTR)unit->GetTabStrip()->GetItem(i)->caption);
    return out;
  }
  static bool HeldDown() { return true; }
  // 拆分页面, opened from the stock's chart (its page frame below it) and split side by side
  // (29995): the page's top unit, null when any step failed.
  CKqSplitViewBase* SplitPage(CKqChildFrame*& split) {
    split = dynamic_cast<CKqChildFrame*>(OpenPageFrame(CKqChildFrame::kSplitPageId, 1, nullptr, nullptr, 0));
    if (!split || !InFront(frame)) return nullptr;
    kr::test::PumpPending();
    CKqSplitViewBase* top = InFront(split) ? PageUnit(split) : nullptr;
    if (!top) return nullptr;
    split->SetActiveView(top, FALSE);
    split->SendMessage(WM_COMMAND, 29995, 0);
    return top->HasSplitter() ? top : nullptr;
  }
  // 另存为 name in the page folder from a page of the split, then the file opened again: the
  // reopened page's top unit, null when the file was not written or read.
  CKqSplitViewBase* SaveAsAndReopen(CViewCutPage* from, const char* name) {
    const CString folder = CKqFilePath::GetPath(5);
    const CString path = folder + name + ".qte";
    ::DeleteFileA(path);
    {
      kr::UiScript script;
      script.FilePath(kr::test::Native(folder + name));
      from->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
      kr::test::PumpPending();
    }
    if (::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return nullptr;
    CDocument* reopened = app.OpenDocumentFile(path);
    if (!reopened) return nullptr;
    kr::test::PumpPending();
    POSITION pos = reopened->GetFirstViewPosition();
    return dynamic_cast<CKqSplitViewBase*>(pos ? reopened->GetNextView(pos) : nullptr);
  }
  // The page's K-line has its bars from the simulator.
  bool BarsCame(CViewCutPage* page) {
    auto* kline = page ? dynamic_cast<CCutTechAnalysis*>(page->GetDispObj()) : nullptr;
    return kline && PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; });
  }
  const StockUserInfo* stock = nullptr;
};

TEST_F(SplitOnSimulator, ASplitPageThroughSaveAsAndBack) {
  CKqChildFrame* split = nullptr;
  CKqSplitViewBase* top = SplitPage(split);
  ASSERT_NE(top, nullptr) << "拆分页面 opens, 29995 splits the empty page side by side";
  ASSERT_NE(g_insertContentMenu, nullptr) << "the frame built the module table";
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  ASSERT_TRUE(left && right);
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(main, "split_page_two_empty_units.png");

  // The left unit's menu: 插入内容 → 日线图.
  {
    kr::UiScript script;
    script.PopupMenuPath({"插入内容", "日线图"});
    CRect rc;
    left->GetClientRect(&rc);
    left->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u);
  }
  ASSERT_NE(left->GetActiveTabPage(), nullptr) << "日线图 fills the left unit";
  EXPECT_EQ(left->GetActiveTabPage()->GetPageInfo()->m_nPageType, 105);
  // The right one through the frame's command, as the menu sends it.
  split->SetActiveView(right, FALSE);
  split->SendMessage(WM_COMMAND, 40533, 0);
  ASSERT_NE(right->GetActiveTabPage(), nullptr);
  // Both charts take the stock the page frame the trader came from shows.
  const PageViewInfo* day = left->GetActiveTabPage()->GetPageInfo();
  const PageViewInfo* trend = right->GetActiveTabPage()->GetPageInfo();
  EXPECT_STREQ(day->m_szCode, trend->m_szCode);
  EXPECT_STREQ(day->m_szCode, CString(stock->m_stockCode.m_code, 6));
  EXPECT_EQ(trend->m_nPageType, 96);
  ST_SplitterWnd* splitter = top->GetSplitter();
  CRect whole;
  splitter->GetClientRect(&whole);
  splitter->SetColumnInfo(0, whole.Width() / 3, 0);
  splitter->RecalcLayout();
  splitter->UpdateRatio(CRect());
  const float ratio = splitter->GetRatio();
  // The page's one request brings the bars of the left unit's chart.
  ASSERT_TRUE(BarsCame(left->GetActiveTabPage())) << sim.Dump();
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(main, "split_page_kline_and_trend.png");

  // 另存为 "abc": the page file gets its extension.
  CKqSplitViewBase* back = SaveAsAndReopen(left->GetActiveTabPage(), "abc");
  ASSERT_NE(back, nullptr) << "abc saved as abc.qte and opened again";
  ASSERT_TRUE(back->HasSplitter()) << "the page comes back split";
  EXPECT_TRUE(back->IsCutVer());
  auto* backLeft = dynamic_cast<CKqSplitViewBase*>(back->GetFirstPane());
  auto* backRight = dynamic_cast<CKqSplitViewBase*>(back->GetSecondPane());
  ASSERT_TRUE(backLeft && backRight);
  ASSERT_NE(backLeft->GetActiveTabPage(), nullptr);
  ASSERT_NE(backRight->GetActiveTabPage(), nullptr);
  EXPECT_TRUE(backLeft->GetActiveTabPage()->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_EQ(backLeft->GetActiveTabPage()->GetPageInfo()->m_nPageType, 105);
  EXPECT_EQ(backRight->GetActiveTabPage()->GetPageInfo()->m_nPageType, 96);
  EXPECT_FLOAT_EQ(back->GetSplitter()->GetRatio(), ratio);
  EXPECT_EQ(backLeft->GetViewId(), 2);
  EXPECT_EQ(backRight->GetViewId(), 3);
  ASSERT_TRUE(InFront(back->GetParentFrame()));
  EXPECT_TRUE(BarsCame(backLeft->GetActiveTabPage())) << sim.Dump();
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(main, "split_page_reopened.png");
}

TEST_F(SplitOnSimulator, AUnitsTabsComeBackWithTheirPagesFromThePageFile) {
  CKqChildFrame* split = nullptr;
  CKqSplitViewBase* top = SplitPage(split);
  ASSERT_NE(top, nullptr);
  auto* left = dynamic_cast<CKqSplitViewBase*>(top->GetFirstPane());
  auto* right = dynamic_cast<CKqSplitViewBase*>(top->GetSecondPane());
  ASSERT_TRUE(left && right);
  // The left unit: 走势图, then 日线图 with Ctrl held, which adds a tab instead of taking the
  // unit's place. The right one: 日线图.
  split->SetActiveView(left, FALSE);
  split->SendMessage(WM_COMMAND, 40533, 0);
  CKqSplitViewBase::IsControlHeld = &HeldDown;
  split->SendMessage(WM_COMMAND, 40536, 0);
  CKqSplitViewBase::IsControlHeld = nullptr;
  split->SetActiveView(right, FALSE);
  split->SendMessage(WM_COMMAND, 40536, 0);
  ASSERT_EQ(left->GetTabCount(), 2);
  EXPECT_EQ(Captions(left), (std::vector<std::string>{"走势图", "日线图"}));
  ASSERT_NE(left->GetActiveTabPage(), nullptr);
  EXPECT_EQ(left->GetActiveTabPage()->GetPageInfo()->m_nPageType, 105) << "the tab added last is shown";
  ASSERT_TRUE(BarsCame(left->GetActiveTabPage())) << sim.Dump();
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(main, "split_page_unit_with_two_tabs.png");

  CKqSplitViewBase* back = SaveAsAndReopen(left->GetActiveTabPage(), "tabs");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->HasSplitter());
  auto* backLeft = dynamic_cast<CKqSplitViewBase*>(back->GetFirstPane());
  auto* backRight = dynamic_cast<CKqSplitViewBase*>(back->GetSecondPane());
  ASSERT_TRUE(backLeft && backRight);
  // The shown tab is read with the unit, the other from the strip's record after it.
  ASSERT_EQ(backLeft->GetTabCount(), 2);
  EXPECT_EQ(Captions(backLeft), (std::vector<std::string>{"日线图", "走势图"}));
  EXPECT_EQ(backRight->GetTabCount(), 1);
  ASSERT_NE(backLeft->GetActiveTabPage(), nullptr);
  EXPECT_EQ(backLeft->GetActiveTabPage()->GetPageInfo()->m_nPageType, 105) << "the tab shown when saved";
  EXPECT_EQ(backLeft->GetTabStrip()->GetCurSel(), 0);
  auto* other = dynamic_cast<CViewCutPage*>(backLeft->GetTabView(1));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsKindOf(RUNTIME_CLASS(CViewQuote)));
  EXPECT_EQ(other->GetPageInfo()->m_nPageType, 96);
  EXPECT_STREQ(other->GetPageInfo()->m_szCode, CString(stock->m_stockCode.m_code, 6));
  EXPECT_FALSE(other->IsWindowVisible());
  ASSERT_TRUE(InFront(back->GetParentFrame()));
  EXPECT_TRUE(BarsCame(backLeft->GetActiveTabPage())) << sim.Dump();
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(main, "split_page_unit_tabs_reopened.png");
  // The other tab, chosen, shows its trend.
  backLeft->ActivateTab(1);
  EXPECT_EQ(backLeft->GetActiveTabPage(), other);
  EXPECT_TRUE(other->IsWindowVisible());
}

}  // namespace
