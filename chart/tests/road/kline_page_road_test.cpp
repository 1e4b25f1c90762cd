// The K-line page over the whole road: the page in a headless view of the host frame, the
// system services' communication manager, the real communication library and a scripted
// quote server cutting composite packets into their members; the manual clock; the bar
// files of the local data folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <kr/paths.h>
#include <kr/uiscript.h>

#include "../chart_test_support.h"
#include "../figures/walking_days.h"
#include "CommDataManager.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqAnswer.h"
#include "QuotePeer.h"
#include "SysbenchMessages.h"
#include "TestFrame.h"
#include "TestView.h"
#include "quote_peer_support.h"
#include "datavault/KqDisk.h"
#include "kr/clock.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"

using charttest::Stock;
using commmgrtest::MembersOf;
using kr::commtest::QuotePeer;
using kr::test::GetLe16;
using kr::test::PumpUntil;

namespace {

// The answer, the bar file and the overlay checks all scale with this count; the overlay part
// needs more than 51 bars, because it drops ten and then looks at index 40.
constexpr int kBars = 90;

// Resolves the data folder's path for a code to a native one, so that std::filesystem can delete
// and measure the file the page uses.
std::string BarFile(const CodeInfo& code) {
  std::string native;
  kr::ResolvePath(CKqDisk::GetDayOfPath(&code, 16, 0, nullptr), &native);
  return native;
}

class KLineRoad : public ::testing::Test {
 protected:
  // The manual clock goes in before anything connects or opens, so the timing below is driven by
  // Advance alone.
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    ASSERT_NO_FATAL_FAILURE(commmgrtest::ConnectToQuotePeer(quotes_, frame_.GethWnd(), mgr_));

    days_ = charttest::WalkingDays(kBars, {99, 12000, 0, 250, 240, 40000, 90000});
    CTime day(2025, 3, 3, 0, 0, 0);
    // CTime counts Sunday as 1 and Saturday as 7, so weekends are skipped: 20250307, a Friday, is
    // followed by 20250310. The dates rise strictly, which the overlay's matching by date relies
    // on.
    for (StockDay& d : days_) {
      while (day.GetDayOfWeek() == 1 || day.GetDayOfWeek() == 7) day += CTimeSpan(1, 0, 0, 0);
      d.m_lDate = day.GetYear() * 10000 + day.GetMonth() * 100 + day.GetDay();
      day += CTimeSpan(1, 0, 0, 0);
    }
    charttest::SettingsOverDays(days_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    view_.SetMainWnd(&frame_);
    frame_.SetView(&view_);
    frame_.AddView(&view_);
    // A bar file left by an earlier run could stand in for the server's answer; removing a file
    // that does not exist is no error.
    for (const StockUserInfo* s : {&a_, &b_}) std::filesystem::remove(BarFile(s->m_stockCode));
  }
  void TearDown() override {
    // The view lets go of the pages before they are deleted, since it holds plain pointers to
    // them.
    view_.RemoveAllObj();
    for (CCutTechAnalysis* p : pages_) delete p;
    for (const StockUserInfo* s : {&a_, &b_}) std::filesystem::remove(BarFile(s->m_stockCode));
    SetJwDataSource(nullptr);
    view_.SetMainWnd(nullptr);
    mgr_->SetAllThreadExit();
    // The clock is a member of the fixture, so the process must stop using it before the fixture
    // is destroyed.
    kr::SetProcessClock(nullptr);
  }
  // Moving the clock runs nothing by itself; pumping afterwards lets the messages that have become
  // due be handled.
  void Advance(int ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }
  // The page is not added to the view here; a test that needs answers routed to it does that
  // itself. The fixture deletes it.
  CCutTechAnalysis* Open(StockUserInfo* stock) {
    auto* page = new CCutTechAnalysis(CRect(0, 0, 800, 600), &view_, stock, 3, 6, (char)0, (char)0);
    page->ReSize(CRect(0, 0, 800, 600), &view_, 0);
    pages_.push_back(page);
    return page;
  }
  // The bar answer to a request member: its own head, the count, 0, the bars.
  std::string BarAnswer(const std::string& member) const {
    // The copied head carries the request's index at byte 2 and its key at bytes 4 to 7, which tie
    // the answer to the page that asked.
    std::string a = member.substr(0, 16);
    a += kr::test::Le32(kBars) + kr::test::Le32(0);
    a.append(reinterpret_cast<const char*>(days_.data()), sizeof(StockDay) * kBars);
    return a;
  }

