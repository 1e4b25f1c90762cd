// The bar editor's fields: values read and shown by price unit, dates as text and in words,
// edits at a bar that keep the keys in order, and the futures codes of one contract file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/bars/BarFields.h"

namespace {

using namespace kr::quote::bars;

// The bar is zeroed first, so only the key and the close differ from zero; the tests use the close
// to tell which bar ended up where.
StockDay Bar(uint32_t key, int32_t close) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lClosePrice = close;
  return b;
}

// Keys are compared unsigned, since a minute key can pass 2^31 and would be negative in the signed
// date field.
std::vector<uint32_t> Keys(const std::vector<StockDay>& v) {
  std::vector<uint32_t> k;
  for (const StockDay& b : v) k.push_back((uint32_t)b.m_lDate);
  return k;
}

TEST(BarFields, ValuesAreReadByThePriceUnitAndCutTowardZero) {
  struct Case {
    long unit;
    std::string price;
    int32_t stored;
  };
  // The stored price is the text times the unit with the fraction dropped: 12.3456 at 1000 is
  // 12345.6 and gives 12345, and -1.2345 gives -1234, not -1235. 0.07 has no exact binary form,
  // yet must still give 7.
  for (const Case& c : {Case{100, "12.5", 1250}, Case{1000, "12.3456", 12345}, Case{1000, "-1.2345", -1234},
                        Case{100, "0.07", 7}}) {
    const auto bar = ReadBar({"20170415", c.price, c.price, c.price, c.price, "100", "0"}, c.unit);
    ASSERT_TRUE(bar) << c.price;
    EXPECT_EQ(bar->m_lOpenPrice, c.stored) << c.price << " at unit " << c.unit;
    EXPECT_EQ(bar->m_lClosePrice, c.stored);
  }
  // The texts run date, four prices, volume, turnover. The turnover 123456789 is stored as 123456,
  // so its last three digits are lost and it is shown as 123456000.
  const auto bar = ReadBar({"20170415", "1", "1", "1", "1", "3000000000", "123456789"}, 100);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->m_lMoney, 123456) << "the turnover is kept in thousands";
  EXPECT_EQ(bar->m_lTotal, 3000000000u) << "a volume above 2^31";
  const BarTexts shown = ShowBar(*bar, 100, 2);
  EXPECT_EQ(shown.turnover, "123456000");
  EXPECT_EQ(shown.volume, "3000000000");
  EXPECT_EQ(shown.close, "1.00");
  EXPECT_FALSE(ReadBar({"20170415", "x", "1", "1", "1", "1", "1"}, 100)) << "no number";
  EXPECT_FALSE(ReadBar({"-5", "1", "1", "1", "1", "1", "1"}, 100)) << "no key";
}

TEST(BarFields, DatesAsTextAndInWords) {
  // 15 April 2017 09:30 as a minute key: (2017 - 1990) x 10^8 + 04150930, past 2^31.
  const uint32_t minute = 2704150930u;
  EXPECT_EQ(DateKeyText(minute), "2704150930") << "unsigned, not negative";
  EXPECT_EQ(ParseDateKey(DateKeyText(minute)), minute);
  // A short key is padded with zeros to six digits.
  EXPECT_EQ(DateKeyText(930), "000930");
  // The second argument is the period, and it decides how the key is read: 6 takes year, month and
  // day as written, while 1 and 2 take a minute key counted from 1990.
  EXPECT_EQ(DateInWords(20170415, 6), "2017年04月15日");
  EXPECT_EQ(DateInWords(minute, 2), "2017年04月15日-09:30");
  EXPECT_EQ(DateInWords(minute, 1), "2017年04月15日-09:30");
  EXPECT_EQ(DateInWords(20170415, 7), "") << "weekly bars are not stored";
  EXPECT_EQ(PeriodCodeOf(1), 192);
  EXPECT_EQ(PeriodCodeOf(2), 48);
  EXPECT_EQ(PeriodCodeOf(6), 16);
  // Zero is the answer for a period without a code of its own, as with the weekly 7.
  EXPECT_EQ(PeriodCodeOf(7), 0);
  // This is 2^32, one more than a key can hold; it is refused and does not wrap round to 0.
  EXPECT_FALSE(ParseDateKey("4294967296"));
}

