// The orders the two tests store, the speed classes and the rewrite that stores them,
// without windows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "../../../ui/srvtest/ProfileRewrite.h"
#include "../../../ui/srvtest/SpeedTest.h"
#include "../../../ui/srvtest/SrvTest.h"
#include "kr/test/files.h"
#include "srvtest_support.h"

namespace {

// m_nResult keeps its default here, so the record counts as timed. Compare NoTime, which sets the
// result and leaves the elapsed time alone.
SrvTestRecord Ready(int row, uint32_t ms) {
  SrvTestRecord r;
  r.m_nRow = row;
  r.m_nState = 2;
  r.m_dwElapsedMs = ms;
  return r;
}
// Same finished state as Ready, but with a text result in place of a time. The comparator has to
// rank it behind even the slowest timed row.
SrvTestRecord NoTime(int row) {
  SrvTestRecord r;
  r.m_nRow = row;
  r.m_nState = 2;
  r.m_nResult = SRVTEST_RESULT_TEXT;
  return r;
}

// Reduces a comparison result to -1, 0 or 1, so the table below fixes only the direction and not
// the magnitude: 3880 gives 1 - 0 = 1, -7 gives 0 - 1 = -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// The slow record has row 0 and the fast one row 3, so a comparator that looked at rows first
// would fail. Most pairs also appear reversed, because a sort needs both directions to agree.
TEST(SrvTestOrder, ComparatorIsAStrictOrderOverTimesAbsentTimesAndMissingRecords) {
  SrvTestRecord fast = Ready(3, 120), slow = Ready(0, 4000), tieFirst = Ready(1, 700), tieSecond = Ready(2, 700);
  SrvTestRecord failedEarly = NoTime(4), failedLate = NoTime(5);
  struct Case {
    const SrvTestRecord* a;
    const SrvTestRecord* b;
    int sign;
  } cases[] = {
      {&fast, &slow, -1},              // measured time decides, not the row
      {&slow, &fast, 1},
      {&tieFirst, &tieSecond, -1},     // equal times keep the list order
      {&tieSecond, &tieFirst, 1},
      {&fast, &fast, 0},
      {&slow, &failedEarly, -1},       // any time before no time
      {&failedLate, &slow, 1},
      {&failedEarly, &failedLate, -1}, // rows without a time keep their order
      {&failedLate, nullptr, -1},      // a row never probed goes last
      {nullptr, &fast, 1},
      {nullptr, nullptr, 0},
  };
  // A null record prints as row -1 in the failure message.
  for (const Case& c : cases)
    EXPECT_EQ(Sign(SrvTestCompare(c.a, c.b)), c.sign)
        << (c.a ? c.a->m_nRow : -1) << " vs " << (c.b ? c.b->m_nRow : -1);
}

// Each upper bound belongs to the lower class: 5 is still in the second class and 6 opens the
// third. Zero and negative seconds share the fastest one.
TEST(SrvTestOrder, SpeedClassesAtTheirBounds) {
  const std::pair<int, const char*> cases[] = {
      {-1, "最快 (<=0)"},      {0, "最快 (<=0)"},      {1, "较快 (>0 <=5)"}, {5, "较快 (>0 <=5)"},
      {6, "一般 (>5 <=10)"},   {10, "一般 (>5 <=10)"}, {11, "较慢 (>10 <=15)"}, {15, "较慢 (>10 <=15)"},
      {16, "最慢 (>15)"},
  };
  for (auto& [seconds, text] : cases) EXPECT_STREQ(SrvTestSpeedClass(seconds), text) << seconds;
}

TEST(SrvTestOrder, DefaultSiteNameOfEachServerType) {
  DqtCommonalityInfo info{};
  // Types count from 1 and the array from 0, so type t is read from element t - 1: "site1" sits in
  // element 0.
  for (int t = 0; t < 6; ++t) snprintf(info.m_szCurServer[t], 128, "site%d", t + 1);
  // The lookup must stop at 128 characters by itself, since no zero byte ends this name.
  memset(info.m_szCurServer7, 'x', 128);  // fills the field: no terminator
  for (int t = 1; t <= 6; ++t) EXPECT_EQ(std::string(GetDefaultSiteName(info, t)), "site" + std::to_string(t));
  EXPECT_EQ(std::string(GetDefaultSiteName(info, 7)), std::string(128, 'x'));
  for (int t : {0, 8, -1}) EXPECT_TRUE(GetDefaultSiteName(info, t).IsEmpty()) << t;
}

tagConnectParam Entry(int market, const char* name, uint8_t state, uint32_t ms) {
  tagConnectParam e{};
  e.m_nMarket = market;
  e.m_cState = state;
  e.m_dwTime = ms;
  strcpy(e.m_server.m_szServerName, name);
  return e;
}

// Ready servers come out market by market, 3, 4, 1 for market 1 and then 0 for market 2. The
// others follow in test order whatever their market or time: 2, 5, 6.
TEST(SpeedTestOrder, ReadyServersFastestFirstPerMarketThenTheRestInTestOrder) {
  CArray<tagConnectParam, tagConnectParam&> results;
  tagConnectParam all[] = {
      Entry(2, "期货-甲", SPEED_READY, 300),   // 0
      Entry(1, "行情-慢", SPEED_READY, 900),   // 1
      Entry(1, "行情-断", SPEED_FAILED, 50),   // 2: a time, but not ready
      Entry(1, "行情-快", SPEED_READY, 200),   // 3
      Entry(1, "行情-同", SPEED_READY, 200),   // 4: as fast as 3, tested later
      Entry(2, "期货-拒", SPEED_REFUSED, 10),  // 5
      Entry(1, "行情-未", SPEED_UNTESTED, 0),  // 6
  };
  for (auto& e : all) results.Add(e);
  // Entry 2 has the smallest time of market 1 but is not ready, and 3 and 4 tie at 200 ms, so the
  // earlier index wins.
  EXPECT_EQ(SpeedTestFastest(results, 1), 3);
  EXPECT_EQ(SpeedTestFastest(results, 2), 0);
  // A market with no ready entry gives -1, which can't be mistaken for an index.
  EXPECT_EQ(SpeedTestFastest(results, 3), -1);
  CArray<int, int> order;
  SpeedTestSaveOrder(results, order);
  const std::vector<int> expected = {3, 4, 1, 0, 2, 5, 6};
  // Stops the test on a wrong size, so the loop below can't index past the end of the order.
  ASSERT_EQ(order.GetSize(), (INT_PTR)expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(order[(INT_PTR)i], expected[i]) << i;
}

class ProfileRewrite : public ::testing::Test {
 protected:
  CString path_ = CommGetApp().GetProfileName();
  // The mixed letter case and the missing line break after the last line are deliberate: the
  // rewrite has to match names despite the first and supply the second when that section moves.
  const std::string before_ =
      "; kept\r\n[行情-A]\r\n行情-A=AAAA\r\nsealed=1\r\n[代理1-x]\r\nk=v\r\n[行情-b]\r\n行情-b=BBBB\r\n[行情-C]\r\n行情-C=CC";
};

// The list asks for "行情-B" and "行情-a" while the file has "行情-b" and "行情-A": matching ignores case
// and the file's spelling survives. The absent name adds no section, and the repeated "行情-C" moves
// its section once.
TEST_F(ProfileRewrite, MovesTheNamedSectionsToTheEndWithAllTheirLines) {
  kr::test::PutFile(path_, before_);
  CStringArray order;
  for (const char* n : {"行情-C", "行情-B", "行情-a", "行情-无", "行情-C"}) order.Add(n);
  int edits = 0;
  // The callback edits the temporary file after the sections have moved, so its new section ends
  // up behind them. A nonzero return lets the rewrite go through.
  ASSERT_EQ(CommRewriteProfile(path_, order, [&](LPCSTR temp) {
              ++edits;
              return WritePrivateProfileStringA("新", "k", "1", temp) ? 1 : 0;
            }),
            1);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(kr::test::FileText(path_),
            "; kept\r\n[代理1-x]\r\nk=v\r\n[行情-C]\r\n行情-C=CC\r\n[行情-b]\r\n行情-b=BBBB\r\n[行情-A]\r\n行情-A=AAAA\r\n"
            "sealed=1\r\n\r\n[新]\r\nk=1\r\n");
  EXPECT_FALSE(std::filesystem::exists(kr::test::Native(path_ + ".new")));
}

TEST_F(ProfileRewrite, AFailedRewriteLeavesTheProfileByteForByte) {
  kr::test::PutFile(path_, before_);
  CStringArray order;
  order.Add("行情-A");
  // An edit that fails, and a temporary file that cannot be made.
  EXPECT_EQ(CommRewriteProfile(path_, order, [](LPCSTR) { return 0; }), 0);
  EXPECT_EQ(kr::test::FileText(path_), before_);
  // A directory under the temporary file's name keeps that file from being created. If it couldn't
  // be made, the next call would prove nothing, hence the ASSERT.
  ASSERT_EQ(::mkdir(kr::test::Native(path_ + ".new").c_str(), 0700), 0);
  EXPECT_EQ(CommRewriteProfile(path_, order), 0);
  EXPECT_EQ(kr::test::FileText(path_), before_);
  // The profile's later rewrites in this process need the name again.
  EXPECT_EQ(::rmdir(kr::test::Native(path_ + ".new").c_str()), 0);
  // No profile: nothing is made.
  EXPECT_EQ(CommRewriteProfile(path_ + ".absent", order), 0);
  EXPECT_FALSE(std::filesystem::exists(kr::test::Native(path_ + ".absent")));
}

}  // namespace
