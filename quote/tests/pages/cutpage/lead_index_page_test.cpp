// F3 on a chart page opens the Shanghai lead page: the chart library's index trend page,
// made a lead page by the page type the key set, drawing into the page.
#include <cstring>

#include "../../../../common/tests/market_fixture.h"
#include "CutMajorIndexTrend.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "cutpage_fixture.h"

namespace cutpagetest {
namespace {

// A cut page with the client's own key functions.
class PlainPage : public CViewCutPage {};

class LeadIndexPage : public CutPageTest {};

TEST_F(LeadIndexPage, F3OpensTheShanghaiLeadPage) {
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}},
                                     {{0x1100, "1A0001", "上证指数", 3000000}, {0x1101, "600000", "浦发银行", 10000}}),
            nullptr);
  GetZetPublicData()->Init();
  CKqBaseDC::Init();
  CRect client;
  frame->GetClientRect(&client);
  auto* page = new PlainPage;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, nullptr));
  page->OnInitialUpdate();
  frame->AddPageView(page);
  Activate(page);
  // A stock's K-line page is showing.
  PageViewInfo* info = page->CKqView::GetPageInfo();
  info->m_nPageType = 105;
  info->m_nMarket = 0x1101;
  std::memcpy(info->m_szCode, "600000", 6);
  EXPECT_EQ(page->PassKeyToPage(VK_F3, 1, 0), 1);
  EXPECT_EQ(page->CKqView::GetPageInfo()->m_nPageType, 18);
  auto* lead = dynamic_cast<CCutMajorIndexTrend*>(page->GetDispObj());
  ASSERT_NE(lead, nullptr);
  EXPECT_TRUE(lead->IsLeadPage());
  ASSERT_NE(lead->GetStock(), nullptr);
  EXPECT_EQ(lead->GetStock()->GetCode(), CString("1A0001"));
  EXPECT_EQ(lead->GetPointCount(), 241);
  CKqBourseInfo::DelBourseInfo(0x1100);
}

}  // namespace
}  // namespace cutpagetest