TEST(BarFields, EditsAtABarKeepTheKeysInOrder) {
  std::vector<StockDay> bars;
  // The keys run 20240101, 20240103 and so on to 20240119, so there is one free date between any
  // two neighbours for an insert.
  for (uint32_t d = 0; d < 10; ++d) bars.push_back(Bar(20240101 + d * 2, (int32_t)d));
  const StockDay between = Bar(20240106, 99);  // between bar 2 (0105) and bar 3 (0107)
  // The edit returns a new array and leaves bars alone, which is why each edit below starts again
  // from the same ten bars.
  const auto inserted = EditBars(bars, 3, EditMode::kInsert, between);
  ASSERT_TRUE(inserted);
  ASSERT_EQ(inserted->size(), 11u);
  EXPECT_EQ((*inserted)[3].m_lClosePrice, 99);
  EXPECT_EQ((*inserted)[4].m_lClosePrice, 3) << "the old bar 3 moved to 4";
  // A delete needs only the index: the blank bar passed here has date 0, which would be out of
  // order for the other modes.
  const auto deleted = EditBars(bars, 3, EditMode::kDelete, StockDay{});
  ASSERT_TRUE(deleted);
  ASSERT_EQ(deleted->size(), 9u);
  EXPECT_EQ((*deleted)[3].m_lClosePrice, 4);
  StockDay changed = bars[3];
  changed.m_lClosePrice = 77;
  const auto edited = EditBars(bars, 3, EditMode::kChange, changed);
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->size(), 10u);
  EXPECT_EQ((*edited)[3].m_lClosePrice, 77);
  // Bar 4 is 20240109, so 20240130 at bar 3 would break the order. Keys must rise strictly, so an
  // equal date is refused as well.
  EXPECT_FALSE(EditBars(bars, 3, EditMode::kChange, Bar(20240130, 1))) << "a date past its neighbour";
  EXPECT_FALSE(EditBars(bars, 3, EditMode::kInsert, Bar(20240105, 1))) << "a date equal to its neighbour";
  EXPECT_FALSE(EditBars(bars, 10, EditMode::kChange, changed)) << "no such bar";
}

TEST(BarFields, FuturesCodesPerSubMarket) {
  struct Case {
    uint16_t type;
    const char* code;
    const char* result;  // nullptr: no result
  };
  // The market type picks the rule: 0x4201 turns cs1705 into cs05, 0x4101 turns cu1705 into c705,
  // and 0x4501 leaves the code whole. The same rb1710 has a result under 0x4402 and none under
  // 0x4401. A code without letters or a type that is not futures gives none.
  const Case cases[] = {
      {0x4201, "cs1705", "cs05"}, {0x4101, "cu1705", "c705"}, {0x4301, "ag1712", "ag71"},
      {0x4402, "rb1710", "rb10"}, {0x4401, "rb1710", nullptr}, {0x4501, "IF1705", "IF1705"},
      {0x4201, "123456", nullptr}, {0x1101, "600000", nullptr}, {0x4101, "123", nullptr},
  };
  for (const Case& c : cases) {
    CodeInfo key{};
    key.m_marketType = (short)c.type;
    // The terminator is not copied; the zeroed key supplies it.
    std::memcpy(key.m_code, c.code, std::strlen(c.code));
    const auto out = NormalizeFuturesCode(key);
    if (!c.result) {
      EXPECT_FALSE(out) << c.code;
      continue;
    }
    ASSERT_TRUE(out) << c.code;
    EXPECT_EQ(std::string(out->GetCode()), c.result) << std::hex << c.type << " " << c.code;
    EXPECT_EQ(out->m_marketType, key.m_marketType);
  }
}

