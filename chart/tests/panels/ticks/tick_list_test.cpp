// The tick list: which trades add a row and what the row says, the layouts, the answers
// of its stock (the latest ticks of a quote answer, counts that claim more than arrived),
// an index's member list, and the keys and the wheel.
#include <string>
#include <vector>

#include "../panel_fixture.h"
#include "DrawRStockTick.h"
#include "KqView.h"

using paneltest::Tick;

namespace {

class TickList : public paneltest::PanelFixture {
 protected:
  CDrawRStockTick* Make(long kind, const StockUserInfo& stock, CRect rect = CRect(0, 0, 240, 400)) {
    auto* list = new CDrawRStockTick(CRect(0, 0, 0, 0));
    list->SetParent(&view_);
    list->Create(&view_, kind);
    list->SetStockInfo(&stock, 1, &view_);
    list->MoveTo(rect, &view_);
    view_.AddObject(list);
    lists_.push_back(list);
    return list;
  }
  void TearDown() override {
    view_.RemoveAllObj();
    for (CDrawRStockTick* l : lists_) delete l;
    PanelFixture::TearDown();
  }
  static std::vector<std::string> Row(CDrawRStockTick* list, int row) {
    std::vector<std::string> out;
    for (int c = 0; c < list->GetColCount(); ++c) {
      CString t;
      list->GetCellText(CPoint(c, row), t);
      out.emplace_back((LPCSTR)t);
    }
    return out;
  }

  std::vector<CDrawRStockTick*> lists_;
};

TEST_F(TickList, TradesAddRowsByVolumeHandAndTheBidAskMark) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutSZ, stock);
  struct Step {
    StockTick tick;
    int rows;          // data rows after the trade
    const char* volume;  // the new row's volume text, or none when no row was added
    const char* trades;
  } steps[] = {
      // The first trade takes bid and ask from itself; at the ask it is a buy.
      {Tick(1, 10050, 1000, 10040, 10050, 3), 1, "+10", "3"},
      // Less than a hand adds nothing.
      {Tick(2, 10050, 1050, 10040, 10050, 4), 1, nullptr, nullptr},
      // The volume went back: no row, the differences start again from here.
      {Tick(3, 10050, 900, 10030, 10060, 2), 1, nullptr, nullptr},
      // At the previous bid a sell, 200 shares since the restart, 5 trades since it.
      {Tick(4, 10030, 1100, 10020, 10040, 7), 2, "-2", "5"},
      // Between the previous bid and ask: no mark.
      {Tick(5, 10030, 1300, 10020, 10040, 8), 3, " 2", "1"},
      // Unchanged volume adds nothing.
      {Tick(6, 10040, 1300, 10020, 10040, 9), 3, nullptr, nullptr},
  };
  for (Step& s : steps) {
    list->HandleStockTrace(&s.tick, -1, nullptr, 0, nullptr);
    ASSERT_EQ(list->GetDataRows(), s.rows) << "minute " << s.tick.m_nTime;
    if (s.volume == nullptr) continue;
    const std::vector<std::string> row = Row(list, s.rows - 1);
    EXPECT_EQ(row[2], s.volume) << "minute " << s.tick.m_nTime;
    EXPECT_EQ(row[3], s.trades) << "minute " << s.tick.m_nTime;
  }
  // Price against the previous close 10.00 with two decimals; the time of the minute.
  const std::vector<std::string> first = Row(list, 0);
  EXPECT_EQ(first[1], "+10.05");
  EXPECT_EQ(first[0], "09:31:00");
  EXPECT_EQ(Row(list, 1)[1], "+10.03");
}

