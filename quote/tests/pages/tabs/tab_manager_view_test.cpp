// The tab manager view in a window: the captions of equal tabs, the strips shown from two
// tabs on, the keypad cycling, closing tabs, the hand-over of all tabs to another manager
// and the page-file record.
#include <gtest/gtest.h>

#include <WidgetryMessages.h>

#include <string>
#include <vector>

#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tabs/KqTabManagerView.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewQuote.h"

namespace {

// A manager that counts the page-close messages it is sent.
class RecordingManager : public CKqTabManagerView {
 public:
  int closes = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == kClosePage) {
      ++closes;
      return 0;
    }
    return CKqTabManagerView::WindowProc(msg, wParam, lParam);
  }
};

class TabManager : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "页", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    manager = Make();
    ASSERT_NE(manager, nullptr);
  }
  void TearDown() override { host.DestroyWindow(); }
  RecordingManager* Make() {
    auto* m = new RecordingManager;
    if (!m->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1, nullptr)) return nullptr;
    return m;
  }
  static std::vector<std::string> Captions(CKqTabManagerView* m) {
    std::vector<std::string> out;
    for (int i = 0; i < m->GetTabStrip()->GetItemCount(); ++i) out.emplace_back((LPCSTR)m->GetTabStrip()->GetItem(i)->caption);
    return out;
  }
  // One manager's page record read by another; the record must be read to its end.
  static void RoundTrip(CKqTabManagerView* from, CKqTabManagerView* to) {
    CMemFile file;
    {
      CArchive out(&file, CArchive::store);
      from->SerializeEx(out);
      out << (DWORD)0x12345678;
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    to->SerializeEx(in);
    DWORD after = 0;
    in >> after;
    EXPECT_EQ(after, 0x12345678u) << "the record was not read to its end";
  }
  CView* Add(const char* caption, int activate = 1) {
    return manager->AddTabView(RUNTIME_CLASS(CViewCutPage), caption, activate, -1);
  }

  CWnd host;
  RecordingManager* manager = nullptr;
};

TEST_F(TabManager, EqualCaptionsAreNumberedAndOthersThatHoldThemAreNot) {
  ASSERT_NE(manager->GetTabStrip(), nullptr);
  Add("资讯中心");
  Add("资讯");
  Add("资讯");
  Add("资讯");
  EXPECT_EQ(Captions(manager), (std::vector<std::string>{"资讯中心", "资讯:1", "资讯:2", "资讯:3"}));
  EXPECT_EQ(manager->GetTabCount(), 4);
}

TEST_F(TabManager, ANewTabViewWaitsOffScreenHiddenAndDisabledTheStripsShowFromTwoTabs) {
  CView* first = Add("甲", 0);
  ASSERT_NE(first, nullptr);
  CRect at;
  first->GetWindowRect(&at);
  host.ScreenToClient(&at);
  EXPECT_EQ(at, CRect(-800, -600, 0, 0));
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_FALSE(first->IsWindowEnabled());
  EXPECT_EQ(manager->GetNewTabView(), first);
  EXPECT_FALSE(manager->GetTabStrip()->IsWindowVisible()) << "one tab: no strip";
  EXPECT_FALSE(manager->IsViewStyle(16));
  CView* second = Add("乙");
  EXPECT_TRUE(manager->GetTabStrip()->IsWindowVisible());
  EXPECT_TRUE(manager->IsViewStyle(16));
  EXPECT_EQ(manager->GetActiveTabView(), second);
  EXPECT_TRUE(second->IsWindowVisible());
  EXPECT_TRUE(second->IsWindowEnabled());
  EXPECT_FALSE(first->IsWindowVisible());
}

TEST_F(TabManager, TheKeypadCyclesTheTabsBothWays) {
  CView* views[] = {Add("甲"), Add("乙"), Add("丙")};
  struct Step {
    UINT key;
    int shown;
  } steps[] = {{VK_ADD, 0}, {VK_ADD, 1}, {VK_SUBTRACT, 0}, {VK_SUBTRACT, 2}, {VK_SUBTRACT, 1}};
  for (const Step& s : steps) {
    manager->SendMessage(WM_KEYDOWN, s.key, 0);
    EXPECT_EQ(manager->GetTabStrip()->GetCurSel(), s.shown) << s.key;
    EXPECT_EQ(manager->GetActiveTabView(), views[s.shown]) << s.key;
  }
}

TEST_F(TabManager, ADoubleClickClosesATabButNeverTheOnlyOne) {
  CZetCoolTab* strip = manager->GetTabStrip();
  Add("甲");
  ZetTCItem* only = strip->GetItem(0);
  EXPECT_EQ(manager->OnTabCommand(only, 0, CZetCoolTab::kNotifyDoubleClick), 0);
  EXPECT_EQ(manager->GetTabCount(), 1);
  CView* second = Add("乙");
  ASSERT_TRUE(::IsWindow(second->GetSafeHwnd()));
  EXPECT_EQ(manager->OnTabCommand(strip->GetItem(1), 1, CZetCoolTab::kNotifyDoubleClick), 1);
  EXPECT_EQ(manager->GetTabCount(), 1);
  EXPECT_EQ(Captions(manager), std::vector<std::string>{"甲"});
  EXPECT_EQ(manager->GetActiveTab(), 0);
  EXPECT_FALSE(strip->IsWindowVisible());
  EXPECT_EQ(manager->closes, 0);
}