TEST(BarFields, BarFilesOfWholeOrderedBarsOnlyAreLoaded) {
  // A bar file is raw 40-byte records with no header, so ten bars make the 400 bytes used below; a
  // change in the size of StockDay would change the file format.
  static_assert(sizeof(StockDay) == 40);
  std::vector<StockDay> ten;
  for (uint32_t i = 0; i < 10; ++i) ten.push_back(Bar(20240101 + i, (int32_t)i));
  ten[4].m_nMarkId = 77;
  const std::string whole(reinterpret_cast<const char*>(ten.data()), 400);
  const BarFileContent loaded = ReadBarFileContent(whole);
  ASSERT_EQ(loaded.kind, BarFileKind::kBars);
  ASSERT_EQ(loaded.bars.size(), 10u);
  EXPECT_EQ(Keys(loaded.bars), Keys(ten));
  EXPECT_EQ(loaded.bars[9].m_lClosePrice, 9);
  EXPECT_EQ(loaded.bars[4].m_nMarkId, 0) << "a mark id means nothing on disk";
  EXPECT_EQ(ReadBarFileContent("").kind, BarFileKind::kEmpty) << "0 bytes: nothing, no message";
  // 401 is not a multiple of 40, and the whole file is refused; the ten complete bars before the
  // extra byte are not handed out.
  const BarFileContent odd = ReadBarFileContent(whole + "x");
  EXPECT_EQ(odd.kind, BarFileKind::kBad) << "401 bytes";
  EXPECT_TRUE(odd.bars.empty());
  std::vector<StockDay> swapped = ten;
  // The length is still right here, so only the check of the keys can reject this content.
  std::swap(swapped[2], swapped[3]);
  EXPECT_EQ(ReadBarFileContent(std::string(reinterpret_cast<const char*>(swapped.data()), 400)).kind,
            BarFileKind::kBad)
      << "keys out of order";
}

TEST(BarFields, ASaveOverTheChartsFileKeepsTheHistoryBeforeTheChartsBars) {
  struct Case {
    std::vector<uint32_t> file, chart, saved;
  };
  // File bars older than the chart's first bar are kept, and from there on the chart alone counts:
  // a chart starting at 4 keeps 1, 2 and 3 from the file. An empty chart saves nothing, whatever
  // the file holds.
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, {4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {{1, 2, 3, 4, 5}, {3, 5}, {1, 2, 3, 5}},  // bar 4 deleted in the chart
      {{5, 6}, {1, 2}, {1, 2}},                   // the chart reaches further back
      {{}, {7}, {7}},
      {{1, 2}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<StockDay> file, chart;
    for (uint32_t k : c.file) file.push_back(Bar(k, 1));
    // Closes of 1 for the file and 2 for the chart show which side a saved bar came from when both
    // have its key.
    for (uint32_t k : c.chart) chart.push_back(Bar(k, 2));
    const std::vector<StockDay> saved = WithOlderFileBars(file, chart);
    EXPECT_EQ(Keys(saved), c.saved);
    for (const StockDay& b : saved)
      if (std::find(c.chart.begin(), c.chart.end(), (uint32_t)b.m_lDate) != c.chart.end())
        EXPECT_EQ(b.m_lClosePrice, 2) << "the chart's bar wins";
  }
}

TEST(BarFields, SavesAreAtomicWithFlagsAndMarkIdsZeroAndLoadBack) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bar_fields_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "600000.day").string();
  // A missing file and an empty one are different kinds, so a caller can tell them apart.
  EXPECT_EQ(LoadBarFileAt(path).kind, BarFileKind::kMissing);
  std::vector<StockDay> bars;
  for (uint32_t i = 0; i < 10; ++i) bars.push_back(Bar(20240101 + i, 100 + (int32_t)i));
  // The flag and the mark id are set only to show that neither survives the save.
  bars[3].m_nMark = 0x0800;
  bars[3].m_nMarkId = 5;
  ASSERT_TRUE(SaveBarFileAt(path, bars));
  EXPECT_EQ(std::filesystem::file_size(path), 400u);
  const BarFileContent back = LoadBarFileAt(path);
  ASSERT_EQ(back.kind, BarFileKind::kBars);
  EXPECT_EQ(Keys(back.bars), Keys(bars));
  EXPECT_EQ(back.bars[3].m_nMark, 0) << "flags are not saved";
  EXPECT_EQ(back.bars[9].m_lClosePrice, 109);
  // An unordered array is refused and the file stays as it was.
  std::vector<StockDay> unordered = bars;
  std::swap(unordered[0], unordered[1]);
  // The order is checked before the file is replaced, so the earlier save can still be read
  // afterwards.
  EXPECT_FALSE(SaveBarFileAt(path, unordered));
  EXPECT_EQ(Keys(LoadBarFileAt(path).bars), Keys(bars));
  // Saving no bars leaves a file of 0 bytes and does not remove it, so it loads as empty, not
  // missing.
  ASSERT_TRUE(SaveBarFileAt(path, {}));
  EXPECT_EQ(LoadBarFileAt(path).kind, BarFileKind::kEmpty);
  std::error_code ec;
  // With the error code argument, a failed cleanup is ignored and does not throw out of the test.
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
