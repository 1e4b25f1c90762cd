// The information page on the simulator as a trader reaches it: F10 on a stock's K-line
// page, once the page table holds no company-information page of the window style's name
// (the program ships one, the F10 window), opens the information page, which asks the F10 index (0x0502 by the F10 path of
// infopath.ini), lists the stock's categories as its tabs and shows the first category's
// text (0x0503); a click on another tab asks for that one's text.
#include <gtest/gtest.h>

#include <algorithm>

#include <afxsock.h>
#include <afxwin.h>

#include <string>
#include <vector>

#include <WidgetryMessages.h>

#include "InfoRequests.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/ModuleState.h"
#include "app/Quoteboard_res.h"
#include "app/bindings/ApiCompile.h"
#include "app/page_templates.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "info/text/InfoTextCtrl.h"
#include "kr/test/pump.h"
#include "net/InitialLoad.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/tabs/ZetCoolTab.h"
#include "pages/views/ViewInfo.h"
#include "server/InfoAnswers.h"
#include "tables/quote/KqGridTable.h"

namespace {

using kr::test::PumpUntil;

class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

// The client's own application object and page templates: pages open by their type.
class InfoPageOnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  InfoPageOnSimulator() : ClientFixture("InfoPageOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    sim.server().PostTicks(30 * 60);
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
    kr::test::PumpPending();
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  CKqChildFrame* Front() { return dynamic_cast<CKqChildFrame*>(main->MDIGetActive()); }
  CViewInfo* ShownInfoPage() {
    CKqChildFrame* f = Front();
    return f ? dynamic_cast<CViewInfo*>(FindOwnerBaseView(f)) : nullptr;
  }
  static std::vector<std::string> Tabs(CViewInfo* info) {
    std::vector<std::string> out;
    CZetCoolTab* tab = info->GetInfoTab();
    for (int i = 0; tab && i < tab->GetItemCount(); ++i) out.emplace_back((LPCSTR)tab->GetItem(i)->caption);
    return out;
  }
  static std::string Shown(CViewInfo* info) {
    CString s;
    if (info->GetInfoText()) info->GetInfoText()->GetWindowText(s);
    return (LPCSTR)s;
  }

  const StockUserInfo* stock = nullptr;
};

TEST_F(InfoPageOnSimulator, F10OnAKLineOpensTheCategoriesAsTabsAndTheFirstText) {
  // The stock's K-line page, as the trader has it in front.
  auto* page = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0));
  ASSERT_NE(page, nullptr);
  CViewCutPage* chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  chart->OpenTechPage(nullptr);
  kr::test::PumpPending();
  chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->CKqView::GetPageInfo()->m_nPageType, 0x69) << "not a K-line page";

  // The trader removed the shipped "资料" page: the key falls back to the information page.
  ::WritePrivateProfileStringA("资料", nullptr, nullptr, GetPageInfoSetting()->GetProfileName());
  chart->SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
  ASSERT_TRUE(PumpUntil([&] { return ShownInfoPage() != nullptr; })) << "no information page in front";
  CViewInfo* info = ShownInfoPage();

  const qsim::Market mirror(qsim::testing::TestSettings(), qsim::testing::kTestDay);
  const qsim::Instrument* own = nullptr;
  for (const auto& i : mirror.Instruments())
    if (i.code == (LPCSTR)stock->GetCode()) own = &i;
  ASSERT_NE(own, nullptr);
  const std::vector<std::string>& categories = qsim::F10Categories();
  ASSERT_GE(categories.size(), 2u);
  EXPECT_TRUE(PumpUntil([&] { return Tabs(info) == categories; })) << "tabs: " << Tabs(info).size();
  const std::string first = qsim::F10Text(*own, categories[0]);
  EXPECT_TRUE(PumpUntil([&] { return Shown(info) == first; })) << Shown(info) << "\n" << sim.Dump();
  EXPECT_EQ(info->GetCurTabItem() != nullptr, true);
  EXPECT_EQ(std::string((LPCSTR)info->GetTitle()), std::string((LPCSTR)stock->GetName()));
  kr::test::PumpPending();
  Capture("info_page_f10.png");

  // Another tab asks for its own text.
  CZetCoolTab* tab = info->GetInfoTab();
  tab->SetCurSel(1, TRUE);
  CoolTabNotify note{CZetCoolTab::kNotifySelect, tab};
  info->SendMessage(BCGM_CHANGE_ACTIVE_TAB, 1, (LPARAM)&note);
  const std::string second = qsim::F10Text(*own, categories[1]);
  EXPECT_TRUE(PumpUntil([&] { return Shown(info) == second; })) << Shown(info) << "\n" << sim.Dump();
  kr::test::PumpPending();
  Capture("info_page_second_tab.png");

  // The latest notices come with two attachments, whose names follow the text: the page
  // shows the text without them.
  const int notices = (int)(std::find(categories.begin(), categories.end(), "最新公告") - categories.begin());
  ASSERT_LT(notices, (int)categories.size());
  tab->SetCurSel(notices, TRUE);
  CoolTabNotify noticeNote{CZetCoolTab::kNotifySelect, tab};
  info->SendMessage(BCGM_CHANGE_ACTIVE_TAB, notices, (LPARAM)&noticeNote);
  EXPECT_TRUE(PumpUntil([&] { return Shown(info).find("最新公告</h3>") != std::string::npos; }))
      << Shown(info) << "\n" << sim.Dump();
  EXPECT_NE(Shown(info).find("</html>"), std::string::npos) << "the page whole";
  EXPECT_EQ(Shown(info).find("公告全文.txt"), std::string::npos) << Shown(info);
}

}  // namespace
