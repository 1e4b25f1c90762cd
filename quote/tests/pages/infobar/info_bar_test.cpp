// The information bar of a page frame: its tabs from the fixed two and the profile's kind-3
// entries, and the tabs following the quote page's stock.
#include <gtest/gtest.h>

#include <SysbenchMessages.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "KqFilePath.h"
#include "app/KqControlApp.h"
#include "bars/factory/FrameSideBars.h"
#include "frame/ChildFrame.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "net/CommDispatch.h"
#include "pages/infobar/DialogBarBaseEx.h"
#include "pages/infobar/ZetSplitViewInfo.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewInfo.h"
#include "pages/views/ViewQuote.h"
#include "win/winuser_menu.h"

namespace {

// A quote page that counts the answers it handles.
class CountingQuote : public CViewQuote {
 public:
  // Counts before passing the answer to CViewQuote, so the page still handles it normally and the
  // count rises whatever the base class returns.
  LRESULT OnPageAnswer(WPARAM wParam, LPARAM lParam) override {
    ++answers;
    return CViewQuote::OnPageAnswer(wParam, lParam);
  }
  int answers = 0;
};

// Builds a main frame, one page frame with a quote page in it and that frame's information bar,
// all over a profile of its own. Tests begin with the bar already shown.
class InfoBar : public ::testing::Test {
 protected:
  // The order matters: the profile is written and named to the app before the bar is made, because
  // the bar's tabs come from it, and the quote page is active in the frame by then.
  void SetUp() override {
    // The process id keeps test processes running side by side off each other's file. Deleting the
    // file first drops entries a former process with the same id may have left, which would add
    // tabs.
    profile = CKqFilePath::GetPath(4) + ("infobar_profile_" + std::to_string(::getpid()) + ".ini").c_str();
    ::DeleteFileA(profile);
    // The app holds a bare pointer into this string's buffer. Members go in reverse order, the
    // string before the app, so TearDown clears the pointer first.
    app.m_pszProfileName = profile;
    // Each value is caption;kind;address. Entries a and d have kind 3 and become tabs, d with an
    // empty address; b is of kind 2 and c has no kind, so neither does. With the two fixed tabs
    // that makes four.
    for (auto [key, value] : {std::pair<const char*, const char*>{"a", "公司网页;3;http://127.0.0.1/a.htm"},
                              {"b", "行业;2;http://127.0.0.1/b.htm"},
                              {"c", "只有标题"},
                              {"d", "研报;3"}})
      ::WritePrivateProfileStringA(CDialogBarBaseEx::kProfileSection, key, value, profile);
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new CChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    frame->MDIActivate();
    quote = new CountingQuote;
    ASSERT_TRUE(quote->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), frame, AFX_IDW_PANE_FIRST,
                              nullptr));
    quote->OnInitialUpdate();
    frame->AddPageView(quote);
    frame->SetActiveView(quote, FALSE);
    bar = dynamic_cast<CDialogBarBaseEx*>(CreateFrameSideBars(&frame->GetBarMap(), frame, nullptr, kBarInformation));
    ASSERT_NE(bar, nullptr);
    bar->ShowBar(5);
    kr::test::PumpPending();
  }
  // Destroying the main frame takes its child windows along, and MFC frames and views delete
  // themselves in PostNcDestroy, so nothing is deleted here. The closing flag is global, so it is
  // put back at once for the next test.
  void TearDown() override {
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
    app.m_pszProfileName = nullptr;
    ::DeleteFileA(profile);
  }

  CKqControlApp app;
  CString profile;
  CMDIFrameWnd* main = nullptr;
  CChildFrame* frame = nullptr;
  CountingQuote* quote = nullptr;
  CDialogBarBaseEx* bar = nullptr;
};

TEST_F(InfoBar, ItsTabsAreTheTwoFixedOnesAndTheProfilesWebEntries) {
  EXPECT_EQ(bar->GetDlgCtrlID(), (int)CDialogBarBaseEx::kBarId);
  EXPECT_EQ(MapWordLookup(&frame->GetBarMap(), kBarInformation), bar);
  CZetSplitViewInfo* info = bar->GetSplitInfo();
  ASSERT_NE(info, nullptr);
  struct Tab {
    const char* caption;
    int option;
    const char* home;
  } expected[] = {{"信息地雷", 101, ""}, {"分类资料", 96, ""}, {"公司网页", 28490, "http://127.0.0.1/a.htm"},
                  {"研报", 28490, ""}};
  ASSERT_EQ(info->GetTabCount(), 4);
  for (int i = 0; i < 4; ++i) {
    auto* tab = dynamic_cast<CViewInfo*>(info->GetTabView(i));
    ASSERT_NE(tab, nullptr) << i;
    EXPECT_EQ(static_cast<CKqView*>(tab)->GetPageInfo()->m_nPageType, 80) << i;
    EXPECT_STREQ((LPCSTR)tab->GetHomeUrl(), expected[i].home) << i;
  }
  EXPECT_EQ(info->GetActiveTab(), 0) << "信息地雷 is shown";
  ASSERT_NE(info->GetTabStrip(), nullptr);
  EXPECT_TRUE(info->GetTabStrip()->HasFixedItem(CZetCoolTab::kItemTabList));
  EXPECT_TRUE(info->GetTabStrip()->HasFixedItem(CZetCoolTab::kItemOperate));
  // The bar's view fills it.
  CRect barRect, viewRect;
  bar->GetClientRect(&barRect);
  info->GetWindowRect(&viewRect);
  bar->ScreenToClient(&viewRect);
  EXPECT_GE(viewRect.Width(), barRect.Width() - 2);
}

