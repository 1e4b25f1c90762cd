// The index minute detail: the day's minutes of an answer (every minute, or every fifth and
// the last on the five-minute page), the minutes without trade left out, one row for the
// first push of a new minute, and the values of the rows.
#include <gtest/gtest.h>

#include "detail_test_support.h"
#include "tables/detail/GridMajorIndexDetail.h"

using namespace detailtest;
using kr::quote::detail::IndexMinute;

namespace {

class IndexDetail : public DetailTest {
 protected:
  static IndexMinute Minute(int i) {
    return IndexMinute{3000000 + 1000 * i, 100u * (uint32_t)(i + 1), 10.0f * (float)(i + 1), (int16_t)(10 + i),
                       (int16_t)(5 + i)};
  }
  void Answer(CGridMajorIndexDetail& table, const std::vector<IndexMinute>& minutes) {
    Bytes a = AnswerTo(table, 0x0605, Code(0x1100, "1A0001"));
    a.Put<int16_t>((int16_t)minutes.size()).Put<int16_t>(0);
    for (const IndexMinute& m : minutes) a.Put(m);
    quotetest::Deliver(table, a.b);
  }
  // A pushed index quote: minute, value, the day's volume and amount, rising and falling.
  static std::vector<char> Push(uint16_t minute, int32_t value, uint32_t total, float amount) {
    quotetest::Record r(Code(0x1100, "1A0001"), 112);
    std::memcpy(r.bytes.data() + 8, &minute, 2);
    r.I32(12, value).I32(16, (int32_t)total);
    std::memcpy(r.bytes.data() + 32 + 20, &amount, 4);
    const int16_t rise = 300, fall = 200;
    std::memcpy(r.bytes.data() + 32 + 24, &rise, 2);
    std::memcpy(r.bytes.data() + 32 + 26, &fall, 2);
    return quotetest::Answer(0x0A01, 0, 0, 1, true, {&r});
  }
};

std::vector<int> Times(const CGridMajorIndexDetail& t) {
  std::vector<int> out;
  for (int i = 0; i < t.GetRecordCount(); ++i) out.push_back((int16_t)t.GetRecord(i)->nTime);
  return out;
}

TEST_F(IndexDetail, TheMinutesOfTheDayAndTheirIntervals) {
  CGridMajorIndexDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x66, 0x1100, "1A0001")));
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(sent.size(), 1u);
  const auto* ask = reinterpret_cast<const AskData*>(sent[0].data());
  EXPECT_EQ(ask->m_type, 0x0605);
  EXPECT_EQ(ask->m_codes[0].GetCode(), "1A0001");

  std::vector<IndexMinute> minutes;
  for (int i = 0; i < 8; ++i) minutes.push_back(Minute(i));
  minutes[3].lTotal = 0;  // no trade that minute
  Answer(table, minutes);
  EXPECT_EQ(Times(table), (std::vector<int>{0, 1, 2, 4, 5, 6, 7}));
  const auto* afterGap = table.GetRecord(3);
  EXPECT_EQ(afterGap->lVolume, 500u - 300u) << "the interval runs from the minute shown before";
  EXPECT_FLOAT_EQ(afterGap->fAmount, 20.0f);

  EXPECT_EQ(Text(table, 1, 11040), "09:30");
  EXPECT_EQ(Text(table, 2, 11041), "+3001.00");
  EXPECT_EQ(Text(table, 2, 11044), "+11");
  EXPECT_EQ(Text(table, 2, 11045), "+6");
  EXPECT_EQ(Text(table, 1, 11047), Text(table, 1, 11046)) << "the first minute's interval is the day so far";
  EXPECT_EQ(Text(table, 1, 11046), "+0.10") << "hundreds of yuan in ten thousands";

  // Pushes: the first of a new minute adds a row, the rest of that minute do not.
  Send(table, Push(8, 3010000, 900, 90.0f));
  Send(table, Push(8, 3011000, 950, 95.0f));
  ASSERT_EQ(table.GetRecordCount(), 8);
  EXPECT_EQ(table.GetRecord(7)->lVolume, 100u);
  EXPECT_EQ(table.GetRecord(7)->nRiseCount, 300);
  Send(table, Push(9, 3012000, 900, 95.0f));
  EXPECT_EQ(table.GetRecordCount(), 8) << "an unchanged volume adds nothing";
}

TEST_F(IndexDetail, TheFiveMinutePageSamplesEveryFifthAndTheLast) {
  CGridMajorIndexDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(CGridMajorIndexDetail::kFiveMinutePage, 0x1100, "1A0001")));
  table.RequestData(0, 0, 0, 0);
  std::vector<IndexMinute> minutes;
  for (int i = 0; i < 13; ++i) minutes.push_back(Minute(i));
  Answer(table, minutes);
  EXPECT_EQ(Times(table), (std::vector<int>{0, 5, 10, 12}));
  EXPECT_EQ(table.GetRecord(1)->lVolume, 600u - 100u);
  Send(table, Push(14, 3010000, 2000, 200.0f));
  EXPECT_EQ(table.GetRecordCount(), 4) << "a push off the five-minute mark adds no row";
  Send(table, Push(15, 3010000, 2100, 210.0f));
  EXPECT_EQ(Times(table).back(), 15);
}

TEST_F(IndexDetail, AnAnswerClaimingMoreMinutesThanItHoldsTakesThoseItHolds) {
  CGridMajorIndexDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x66, 0x1100, "1A0001")));
  table.RequestData(0, 0, 0, 0);
  Bytes a = AnswerTo(table, 0x0605, Code(0x1100, "1A0001"));
  a.Put<int16_t>(500).Put<int16_t>(0).Put(Minute(0)).Put(Minute(1));
  a.b.resize(a.b.size() + 7);  // part of a third
  quotetest::Deliver(table, a.b);
  EXPECT_EQ(table.GetRecordCount(), 2);
}

}  // namespace