TEST_F(TickList, FiltersAndThePriceOnlyLayouts) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  struct Case {
    long kind;
    char filter;
    std::vector<StockTick> ticks;
    int rows;
    int columns;
    const char* lastCol2;
  } cases[] = {
      // Filter 1 drops the kind-3 trades.
      {CDrawRStockTick::kLayoutNone, CDrawRStockTick::kHideKind3,
       {Tick(1, 10050, 1000, 10040, 10050, 1), Tick(2, 10060, 5000, 0, 0, 2, 3)}, 1, 3, "+10"},
      // Filter 2 drops kind 0 and blanks the trade count.
      {CDrawRStockTick::kLayoutSZ, CDrawRStockTick::kHideKind0,
       {Tick(1, 10050, 1000, 10040, 10050, 1), Tick(2, 10060, 3000, 10050, 10060, 9, 1)}, 1, 4, "+30"},
      // The change layout drops a trade at an unchanged price and shows the change.
      {CDrawRStockTick::kLayoutFuturesIndex, CDrawRStockTick::kShowAll,
       {Tick(1, 10050, 1000, 0, 0), Tick(2, 10050, 2000, 0, 0), Tick(3, 9990, 3000, 0, 0)}, 2, 3, "-0.01"},
      // Time and price only.
      {CDrawRStockTick::kLayoutForeign, CDrawRStockTick::kShowAll,
       {Tick(1, 10050, 1000, 0, 0), Tick(2, 10050, 1000, 0, 0), Tick(3, 10070, 1000, 0, 0)}, 2, 2, nullptr},
      {CDrawRStockTick::kLayoutIndexMembers, CDrawRStockTick::kShowAll, {}, 0, 3, nullptr},
  };
  for (Case& c : cases) {
    CDrawRStockTick* list = Make(c.kind, stock);
    list->SetFilter(c.filter);
    EXPECT_EQ(list->GetColCount(), c.columns) << c.kind;
    for (StockTick& t : c.ticks) list->HandleStockTrace(&t, -1, nullptr, 0, nullptr);
    EXPECT_EQ(list->GetDataRows(), c.rows) << c.kind;
    if (c.lastCol2 != nullptr && c.rows > 0) { EXPECT_EQ(Row(list, c.rows - 1)[2], c.lastCol2) << c.kind; }
  }
  // Filter 2 writes a full-width blank into the trade column of the kind-1 trade.
  CDrawRStockTick* sz = lists_[1];
  EXPECT_EQ(Row(sz, 0)[3], "　");
  // Building the same layout again changes nothing.
  EXPECT_EQ(sz->Create(&view_, CDrawRStockTick::kLayoutSZ), 0);
  EXPECT_EQ(sz->GetDataRows(), 1);
}

TEST_F(TickList, QuoteAnswerShowsItsLatestEighteenAndCountsAreBoundedByTheBytes) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutNone, stock, CRect(0, 0, 240, 2000));
  const uint8_t index = GetPacketIndex(0);
  std::vector<StockTick> ticks;
  for (int i = 0; i < 25; ++i) ticks.push_back(Tick((uint16_t)(i + 1), 10000 + 10 * i, 100u * (i + 1), 9990, 10010));
  // 0x0305: other data at 16, the quote at 40, the count at 152, ticks from 156.
  std::string a = paneltest::Head(0x0305, index, 0, stock.m_stockCode);
  a.resize(152, '\0');
  a += kr::test::Le32(25);
  for (const StockTick& t : ticks) a += paneltest::Bytes(&t, sizeof t);
  Deliver(list, &view_, a);
  ASSERT_EQ(list->GetDataRows(), 18);
  EXPECT_EQ(Row(list, 17)[1], "+10.24") << "the last trade ends the list";
  EXPECT_EQ(Row(list, 0)[1], "+10.07") << "the first of the latest eighteen";

  // A count that claims more than arrived walks only what arrived; a cut tick ends it.
  std::string claims = paneltest::TickAnswer(0x0603, index, list->GetAskKey(), stock.m_stockCode,
                                             {ticks[0], ticks[1], ticks[2]}, 100000);
  claims.resize(claims.size() - 4);
  Deliver(list, &view_, claims);
  EXPECT_EQ(list->GetDataRows(), 2);
  // A tick push whose block claims more ticks than the push holds is not walked; one that
  // holds what it claims appends.
  auto tickPush = [&](uint32_t claimed) {
    std::string push(16, '\0');
    kr::test::PutLe16(push, 0, 0x0A06);
    StockTick more = Tick(30, 10100, 900, 10090, 10100);
    return push + kr::test::Le32(1) + paneltest::Bytes(&stock.m_stockCode, 8) + kr::test::Le32(claimed) +
           paneltest::Bytes(&more, sizeof more);
  };
  Deliver(list, &view_, tickPush(5000));
  EXPECT_EQ(list->GetDataRows(), 2);
  Deliver(list, &view_, tickPush(1));
  ASSERT_EQ(list->GetDataRows(), 3);
  EXPECT_EQ(Row(list, 2)[2], "+9") << "a pushed trade's volume is its own, 900 shares";
}