  kr::ManualClock clock_;
  QuotePeer quotes_;
  CTestFrame frame_;
  CTestView view_;
  CCommDataManager* mgr_ = nullptr;
  StockUserInfo a_ = Stock(0x1101, "600000"), b_ = Stock(0x1101, "600036");
  std::vector<StockDay> days_;
  std::vector<CCutTechAnalysis*> pages_;
};

}  // namespace

TEST_F(KLineRoad, AStockOpensItsAnswerReachesFiguresAndFileAndAnOverlayReadsIt) {
  CCutTechAnalysis* page = Open(&a_);
  view_.AddObject(page);
  page->RequestData();
  // The baseline is taken after RequestData, so packets sent at once are not counted as the
  // delayed one.
  const size_t clearing = frame_.m_sent.size();
  Advance(149);
  EXPECT_EQ(frame_.m_sent.size(), clearing) << "nothing but the clearing packets before 150 ms";
  Advance(1);
  ASSERT_EQ(frame_.m_sent.size(), clearing + 1) << "one packet at 150 ms";
  EXPECT_EQ(GetLe16(frame_.m_sent.back().packet, 0), 0x8FFE);
  ASSERT_TRUE(PumpUntil([&] { return !MembersOf(quotes_, 0x0414).empty(); }));
  const std::vector<std::string> asks = MembersOf(quotes_, 0x0414);
  ASSERT_EQ(asks.size(), 1u);
  const std::string& ask = asks[0];
  ASSERT_EQ(ask.size(), 44u);
  EXPECT_EQ(kr::test::GetLe32(ask, 4), page->GetAskKey());
  EXPECT_EQ(ask.substr(8, 8), std::string(reinterpret_cast<const char*>(&a_.m_stockCode), 8));
  EXPECT_EQ(ask.substr(32, 8), ask.substr(8, 8));
  EXPECT_EQ(GetLe16(ask, 28), page->GetTopFigure()->GetNeedDataNumber()) << "the bars the price figure can show";

  // A quote table asks for something else under a later index before the answer is in.
  GetPacketIndex(1);
  // The type is 0x0202 in little-endian order, the index sits at byte 2, and the key stays zero.
  std::string table(28, '\0');
  table[0] = 0x02;
  table[1] = 0x02;
  table[2] = (char)GetPacketIndex(0);
  commmgrtest::SendNow(table);
  // Without a newer current index, the answer below would not show that a page accepts its own
  // older one.
  ASSERT_NE((uint8_t)ask[2], GetPacketIndex(0));
  quotes_.SendFrames({BarAnswer(ask)});
  AnalisysObjData* main = page->GetMainData();
  ASSERT_TRUE(PumpUntil([&] { return main->IsSave(); })) << "the page's answer was taken";
  EXPECT_EQ(main->m_nSrcCount, kBars);
  EXPECT_EQ(main->m_nDayCount, kBars);
  EXPECT_EQ(page->GetTopFigure()->m_nHoriPoints, kBars) << "the figures have every bar";
  EXPECT_EQ(page->GetTopFigure()->GetCurrentPoint(), kBars - 1);
  EXPECT_EQ(std::filesystem::file_size(BarFile(a_.m_stockCode)), sizeof(StockDay) * kBars) << "written to the bar file";

  // Another page overlays that stock from its file, without waiting for the server.
  CCutTechAnalysis* other = Open(&b_);
  // Dropping the first ten bars leaves 80, so the two stocks' dates overlap only in part.
  std::vector<StockDay> own(days_.begin() + 10, days_.end());
  other->HandleDayData(other->GetMainData(), own.data(), (int)own.size(), &view_, 0, 1);
  ASSERT_EQ(other->GetMainData()->m_nDayCount, kBars - 10);
  kr::UiScript script;
  // The reply is queued before AddObjByCode, so a message box raised inside that call is answered
  // with No.
  script.MsgBox(IDNO);
  ASSERT_EQ(other->AddObjByCode(&a_, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), 0);
  ASSERT_EQ(other->GetAnalisysDataList()->GetSize(), 2);
  AnalisysObjData* overlay = (*other->GetAnalisysDataList())[1];
  EXPECT_EQ(overlay->m_nSrcCount, kBars) << "every bar of the file";
  ASSERT_EQ(overlay->m_nDayCount, kBars - 10) << "on the other page's dates";
  // First, middle and last bar: index 79 here is bar 89 of the file, so a shift in the alignment
  // by date shows at either end.
  for (int i : {0, 40, kBars - 11}) {
    EXPECT_EQ(overlay->m_pDay[i].m_lDate, own[i].m_lDate);
    EXPECT_EQ(overlay->m_pDay[i].m_lClosePrice, days_[i + 10].m_lClosePrice);
  }
}
