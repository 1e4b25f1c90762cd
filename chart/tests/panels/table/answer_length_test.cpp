// The received length of an answer travels with it: an answer handed on after another was
// unpacked is still walked within its own length, and one whose length never came is
// refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CommRealTimeData.h"
#include "KqAnswer.h"
#include "KqBase.h"
#include "../panel_test_support.h"

namespace {

class Element : public CKqBase {
 public:
  StockUserInfo* GetStock() override { return &m_stock; }
  StockUserInfo m_stock;
};

TEST(AnswerLength, APushKeepsItsLengthWhileOthersAreUnpacked) {
  Element el;
  el.m_stock.m_stockCode.m_marketType = 0x1101;
  StoreFixedText(el.m_stock.m_stockCode.m_code, "600000", 6);
  const KqStockRealTime q{};
  std::vector<char> push = paneltest::PushAnswer({paneltest::Entry(el.m_stock.m_stockCode, StockOtherData{}, q)});
  std::vector<char> rec = paneltest::EventRecord(push);
  ASSERT_NE(GetAnswerData(rec.data()), nullptr);

  // Twenty other answers arrive while the first is handed on.
  std::vector<std::vector<char>> others(20, push);
  for (int i = 0; i < 3; ++i) {
    std::vector<char> r = paneltest::EventRecord(others[i]);
    GetAnswerData(r.data());
  }
  CommRealTimeData* found = nullptr;
  auto* head = reinterpret_cast<AnsKqAutoPushData*>(push.data());
  EXPECT_EQ(el.IsMyEverytimeData(head, &found, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(found, reinterpret_cast<CommRealTimeData*>(push.data() + 20));
  EXPECT_EQ(GetDeliveredLength(push.data()), (int)push.size());

  for (int i = 3; i < 20; ++i) {
    std::vector<char> r = paneltest::EventRecord(others[i]);
    GetAnswerData(r.data());
  }
  EXPECT_EQ(GetDeliveredLength(push.data()), -1) << "long gone from delivery";
  EXPECT_EQ(el.IsMyEverytimeData(head, &found, nullptr, nullptr, nullptr), -1) << "refused without its length";

  // Its own length, given, bounds the walk: a byte short and the entry does not fit.
  found = nullptr;
  EXPECT_EQ(FindRealTimeRecord(push.data(), (int)push.size() - 1, &el.m_stock.m_stockCode, &found), -1);
  EXPECT_EQ(FindRealTimeRecord(push.data(), (int)push.size(), &el.m_stock.m_stockCode, &found), 0);
}

// One delivery, one walk: the objects of a view offered the same push find the entry the
// first of them found; the next delivery walks again, whatever the buffer holds by then.
TEST(AnswerLength, ADeliveryWalksAPushOnceForAllItsObjects) {
  CodeInfo mine{}, other{};
  mine.m_marketType = other.m_marketType = 0x1101;
  StoreFixedText(mine.m_code, "600000", 6);
  StoreFixedText(other.m_code, "600001", 6);
  const KqStockRealTime q{};
  std::vector<char> push = paneltest::PushAnswer(
      {paneltest::Entry(other, StockOtherData{}, q), paneltest::Entry(mine, StockOtherData{}, q)});
  const int length = (int)push.size();
  CommRealTimeData* found = nullptr;
  {
    DeliveryScope delivery;
    ASSERT_EQ(FindRealTimeRecord(push.data(), length, &mine, &found), 1);
    CommRealTimeData* first = found;
    // The buffer changes under the delivery (it never does in the client): the entry found
    // stands for the rest of this delivery, so the walk was not made again.
    std::memcpy(first->m_ciStockCode.m_code, "999999", 6);
    found = nullptr;
    EXPECT_EQ(FindRealTimeRecord(push.data(), length, &mine, &found), 1);
    EXPECT_EQ(found, first);
    EXPECT_EQ(FindRealTimeRecord(push.data(), length, &other, &found), 0) << "another code is looked up";
    {
      DeliveryScope nested;  // a fan-out inside the fan-out shares its look-ups
      EXPECT_EQ(FindRealTimeRecord(push.data(), length, &mine, &found), 1);
    }
    EXPECT_EQ(FindRealTimeRecord(push.data(), length - 1, &mine, &found), -1) << "another length walks";
  }
  DeliveryScope next;
  EXPECT_EQ(FindRealTimeRecord(push.data(), length, &mine, &found), -1) << "a new delivery walks the buffer as it is";
}

}  // namespace