// A press on "^" lists the tabs, one line each, the shown one checked; the line chosen shows
// its tab. Dismissed, the shown tab stays.
TEST_F(InfoBar, TheTabListItemShowsTheTabsAndTheOneChosen) {
  CZetSplitViewInfo* info = bar->GetSplitInfo();
  CZetCoolTab* strip = info->GetTabStrip();
  ASSERT_NE(strip, nullptr);
  // The frame lays its bars out, the strip across the bar's view.
  frame->RecalcLayout();
  kr::test::PumpPending();
  ::RedrawWindow(strip->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  ZetTCItem* list = nullptr;
  // The item is looked up by id and its rectangle read only after layout and painting, since an
  // undrawn item has an empty rectangle and no point to press.
  for (INT_PTR i = 0; i < strip->LeftItems().GetSize(); ++i)
    if (strip->LeftItems()[i]->id == CZetCoolTab::kItemTabList) list = strip->LeftItems()[i];
  ASSERT_NE(list, nullptr);
  ASSERT_FALSE(CRect(list->rect).IsRectEmpty()) << "\"^\" is drawn";
  const CPoint at = CRect(list->rect).CenterPoint();
  struct Shown {
    std::vector<UINT> ids;
    std::vector<bool> checked;
  } shown;
  kr::menu::SetPopupShownHook([&](const kr::menu::PopupImage& img) {
    // Starts afresh for each popup, so the second menu's lines are not added to the first's. Check
    // marks are read from the live menu while it is still open.
    shown = Shown{};
    for (const auto& item : img.items) {
      shown.ids.push_back(item.id);
      shown.checked.push_back((::GetMenuState(img.menu, item.id, MF_BYCOMMAND) & MF_CHECKED) != 0);
    }
  });
  kr::UiScript script;
  // Both answers are queued before the presses: the first popup gets command 3, the second is
  // dismissed. Commands count from 1 and tabs from 0, so command 3 shows tab 2.
  script.PopupMenu(3).DismissMenu();
  strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  kr::test::PumpPending();
  EXPECT_EQ(shown.ids, (std::vector<UINT>{1, 2, 3, 4}));
  EXPECT_EQ(shown.checked, (std::vector<bool>{true, false, false, false})) << "信息地雷 was shown";
  EXPECT_EQ(info->GetActiveTab(), 2);
  EXPECT_EQ(info->GetActiveTabView(), info->GetTabView(2));
  EXPECT_EQ(strip->GetCurSel(), 2);
  strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  strip->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  kr::test::PumpPending();
  kr::menu::SetPopupShownHook(nullptr);
  // An empty queue proves that both presses opened a menu.
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(shown.checked, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(info->GetActiveTab(), 2);
}

// A stock the quote page takes reaches every tab of a shown bar; a hidden bar is left alone.
TEST_F(InfoBar, TheTabsFollowTheQuotePagesStockWhileTheBarShows) {
  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1101;
  std::memcpy(stock.m_stockCode.m_code, "600036", 6);
  quote->SynchronizationStock(&stock);
  CZetSplitViewInfo* info = bar->GetSplitInfo();
  for (int i = 0; i < info->GetTabCount(); ++i) {
    const PageViewInfo* page = static_cast<CKqView*>(dynamic_cast<CViewInfo*>(info->GetTabView(i)))->GetPageInfo();
    EXPECT_EQ(std::string(page->m_szCode, 6), "600036") << i;
  }
  // Once the bar is hidden, its first tab must still hold 600036 although the quote page has moved
  // on to 600000.
  bar->ShowBar(0);
  StockUserInfo other = stock;
  std::memcpy(other.m_stockCode.m_code, "600000", 6);
  quote->SynchronizationStock(&other);
  const PageViewInfo* first = static_cast<CKqView*>(dynamic_cast<CViewInfo*>(info->GetTabView(0)))->GetPageInfo();
  EXPECT_EQ(std::string(first->m_szCode, 6), "600036");
}

// The notify message the bar gets goes on to its view's tabs; the frame's pages, which had
// it from the frame, do not get it a second time through the bar.
TEST_F(InfoBar, AnAnswerThroughTheBarReachesNoPageOfTheFrameAgain) {
  const BYTE data[8] = {};
  CNI_ReceiveData record{};
  record.m_nSize = sizeof record;
  record.m_lKind = 4;
  record.m_pData = data;
  EXPECT_EQ(bar->SendMessage(g_nNotifyMessage, (WPARAM)bar, (LPARAM)&record), 0);
  EXPECT_EQ(quote->answers, 0);
  // Sent straight to the page, the same record raises the count to 1, which shows that the zero
  // above is not a counter that never runs.
  quote->SendMessage(g_nNotifyMessage, 0, (LPARAM)&record);
  EXPECT_EQ(quote->answers, 1) << "the frame's own delivery";
}

}  // namespace
