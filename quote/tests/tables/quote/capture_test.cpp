// The quote table as a user sees it after an answer and a push, captured for a person to
// look at under build/captures/quote/.
#include <gtest/gtest.h>

#include <vector>

#include "KqBase.h"
#include "PublicData.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "quote_table_support.h"

using quotetest::Answer;
using quotetest::QuoteTableTest;
using quotetest::Record;
using quotetest::Stock;

// Builds the answer by hand, checks the texts of the first rows and then saves a picture of the
// window. The colours themselves are left to whoever looks at the picture.
TEST_F(QuoteTableTest, AnAnsweredTableShowsItsRowsInRiseAndFallColours) {
  CKqGridTable table;
  Build(table, {10073, 10058, 10047, 10049, 10050, 10057, 10051, 10053, 10054}, 15, 590);
  const char* names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份", "上海机场",
                         "包钢股份", "华能国际", "皖通高速", "华夏银行"};
  std::vector<Stock> stocks;
  for (int i = 0; i < 10; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6000%02d", i);
    stocks.emplace_back((short)0x1101, code, names[i], 1000 + 100 * i);
  }
  Fill(table, stocks);
  std::vector<Record> quotes;
  for (int i = 0; i < 10; ++i) {
    Record r(stocks[i].m_stockCode, 112);
    const int prev = 1000 + 100 * i;
    // The rows take turns rising, falling and standing still: 1025 on 1000, 1060 on 1100, 1200 on
    // 1200.
    const int last = prev + (i % 3 == 0 ? 25 : i % 3 == 1 ? -40 : 0);
    r.I32(0, prev).I32(12, last).I32(4, prev + 50).I32(8, prev - 60).I32(16, 123400 + 1000 * i);
    quotes.push_back(r);
  }
  std::vector<char> answer(20, '\0');
  uint16_t type = 0x0201, count = 10;
  short length = 0;
  const uint8_t index = GetPacketIndex(1);
  // Building the request makes this index the table's latest. Without it the answer below would
  // not be taken.
  delete[] table.GetRequestData(nullptr, (char)index, &length, -1, nullptr, nullptr, nullptr);
  std::memcpy(answer.data(), &type, 2);
  // The 20-byte header holds the type at 0, the index at 2, the ask key at 4 and the record count
  // at 16. The records follow directly.
  answer[2] = (char)index;
  const uint32_t key = table.GetAskKey();
  std::memcpy(answer.data() + 4, &key, 4);
  std::memcpy(answer.data() + 16, &count, 2);
  for (const Record& r : quotes) answer.insert(answer.end(), r.bytes.begin(), r.bytes.end());
  quotetest::Deliver(table, answer);

  // Facts a user relies on: the sequence, the codes and names in front, signed figures.
  EXPECT_STREQ(table.GetItemText(1, 0), "1");
  EXPECT_STREQ(table.GetItemText(1, 1), CPublicData::GetDispCode(&stocks[0].m_stockCode));
  EXPECT_STREQ(table.GetItemText(2, 2), "白云机场");
  // The first character marks the direction: plus for a rise, minus for a fall, a space for no
  // change, in rows 1 to 3.
  EXPECT_EQ(table.GetItemText(1, 3)[0], '+');
  EXPECT_EQ(table.GetItemText(2, 3)[0], '-');
  EXPECT_EQ(table.GetItemText(3, 3)[0], ' ');

  // The table is repainted and the pending messages are handled before the capture, so the picture
  // shows the answered rows.
  table.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/quote_table.png").c_str()));
  table.DestroyWindow();
}
