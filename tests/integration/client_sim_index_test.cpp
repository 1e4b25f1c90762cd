// The index pages live: the real client frame logged in to the local quote simulator, a
// cut page showing the Shanghai lead page (type 18) and the Shanghai/Shenzhen page (34).
// The lead page's 0x0702 request carries the page's key, its answer brings the minutes with
// the lead line and the force, a push moves the last minute; the exchange page gets one
// 0x0703 answer per index, the Shenzhen one under "2A01". Pictures kept for a look.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <afxwin.h>

#include "AnalisysObjData.h"
#include "CutMajorIndexADLBBI.h"
#include "CutMajorIndexTrend.h"
#include "CutMulIndex.h"
#include "CutSHSZIndex.h"
#include "DrawTMajorIndex.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "client_sim_fixture.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class IndexWatcher : public clientsim::NotifyWindow {
 public:
  std::vector<DataHead> trends, pushes;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= sizeof(DataHead)) {
      DataHead head;
      std::memcpy(&head, rec.m_pData, sizeof head);
      if (head.m_type >= 0x0702 && head.m_type <= 0x0706) trends.push_back(head);
      if (head.m_type == 0x0A01) pushes.push_back(head);
    }
  }
};

class IndexOnSimulator : public clientsim::ClientFixture<IndexWatcher> {
 protected:
  IndexOnSimulator() : ClientFixture("IndexOnSimulator", clientsim::kShownPage) {}
  // Logs in after a quarter of an hour of trading and opens a page of the type on the index.
  void Open(int pageType, const char* code, short market) {
    sim.server().PostTicks(15 * 60);
    LogIn();
    // The tables may be left from an earlier test in this process: the login is this one's.
    ASSERT_TRUE(PumpUntil([&] { return sim.Count("accepted") > 0; }));
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
    GetZetPublicData()->Init();
    CKqBaseDC::Init();
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    PageViewInfo info = *page->CKqView::GetPageInfo();
    info.m_nPageType = pageType;
    info.m_nMarket = market;
    std::memcpy(info.m_szCode, code, std::strlen(code));
    page->CreatePage(&info, 1, 1, nullptr, 0);
    page->SetSize(CRect(), -1);
  }
  // Asks again while the answer is not there: the first request may leave before the
  // client has taken its login answer.
  bool AskUntil(const std::function<bool()>& answered) {
    for (int i = 0; i < 20; ++i) {
      page->RequestData();
      if (PumpUntil(answered, 1000)) return true;
    }
    return false;
  }

  CViewCutPage* page = nullptr;
};

TEST_F(IndexOnSimulator, TheLeadPageDrawsTheLeadAndForceAndAPushMovesItsLastMinute) {
  ASSERT_NO_FATAL_FAILURE(Open(18, "1A0001", 0x1100));
  auto* lead = dynamic_cast<CCutMajorIndexTrend*>(page->GetDispObj());
  ASSERT_NE(lead, nullptr);
  ASSERT_TRUE(lead->IsLeadPage());
  ASSERT_TRUE(AskUntil([&] { return lead->GetValidCount() > 0; })) << "answers seen: " << watcher.trends.size();
  ASSERT_FALSE(watcher.trends.empty());
  EXPECT_EQ(watcher.trends.front().m_type, 0x0702);
  EXPECT_EQ(watcher.trends.front().m_key, lead->GetAskKey()) << "the request went out with the page's key";
  EXPECT_EQ(lead->GetValidCount(), 15);
  ASSERT_NE(lead->GetLeads(), nullptr);
  // The lead is the plain mean of the stocks, the index their weighted mean: the two lines
  // part somewhere in a quarter of an hour, and some minute has a force.
  bool parted = false, force = false;
  for (int m = 0; m < lead->GetValidCount(); ++m) {
    parted |= std::abs(lead->GetLeads()[m] - lead->GetPrices()[m].m_lNewPrice) > 0;
    force |= lead->GetForces()[m] != 0;
  }
  EXPECT_TRUE(parted);
  EXPECT_TRUE(force);
  Capture("index_lead_live.png");

  // Two more minutes of trading: pushes add them.
  const int before = lead->GetValidCount();
  for (int i = 0; i < 30 && lead->GetValidCount() < before + 2; ++i) {
    sim.server().PostTicks(10);
    PumpUntil([&] { return lead->GetValidCount() >= before + 2; }, 200);
  }
  EXPECT_GE(lead->GetValidCount(), before + 2) << "pushes seen: " << watcher.pushes.size();
  Capture("index_lead_live_push.png");
}

TEST_F(IndexOnSimulator, TheExchangePageShowsBothIndices) {
  ASSERT_NO_FATAL_FAILURE(Open(34, "1A0001", 0x1100));
  auto* both = dynamic_cast<CCutSHSZIndex*>(page->GetDispObj());
  ASSERT_NE(both, nullptr);
  ASSERT_EQ(both->IsLoaded(), 1) << "the client's tables hold both exchange indices";
  EXPECT_EQ(both->GetIndexStock(1).GetCode(), CString("2A01"));
  ASSERT_TRUE(AskUntil([&] { return both->GetLine(0).m_nCount > 0 && both->GetLine(1).m_nCount > 0; }))
      << "answers seen: " << watcher.trends.size();
  EXPECT_EQ(both->GetLine(0).m_nCapacity, 241) << "the day's 240 minutes and one";
  EXPECT_EQ(both->GetLine(1).m_nCount, 15);
  Capture("index_shsz_live.png");
}

// The three breadth pages over one login: each asks its own type and fills its pane's
// series from the simulator's minutes.
TEST_F(IndexOnSimulator, TheBreadthPagesFillTheirPanes) {
  ASSERT_NO_FATAL_FAILURE(Open(21, "1A0001", 0x1100));
  const struct {
    int pageType;
    uint16_t type;
  } pages[] = {{21, 0x0704}, {22, 0x0705}, {23, 0x0706}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.pageType);
    if (p.pageType != 21) {
      PageViewInfo info = *page->CKqView::GetPageInfo();
      info.m_nPageType = p.pageType;
      page->CreatePage(&info, 1, 1, nullptr, 0);
      page->SetSize(CRect(), -1);
    }
    auto* breadth = dynamic_cast<CCutMajorIndexADLBBI*>(page->GetDispObj());
    ASSERT_NE(breadth, nullptr);
    EXPECT_EQ(breadth->GetRequestType(), p.type);
    ASSERT_TRUE(AskUntil([&] { return breadth->GetValidCount() > 0; }));
    const int n = breadth->GetValidCount();
    bool filled = false;
    for (int m = 0; m < n; ++m) {
      if (p.type == 0x0704) filled |= breadth->GetADL()[m] != 0;
      if (p.type == 0x0705) filled |= breadth->GetLongShort()[m] != 0;
      if (p.type == 0x0706) filled |= breadth->GetBuy()[m] > 0 && breadth->GetSell()[m] > 0;
    }
    EXPECT_TRUE(filled);
  }
  Capture("index_buysell_live.png");
}

}  // namespace
