// The K-line data set: its record layout, its bar blocks, the copies between current and
// base bars, the right-aligned copy and the reset; the request parameters' layout.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <windows.h>

#include "AnalisysObjData.h"
#include "FinanceData.h"

// The client's settings make and copy data sets through this layout.
static_assert(offsetof(AnalisysObjData, m_nValid) == 0 && offsetof(AnalisysObjData, m_nRequestNext) == 4 &&
              offsetof(AnalisysObjData, m_nStatus) == 8 && offsetof(AnalisysObjData, m_ciCode) == 10 &&
              offsetof(AnalisysObjData, m_lLastVolume) == 18 && offsetof(AnalisysObjData, m_lReserved) == 26 &&
              offsetof(AnalisysObjData, m_pPage) == 30);
static_assert(sizeof(ReqDayData) == 20);

namespace {

std::vector<StockDay> Dates(std::initializer_list<int> dates) {
  std::vector<StockDay> bars;
  for (int date : dates) {
    StockDay d{};
    d.m_lDate = date;
    d.m_lClosePrice = date % 100 * 1000;
    bars.push_back(d);
  }
  return bars;
}

std::vector<int> DatesOf(const StockDay* bars, int count) {
  std::vector<int> dates;
  for (int i = 0; i < count; ++i) dates.push_back(bars[i].m_lDate);
  return dates;
}

CodeInfo Code(const char* code) {
  CodeInfo ci{};
  ci.m_marketType = 0x1101;
  std::memcpy(ci.m_code, code, std::strlen(code));
  return ci;
}

TEST(TechAnalysisData, ConstructionTakesPageStatusAndCodeAndIsValid) {
  const CodeInfo ci = Code("600000");
  AnalisysObjData overlay(nullptr, 2, &ci);
  EXPECT_EQ(overlay.IsValid(), 1);
  EXPECT_TRUE(overlay.IsStatus(2));
  EXPECT_EQ(std::memcmp(&overlay.GetCode(), &ci, sizeof ci), 0);
  EXPECT_EQ(overlay.GetDayCount(), 0);
  EXPECT_EQ(overlay.GetSrcData(), nullptr);
  EXPECT_FALSE(overlay.IsSave());
  EXPECT_EQ(overlay.m_lLastVolume, 0);
  // An instrument the stock table does not hold has no name.
  EXPECT_EQ(overlay.GetName(), "");
}

TEST(TechAnalysisData, BarsAreZeroedGlobalBlocksFreedWithTheSet) {
  StockDay* bars = nullptr;
  {
    AnalisysObjData data;
    ASSERT_TRUE(data.AllocCur(3));
    bars = data.GetDay();
    ASSERT_NE(::GlobalHandle(bars), nullptr);
    for (const StockDay& d : std::vector<StockDay>(bars, bars + 3)) EXPECT_EQ(d.m_lDate, 0);
  }
  EXPECT_EQ(::GlobalHandle(bars), nullptr);

  // Bars the set only points at stay with their owner.
  std::vector<StockDay> own = Dates({20240102, 20240103});
  auto* data = new AnalisysObjData;
  data->m_pDay = own.data();
  data->m_nDayCount = 2;
  delete data;
  EXPECT_EQ(own[1].m_lDate, 20240103);
}

TEST(TechAnalysisData, RightAlignedCopyKeepsTheNewestBars) {
  struct Case {
    int slots;
    std::initializer_list<int> bars;
    std::vector<int> expected;
  } cases[] = {
      {4, {1, 2}, {0, 0, 1, 2}},
      {2, {1, 2, 3, 4}, {3, 4}},
      {3, {7, 8, 9}, {7, 8, 9}},
      {2, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    AnalisysObjData data;
    ASSERT_TRUE(data.AllocCur(c.slots));
    data.GetDay()[0].m_lDate = 99;  // an old bar: zeroed by the copy
    const std::vector<StockDay> bars = Dates(c.bars);
    data.CopyData(bars.empty() ? nullptr : bars.data(), static_cast<int>(bars.size()));
    EXPECT_EQ(DatesOf(data.GetDay(), data.GetDayCount()), c.expected) << c.slots << " slots";
  }
}

TEST(TechAnalysisData, SaveAndLoadCopyBetweenCurrentAndBaseBars) {
  AnalisysObjData data;
  data.LoadCur();  // no base bars: nothing
  data.SaveCur();  // no current bars: nothing
  EXPECT_FALSE(data.IsSave());

  const std::vector<StockDay> bars = Dates({20240102, 20240103, 20240104});
  ASSERT_TRUE(data.AllocCur(3));
  data.CopyData(bars.data(), 3);
  EXPECT_EQ(data.GetSrcData(), data.GetDay()) << "no base bars: the current ones";
  data.SaveCur();
  ASSERT_TRUE(data.IsSave());
  EXPECT_NE(data.GetSrcData(), data.GetDay());
  EXPECT_EQ(DatesOf(data.GetSrcData(), data.GetSrcCount()), DatesOf(bars.data(), 3));

  // The shown bars change (a period built from the base); loading brings the base back.
  ASSERT_TRUE(data.AllocCur(1));
  data.GetDay()[0].m_lDate = 20240105;
  data.LoadCur();
  EXPECT_EQ(DatesOf(data.GetDay(), data.GetDayCount()), DatesOf(bars.data(), 3));
  EXPECT_NE(data.GetDay(), data.GetSrcData());

  // A copy has blocks of its own with the same bars.
  AnalisysObjData copy(data);
  EXPECT_NE(copy.GetDay(), data.GetDay());
  EXPECT_NE(copy.GetSrcData(), data.GetSrcData());
  EXPECT_EQ(DatesOf(copy.GetSrcData(), copy.GetSrcCount()), DatesOf(bars.data(), 3));
  AnalisysObjData& alias = copy;
  copy = alias;  // itself: nothing lost
  EXPECT_EQ(copy.GetDayCount(), 3);
}

TEST(TechAnalysisData, SetNullEmptiesTheSetAndInvalidatesIt) {
  const CodeInfo ci = Code("000001");
  AnalisysObjData data(nullptr, 1, &ci);
  ASSERT_TRUE(data.AllocCur(2));
  ASSERT_TRUE(data.AllocSrc(5));
  data.SetRequestNext(1);
  data.m_lLastVolume = 1234;
  data.m_lLastMoney = 99;
  StockDay* cur = data.GetDay();
  data.SetNULL();
  EXPECT_EQ(data.IsValid(), 0);
  EXPECT_EQ(data.IsRequestNext(), 0);
  EXPECT_EQ(data.GetDayCount(), 0);
  EXPECT_EQ(data.GetDay(), nullptr);
  EXPECT_EQ(data.GetSrcData(), nullptr);
  EXPECT_EQ(data.m_lLastVolume, 0);
  EXPECT_EQ(::GlobalHandle(cur), nullptr);
  // What identifies the set stays.
  EXPECT_TRUE(data.IsStatus(1));
  EXPECT_EQ(std::memcmp(&data.GetCode(), &ci, sizeof ci), 0);
}

}  // namespace