TEST_F(TickList, AnAnswerUnderAnIndexTheListAskedForSurvivesALaterRequest) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutNone, stock);
  const uint8_t asked = GetPacketIndex(1);
  list->NoteRequestIndex(asked);
  GetPacketIndex(1);  // another element's later request
  const std::vector<StockTick> ticks = {Tick(1, 10050, 1000, 10040, 10050)};
  Deliver(list, &view_, paneltest::TickAnswer(0x0603, asked, list->GetAskKey(), stock.m_stockCode, ticks));
  EXPECT_EQ(list->GetDataRows(), 1);
  // An index nobody here asked under is another's.
  Deliver(list, &view_,
          paneltest::TickAnswer(0x0603, (uint8_t)(asked - 7), list->GetAskKey(), stock.m_stockCode, {ticks[0], ticks[0]}));
  EXPECT_EQ(list->GetDataRows(), 1);
}

TEST_F(TickList, AnIndexListsItsMembersAndAPushMovesThem) {
  const StockUserInfo index = Listed(0x1100, "1A0001");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutIndexMembers, index);
  auto entry = [](const char* code, int32_t last) {
    KqStockRealTime q{};
    q.m_lNewPrice = last;
    StockOtherData o{};
    return paneltest::Entry(charttest::Code(0x1101, code), o, &q, sizeof q);
  };
  Deliver(list, &view_,
          paneltest::Quotes(0x0201, GetPacketIndex(0), list->GetAskKey(), index.m_stockCode,
                            {entry("600000", 10100), entry("600001", 4900), entry("600002", 0)}));
  ASSERT_EQ(list->GetDataRows(), 2) << "a member without a latest value is left out";
  EXPECT_EQ(Row(list, 0)[0], "浦发银行");
  EXPECT_EQ(Row(list, 0)[2], "+0.10");
  EXPECT_EQ(Row(list, 1)[2], "-0.10");

  // A push of 500 records: the members' rows move, others of the exchange join, the
  // other exchange's are not the index's.
  std::vector<std::string> records;
  for (int i = 0; i < 498; ++i) {
    KqStockRealTime q{};
    q.m_lNewPrice = 12000;
    records.push_back(paneltest::Entry(charttest::Code(0x1201, "000001"), StockOtherData{}, &q, sizeof q));
  }
  records.push_back(entry("600001", 5100));
  records.push_back(entry("600002", 8080));
  Deliver(list, &view_, paneltest::Quotes(0x0A01, 0, 0, CodeInfo{}, records));
  ASSERT_EQ(list->GetDataRows(), 3);
  EXPECT_EQ(Row(list, 1)[2], "+0.10");
  EXPECT_EQ(Row(list, 2)[0], "齐鲁石化");
}