TEST_F(TabManager, ClosingTheOnlyTabClosesThePageAndHidesTheStrip) {
  Add("甲");
  Add("乙");
  EXPECT_EQ(manager->CloseActiveTab(), 1);
  EXPECT_EQ(manager->closes, 0);
  EXPECT_EQ(manager->CloseActiveTab(), 0);
  EXPECT_EQ(manager->closes, 1);
  EXPECT_EQ(manager->GetTabCount(), 0);
  EXPECT_EQ(manager->GetTabStrip()->GetItemCount(), 0);
  EXPECT_FALSE(manager->GetTabStrip()->IsWindowVisible());
}

TEST_F(TabManager, AllTabsMoveToAnotherManagerWithTheirCaptionsAndTheShownOne) {
  CView* views[] = {Add("甲"), Add("乙"), Add("丙")};
  manager->ActivateTab(1);
  RecordingManager* other = Make();
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(manager->MoveTabsTo(other), 1);
  EXPECT_EQ(manager->GetTabCount(), 0);
  EXPECT_EQ(manager->GetTabStrip()->GetItemCount(), 0);
  EXPECT_EQ(Captions(other), (std::vector<std::string>{"甲", "乙", "丙"}));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(other->GetTabView(i), views[i]);
    EXPECT_EQ(views[i]->GetParent(), other);
  }
  EXPECT_EQ(other->GetActiveTabView(), views[1]);
  EXPECT_EQ(manager->MoveTabsTo(nullptr), 0);
  EXPECT_EQ(manager->MoveTabsTo(manager), 0);
}

TEST_F(TabManager, ThePageRecordReadsBackInStep) {
  Add("甲");
  Add("乙");
  RecordingManager* other = Make();
  ASSERT_NE(other, nullptr);
  RoundTrip(manager, other);
}

// The tabs but the shown one go with their pages' records, of a class the page table
// names: such a tab comes back with its caption; a tab of another class has no record and
// stays out. The tab shown before the strip was read stays shown.
TEST_F(TabManager, TheTabsPagesComeBackWithTheirCaptions) {
  Add("甲");
  auto* quote = dynamic_cast<CViewCutPage*>(manager->AddTabView(RUNTIME_CLASS(CViewQuote), "乙", 1, -1));
  ASSERT_NE(quote, nullptr);
  PageViewInfo info;
  info.m_nPageType = 87;
  info.m_nOptions = 0x1234;
  info.m_nMarket = 0x1101;
  std::memcpy(info.m_szCode, "600036", 6);
  static_cast<CKqView*>(quote)->SetPageViewInfo(&info);
  manager->ActivateTab(0);
  RecordingManager* other = Make();
  ASSERT_NE(other, nullptr);
  CView* shown = other->AddTabView(RUNTIME_CLASS(CViewCutPage), "已有", 1, -1);
  RoundTrip(manager, other);
  EXPECT_EQ(Captions(other), (std::vector<std::string>{"已有", "乙"}));
  // Its page is made from the record where the page has a frame and the stock is known
  // (the road test on the simulator).
  EXPECT_NE(dynamic_cast<CViewQuote*>(other->GetTabView(1)), nullptr);
  EXPECT_EQ(other->GetActiveTabView(), shown);
  EXPECT_EQ(other->GetTabStrip()->GetCurSel(), 0);

  // A damaged record whose class makes no tab cannot be read past: the file is refused.
  CMemFile bad;
  {
    CArchive out(&bad, CArchive::store);
    // No chart object, no right tab, the manager's word, a strip of one recorded tab.
    out << (BYTE)0 << (DWORD)0xFFFFFFFF << (DWORD)0 << (BYTE)1 << (BYTE)1 << (DWORD)1 << CString("乙") << (BYTE)1;
    info.Serialize(out);
    out << CString("CNoSuchView") << (DWORD)0x12345678;
  }
  bad.SeekToBegin();
  RecordingManager* third = Make();
  ASSERT_NE(third, nullptr);
  bool refused = false;
  try {
    CArchive in(&bad, CArchive::load);
    third->SerializeEx(in);
  } catch (CArchiveException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(TabManagerIndex, ExchangeIndexesByMarketType) {
  struct Case {
    int type;
    bool index;
  } cases[] = {{0x1100, true}, {0x110E, true}, {0x1200, true}, {0x1101, false}, {0x1000, false}, {0x2100, false}};
  for (const Case& c : cases) EXPECT_EQ(CKqTabManagerView::IsExchangeIndex(c.type), c.index) << std::hex << c.type;
}

}  // namespace
