// The bottom tab area's requests over the whole road: the area in a headless view of the
// host frame, the system services' communication manager, the real communication library
// and a scripted quote server cutting composite packets into their members.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "../panel_fixture.h"
#include "CommDataManager.h"
#include "CutRBottom.h"
#include "DrawRStockTick.h"
#include "QuotePeer.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "quote_peer_support.h"

using commmgrtest::MembersOf;
using kr::commtest::QuotePeer;
using kr::test::GetLe16;
using kr::test::GetLe32;
using kr::test::PumpUntil;

namespace {

// Runs the tab area against a scripted server with time under the test's control: requests leave
// through the communication manager, and quotes_ keeps the members it cut out of each composite.
// Tests take the count of Members() first, trigger a request, then look only at what came after
// that count.
class PanelRoad : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    // Installed before the base SetUp and taken out after the base TearDown, so whatever is made
    // or ended in between sees the manual clock. The process holds a bare pointer to a member,
    // which must be cleared before the fixture goes.
    kr::SetProcessClock(&clock_);
    PanelFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(commmgrtest::ConnectToQuotePeer(quotes_, frame_.GethWnd(), mgr_));
  }
  void TearDown() override {
    // The area goes first because the objects it made stand in the view's list and it takes them
    // out itself; RemoveAllObj then clears what is left.
    delete area_;
    view_.RemoveAllObj();
    mgr_->SetAllThreadExit();
    PanelFixture::TearDown();
    kr::SetProcessClock(nullptr);
  }
  // Advancing the clock is not enough by itself: the pending messages must be pumped before work
  // that was waiting on the time can run.
  void Advance(int ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }
  CCutRBottom* Open(const StockUserInfo& stock) {
    area_ = new CCutRBottom(CRect(0, 0, 0, 0), &stock, &view_);
    // Page kind 4 starts on tab 40003, so a later ChangeTabType(40001) is a real change and sends
    // requests; choosing the tab already shown would ask nothing.
    area_->SetPageType(4);
    area_->MoveTo(CRect(0, 0, 280, 560), &view_);
    return area_;
  }
  // The members of the next composite the peer receives.
  std::vector<std::string> NextComposite(size_t before) {
    // The manual clock moves 150 ms so the collected requests go out; the first new member then
    // ends the wait and 200 ms more of pumping lets the others arrive. On a timeout the result is
    // empty, and the size checks of the callers stop the test.
    Advance(150);
    EXPECT_TRUE(PumpUntil([&] { return quotes_.Members().size() > before; }));
    kr::test::PumpFor(200);
    std::vector<std::string> all = quotes_.Members();
    return std::vector<std::string>(all.begin() + (std::ptrdiff_t)before, all.end());
  }

  kr::ManualClock clock_;
  QuotePeer quotes_;
  CCommDataManager* mgr_ = nullptr;
  CCutRBottom* area_ = nullptr;
};