TEST_F(TickList, HongKongTimesAndVolumesAndTheFuturesPositionChange) {
  using sysbench_test::AddMarket;
  ASSERT_NE(AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 720}, {780, 960}}, 3}},
                      {{0x2101, "00001", "长江", 50000}}),
            nullptr);
  ASSERT_NE(AddMarket(0x4100, 20260105, {{0x4101, "期货", 1, {{555, 690}, {810, 900}}, 0}},
                      {{0x4101, "IF01", "股指", 3800}}),
            nullptr);
  const StockUserInfo hk = Listed(0x2101, "00001");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutNone, hk);
  struct Case {
    StockTick tick;
    const char* time;
    const char* volume;
  } cases[] = {
      // An automatic-match trade takes the exchange clock with seconds.
      {Tick(0, 50100, 800, 50000, 50100, 'A', 0, 7), "09:30:07", "+800"},
      // Other trade types: hours and minutes, then the type character; volumes in K and M.
      {Tick(31, 50000, 4500, 50000, 50100, 'X'), "10:01X", "-4K"},
      {Tick(160, 50050, 2500000, 50000, 50100, 'P'), "13:10P", " 2M"},
  };
  for (Case& c : cases) {
    list->HandleStockTrace(&c.tick, -1, nullptr, 0, nullptr);
    const std::vector<std::string> row = Row(list, list->GetDataRows() - 1);
    EXPECT_EQ(row[0], c.time);
    EXPECT_EQ(row[2], c.volume);
  }
  EXPECT_EQ(list->GetDataRows(), 3) << "Hong Kong trades need no added hand";

  const StockUserInfo future = Listed(0x4101, "IF01");
  CDrawRStockTick* qh = Make(CDrawRStockTick::kLayoutFutures, future);
  ASSERT_EQ(qh->GetColCount(), 4) << "without the open/close column";
  StockTick a = Tick(1, 3810, 10, 3809, 3811, 1000), b = Tick(2, 3812, 14, 3811, 3813, 997);
  qh->HandleStockTrace(&a, -1, nullptr, 0, nullptr);
  qh->HandleStockTrace(&b, -1, nullptr, 0, nullptr);
  ASSERT_EQ(qh->GetDataRows(), 2);
  EXPECT_EQ(Row(qh, 0)[3], "+0") << "no previous open interest";
  EXPECT_EQ(Row(qh, 1)[3], "-3");
  EXPECT_EQ(Row(qh, 1)[2], "+4");
}

TEST_F(TickList, KeysAndTheWheelScrollOnlyWhileRowsLieBeyondTheList) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  CDrawRStockTick* list = Make(CDrawRStockTick::kLayoutNone, stock, CRect(0, 0, 240, 120));
  const int shown = list->GetRowCount();
  ASSERT_GT(shown, 1);
  for (int i = 0; i < shown; ++i) {
    StockTick t = Tick((uint16_t)(i + 1), 10000, 100u * (i + 1), 9990, 10010);
    list->HandleStockTrace(&t, -1, nullptr, 0, nullptr);
  }
  EXPECT_EQ(list->OnChar(VK_DOWN, 1, 0, &view_), 0) << "all rows visible";
  EXPECT_EQ(list->OnChar(VK_UP, 1, 0, &view_), 0);
  for (int i = shown; i < shown + 5; ++i) {
    StockTick t = Tick((uint16_t)(i + 1), 10000, 100u * (i + 1), 9990, 10010);
    list->HandleStockTrace(&t, -1, nullptr, 0, nullptr);
  }
  list->MoveTo(list->GetRect(), &view_);
  EXPECT_EQ(list->GetScrollPos().y, 5) << "the last rows in view";
  EXPECT_EQ(list->OnChar(VK_DOWN, 1, 0, &view_), 0);
  EXPECT_EQ(list->MouseWheel(0, 240, list->GetRect().CenterPoint()), 1);
  EXPECT_EQ(list->GetScrollPos().y, 3) << "two rows up";
  EXPECT_EQ(list->MouseWheel(0, -120, list->GetRect().CenterPoint()), 1);
  EXPECT_EQ(list->GetScrollPos().y, 4);
  EXPECT_EQ(list->MouseWheel(0, 120, CPoint(1000, 1000)), 0) << "outside the list";
  EXPECT_EQ(list->OnChar('A', 1, 0, &view_), 0);
}

}  // namespace