TEST_F(PanelRoad, TickTabSendsTheFormsQuoteOnceThenTheLatestTicks) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CCutRBottom* area = Open(stock);
  const size_t before = quotes_.Members().size();
  area->ChangeTabType(40001);
  const uint8_t index = GetPacketIndex(0);
  std::vector<std::string> members = NextComposite(before);
  std::vector<std::string> asks;
  // Members of type 0x0A01 and 0x0A0A can share the composite; they are left out so that the count
  // and order concern the form and the list alone.
  for (const std::string& m : members)
    if (GetLe16(m, 0) != 0x0A01 && GetLe16(m, 0) != 0x0A0A) asks.push_back(m);
  ASSERT_EQ(asks.size(), 2u) << "the form's quote once, then the ticks";
  const std::string code(reinterpret_cast<const char*>(&stock.m_stockCode), 8);
  const std::string& quote = asks[0];
  ASSERT_EQ(quote.size(), 28u);
  EXPECT_EQ(GetLe16(quote, 0), 0x0201);
  EXPECT_EQ(GetLe32(quote, 4), dynamic_cast<CKqBase*>(area->GetCurForm())->GetAskKey());
  const std::string& ticks = asks[1];
  CDrawRStockTick* list = area->GetCurTrace();
  ASSERT_EQ(ticks.size(), 36u);
  // The whole member is compared, so bytes not set here must be zero. Type is at 0, packet index
  // at 2, key at 4 and code at 8; the second part begins at 16, repeats the code at 20 and has the
  // number of ticks at 28.
  std::string expected(36, '\0');
  kr::test::PutLe16(expected, 0, 0x0603);
  expected[2] = (char)index;
  const uint32_t key = list->GetAskKey();
  std::memcpy(expected.data() + 4, &key, 4);
  std::memcpy(expected.data() + 8, code.data(), 8);
  kr::test::PutLe16(expected, 16, 2);
  std::memcpy(expected.data() + 20, code.data(), 8);
  kr::test::PutLe16(expected, 28, 18);
  EXPECT_EQ(ticks, expected) << "asked before the new list is laid out: 18";
  // Once laid out, the rows the list shows and two more.
  const size_t second = quotes_.Members().size();
  // Asks again without a tab change. The list now knows its height, so with 20 rows showing it
  // would ask for 22 ticks instead of the fixed 18.
  area->RequestDataCur();
  const uint8_t again = GetPacketIndex(0);
  std::vector<std::string> tickAsks;
  for (const std::string& m : NextComposite(second))
    if (GetLe16(m, 0) == 0x0603) tickAsks.push_back(m);
  ASSERT_EQ(tickAsks.size(), 1u);
  ASSERT_GT(list->GetRowCount(), 1);
  EXPECT_EQ(GetLe16(tickAsks[0], 28), list->GetRowCount() + 2);
  EXPECT_EQ((uint8_t)tickAsks[0][2], again);

  // A quote table asks under a later index before the answer is in; the list still takes
  // the answer to its own request.
  GetPacketIndex(1);
  // This request leaves under the index that follows the list's own, so the answer below, carrying
  // the older index in again, arrives when that index is no longer the current one.
  std::string table(28, '\0');
  kr::test::PutLe16(table, 0, 0x0201);
  table[2] = (char)GetPacketIndex(0);
  commmgrtest::SendNow(table);
  const std::vector<StockTick> got = {paneltest::Tick(1, 10050, 1000, 10040, 10050),
                                      paneltest::Tick(2, 10060, 1500, 10050, 10060)};
  quotes_.SendFrames({paneltest::TickAnswer(0x0603, again, key, stock.m_stockCode, got)});
  ASSERT_TRUE(PumpUntil([&] { return list->GetDataRows() == 2; })) << "the list's answer was taken";
}

TEST_F(PanelRoad, AHistoryViewAsksForTheWholeDayOfTicks) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  // Must be set before the tab is chosen, since that change sends the request: here 0x0604 in 44
  // bytes, where the other view sends 0x0603 in 36.
  view_.SetViewType(CKqView::ViewSecond);
  CCutRBottom* area = Open(stock);
  const size_t before = quotes_.Members().size();
  area->ChangeTabType(40001);
  std::vector<std::string> history;
  for (const std::string& m : NextComposite(before))
    if (GetLe16(m, 0) == 0x0604) history.push_back(m);
  ASSERT_EQ(history.size(), 1u);
  const std::string& ask = history[0];
  ASSERT_EQ(ask.size(), 44u);
  EXPECT_EQ(GetLe32(ask, 4), area->GetCurTrace()->GetAskKey());
  EXPECT_EQ(GetLe16(ask, 16), 3);
  EXPECT_EQ(ask.substr(20, 8), std::string(reinterpret_cast<const char*>(&stock.m_stockCode), 8));
  // GetLe16 yields an unsigned value, so 0xFFFF needs the cast to compare equal to -1, which takes
  // the place of a row count here.
  EXPECT_EQ((int16_t)GetLe16(ask, 28), -1);
  EXPECT_EQ(GetLe32(ask, 32), 0u) << "no trend page of a past day on the left";
  EXPECT_EQ(ask.substr(36), std::string(8, '\0'));
}

}  // namespace
