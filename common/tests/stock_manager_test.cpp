/*
 * Checks the static stock manager: instrument lookup with its fallback record, price decimals and
 * lot sizes, page numbers, packed times, restricted markets, walking through a kind and the pinyin
 * initials of names. Tests that need instruments load them with AddMarket, and the lookups then go
 * through static calls without a manager object. Stocks, pinyin table and restricted markets are
 * therefore shared by all tests, and the fixture clears them after each one so that one test's
 * markets cannot decide the next one's results.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <ctime>
#include <string>

#include "KqFilePath.h"
#include "market_fixture.h"

using sysbench_test::AddMarket;
using sysbench_test::Kind;

namespace {

class StockManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CStockManager::FreeStock();
    CStockManager::DeleteVoice();
    ClearFilterMarkets();
  }
  static CodeInfo Code(short type, const char* code) {
    CodeInfo ci = {type, {}};
    StoreFixedText(ci.m_code, code, 6);
    return ci;
  }
};

// Plays the host program: the name and the close of 42 show that the hook really filled the
// default record.
void CopyCurrent(void* record, int) {
  auto* rec = static_cast<StockUserInfo*>(record);
  StoreFixedText(rec->m_stockName, "current", 16);
  rec->m_prevClose = 42;
}

TEST_F(StockManagerTest, DefaultRecordAndHostHook) {
  ASSERT_NE(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "x"}}), nullptr);
  const StockUserInfo* def = CStockManager::GetStockUserInfo("999999", 0, 1, 1);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->m_stockCode.m_marketType, 0x1101);
  EXPECT_EQ(def->GetCode(), "000000");
  EXPECT_EQ(def->GetName(), "") << "without a host hook the record keeps its own fields";
  // Two things hold the default record back: 0x11 instead of 1 as the third argument, and 0 as the
  // last one. The caller then has to handle null.
  EXPECT_EQ(CStockManager::GetStockUserInfo("999999", 0, 0x11, 1), nullptr);
  EXPECT_EQ(CStockManager::GetStockUserInfo("999999", 0, 1, 0), nullptr);
  // A null key yields the same pointer as the unknown code did, so the default is one shared
  // record and not a new one for each call.
  EXPECT_EQ(CStockManager::GetStockUserInfo((const CodeInfo*)nullptr, 1), def);
  CodeInfo known = Code(0x1101, "600036");
  EXPECT_EQ(CStockManager::GetStockUserInfo(&known, 0)->GetCode(), "600036");
  KqPrivateKey key;
  key = known;
  EXPECT_EQ(key.GetStock()->GetCode(), "600036");

  ASSERT_TRUE(InstallCurrentCodeHook(CopyCurrent));
  // A second install is refused even for the same function; the hook has to be removed first.
  EXPECT_FALSE(InstallCurrentCodeHook(CopyCurrent)) << "the first host keeps the hook";
  EXPECT_EQ(CStockManager::GetDefaultCodeInfo()->GetName(), "current");
  EXPECT_EQ(CStockManager::GetDefaultCodeInfo()->m_prevClose, 42);
  RemoveCurrentCodeHook(CopyCurrent);
  EXPECT_EQ(g_g_ZetSetCurrentCode, nullptr);
}

TEST_F(StockManagerTest, PriceUnitDecimalsAndLots) {
  AddMarket(0x1100, 20240105, {{0x1100, "I", 1000}, {0x1101, "A", 1000}, {0x1102, "B", 1000}, {0x1103, "C", 1000, {}, 3}},
            {{0x1100, "000001", "i"}, {0x1101, "132001", "bond"}, {0x1101, "600036", "a"}, {0x1102, "900901", "b"},
             {0x1103, "600001", "c"}});
  // A kind's index in its market is the low four bits of its type.
  AddMarket(0x8100, 20240105, {{0x8100, "X", 10000}, {0x8101, "Y", 10}},
            {{0x8100, "EURUSD", "e", 65432}, {0x8101, "USDJPY", "j", 65432}});
  AddMarket(0x4500, 20240105, {{0x4500, "F0", 1}, {0x4501, "F1", 1}}, {{0x4500, "A", "a"}, {0x4501, "B", "b"}});

  // Where the unit decides, the decimals are its power of ten: 10000 gives 4 for EURUSD, 10 gives
  // 1 for USDJPY and 1 gives 0 for B. In market 0x1100 the code matters too: 132001 has 3 decimals
  // and 600036 has 2, though both are of kind 0x1101 with unit 1000. Types whose market is not
  // loaded, such as 0x2101 or 0x5402, still get a number.
  const struct {
    unsigned short type;
    const char* code;
    short decimals;
  } decimals[] = {
      {0x1101, "132001", 3}, {0x1101, "600036", 2}, {0x1102, "900901", 3}, {0x1103, "600001", 3},
      {0x1104, "600002", 4}, {0x1109, "510050", 3}, {0x8100, "EURUSD", 4}, {0x8101, "USDJPY", 1},
      {0x4501, "B", 0},      {0x2101, "00700", 3},  {0x5401, "X", 3},      {0x5402, "X", 4},
      {0x5001, "X", 2},      {0x3001, "X", 2},
  };
  for (const auto& c : decimals) {
    CodeInfo ci = Code((short)c.type, c.code);
    EXPECT_EQ(CStockManager::GetStockPriceDecimal(&ci), c.decimals) << std::hex << c.type << " " << c.code;
  }
  EXPECT_EQ(CStockManager::GetStockPriceDecimal((const CodeInfo*)nullptr), 2);
  EXPECT_EQ(CStockManager::GetStockPriceDecimal(CStockManager::GetStockUserInfo("USDJPY", 0, 1, 0)), 1);

  // A type without a loaded market and a null key give unit 1, not 0, so a caller can divide by
  // the result.
  EXPECT_EQ(CStockManager::GetStockPriceUnit((short)0x1101), 1000);
  EXPECT_EQ(CStockManager::GetStockPriceUnit((short)0x3001), 1);
  EXPECT_EQ(CStockManager::GetStockPriceUnit((const CodeInfo*)nullptr), 1);

  // Lots of 5 and 100 are used as given; 0, a negative number or one above 100 is dropped and the
  // type decides. So 500 becomes 100 for 0x1101 and 0x4501, while -3 becomes 1 for 0x5001.
  const struct {
    unsigned short type;
    short lot;
    long hand;
  } lots[] = {{0x1101, 100, 100}, {0x1101, 5, 5},     {0x1101, 500, 100}, {0x1101, 0, 100}, {0x1103, 0, 1},
              {0x1100, 0, 1},     {0x4501, 500, 100}, {0x4502, 0, 1},     {0x8101, 0, 1},   {0x5001, -3, 1}};
  for (const auto& c : lots) EXPECT_EQ(CStockManager::GetStockHand((short)c.type, c.lot), c.hand) << std::hex << c.type;
  CodeInfo sh10 = Code(0x110A, "1"), hk = Code(0x2101, "00700"), fut = Code(0x4102, "X"), stock = Code(0x1101, "1"),
           index = Code(0x1100, "1");
  EXPECT_EQ(CStockManager::GetStockHand(&sh10, (short)0), 1);
  EXPECT_EQ(CStockManager::GetStockHand(&hk, (short)500), 1);
  EXPECT_EQ(CStockManager::GetStockHand((const CodeInfo*)nullptr, (short)0), 1);
  // The lot is read from a different offset for each type: 68 for the future, 104 for the stock
  // and 76 for the index. Three different values are planted so that a read from the wrong place
  // shows up in the result.
  unsigned char quote[128] = {};
  const int32_t ten = 10, twoHundred = 200, fifty = 50;
  memcpy(quote + 68, &ten, 4);
  memcpy(quote + 104, &twoHundred, 4);
  memcpy(quote + 76, &fifty, 4);
  EXPECT_EQ(CStockManager::GetStockHand(&fut, quote), 10);
  EXPECT_EQ(CStockManager::GetStockHand(&stock, quote), 100) << "a lot above 100 falls back to the rules";
  EXPECT_EQ(CStockManager::GetStockHand(&index, quote), 50);
  EXPECT_EQ(CStockManager::GetStockHand(&hk, quote), 1);
}

TEST_F(StockManagerTest, PageTypes) {
  // Lower case in 1a0002 and the trailing blanks after 2A01 do not hinder the match. For a code
  // without a page of its own, such as 399001, one function answers -1 and the other 40.
  const struct {
    const char* code;
    long page;
  } codes[] = {{"1A0001", 18}, {"1a0002", 19}, {"399106", 25}, {"2A01  ", 27}, {"2A03", 29}, {"399001", -1}};
  for (const auto& c : codes) {
    EXPECT_EQ(CStockManager::GetPageTypeByCode(c.code), c.page) << c.code;
    EXPECT_EQ(CStockManager::GetPageTypeFromCode(c.code), c.page == -1 ? 40 : c.page) << c.code;
  }
  CodeInfo stock = Code(0x1101, "600036"), index = Code(0x1100, "1A0001");
  EXPECT_EQ(CStockManager::GetPageTypeByCode(&stock), 96);
  EXPECT_EQ(CStockManager::GetPageTypeByCode(&index), 18);
  // The way back is not an exact inverse: 1A0001 has page 18, yet pages 17 and 34 lead to it, and
  // page 25 gives 2C01 although 399106 maps to 25. Pages 15 and 35 have no code, which is reported
  // as an empty text with type -1.
  const struct {
    long page;
    short type;
    const char* code;
  } pages[] = {{15, -1, ""},         {35, -1, ""},         {16, 0x1100, "1B0007"}, {17, 0x1100, "1A0001"},
               {25, 0x1200, "2C01"}, {28, 0x1200, "2A02  "}, {31, 0x1200, "2A01  "}, {34, 0x1100, "1A0001"}};
  for (const auto& c : pages) {
    short type = 0;
    EXPECT_EQ(CStockManager::GetCodeByPageType(c.page, type), c.code) << c.page;
    EXPECT_EQ(type, c.type) << c.page;
  }
}

TEST_F(StockManagerTest, MinuteTimeUpTo2032) {
  // mktime takes local time, and -1 leaves daylight saving to the library; a fixed 0 could move a
  // June time by an hour.
  auto at = [](int y, int mo, int d, int h, int mi) {
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_isdst = -1;
    return (__time64_t)mktime(&t);
  };
  // The time is packed as decimal digits, years since 1990 and then month, day, hour and minute:
  // 2013-04-15 09:30 becomes 23 04 15 09 30. The year 2032 starts with 42 and stays below
  // 4294967295, the largest unsigned 32-bit value; 2033 would need 4301010000 and gives 0 instead.
  const struct {
    __time64_t t;
    long value;
  } cases[] = {
      {at(1999, 12, 31, 23, 59), 912312359L},
      {at(2013, 4, 15, 9, 30), 2304150930L},
      {at(2032, 12, 31, 23, 59), 4212312359L},
      {at(2033, 1, 1, 0, 0), 0},   // does not fit 32 bits
      {at(2099, 6, 1, 0, 0), 0},
      {at(1989, 6, 1, 0, 0), 0},   // before the field's first year
      {at(1990, 1, 1, 0, 0), 1010000L},
  };
  for (const auto& c : cases) EXPECT_EQ(CStockManager::ZetGetTime(&c.t), c.value) << c.t;
  EXPECT_EQ(CStockManager::ZetGetTime(nullptr), 0);
}

TEST_F(StockManagerTest, RestrictedMarketsCompareByValue) {
  AddFilterMarket(0x1100);
  EXPECT_EQ(IsFilterMarket(0x1100), 1);
  EXPECT_EQ(IsFilterMarket(0x1101), 1) << "instruments of a restricted market";
  EXPECT_EQ(IsFilterMarket(1100), 0) << "the decimal reading of the hex digits is another market";
  EXPECT_EQ(IsFilterMarket(0x1200), 0);
  // As a short this market is negative, -4096, so a comparison that widens only one side would
  // miss it.
  AddFilterMarket((short)0xF000);
  EXPECT_EQ(IsFilterMarket((short)0xF000), 1);
}

TEST_F(StockManagerTest, WalkingAKindWraps) {
  AddMarket(0x1200, 20240105, {{0x1200, "I"}, {0x1201, "A"}},
            {{0x1200, "399001", "i"}, {0x1201, "000001", "a"}, {0x1201, "000002", "b"}, {0x1201, "000004", "c"}});
  // The index stands at position 0 and the three stocks at 1 to 3. The second argument widens the
  // count from the kind, 3, to the whole market, 4.
  EXPECT_EQ(CStockManager::GetStockTotal(0x1201, 0), 3);
  EXPECT_EQ(CStockManager::GetStockBegin(0x1201), 1);
  EXPECT_EQ(CStockManager::GetStockTotal(0x1201, 1), 4);
  // Walking past either end comes back to the other end of the same kind and does not step onto
  // the index.
  EXPECT_EQ(CStockManager::GetNextStockUserInfo("000004", 0x1201, 1)->GetCode(), "000001");
  EXPECT_EQ(CStockManager::GetPrevStockUserInfo("000001", 0x1201, 1)->GetCode(), "000004");
  EXPECT_EQ(CStockManager::GetNextStockUserInfo("000001", 0x1201, 1)->GetCode(), "000002");
  EXPECT_EQ(CStockManager::GetNextStockUserInfo("123456", 0x1201, 1), nullptr);
  EXPECT_EQ(CStockManager::GetMainIndexInfo(0x1200)->GetCode(), "399001");
  EXPECT_EQ(CStockManager::GetStockUserInfoOnly("000002")->GetCode(), "000002");
  EXPECT_EQ(CStockManager::GetStockUserInfoOnly("399001"), nullptr) << "indexes are skipped";
  EXPECT_EQ(CStockManager::GetStockUserInfoCompact("000002", 0, 1, 0)->GetCode(), "000002");
}

TEST_F(StockManagerTest, PinyinInitialsFromTheLettersFile) {
  // 重 C,Z  行 H,X  长 C,Z  国 G
  const char* text =
      "[C]\r\nC=\xD6\xD8,\xB3\xA4\r\n[G]\r\nG=\xB9\xFA\r\n[H]\r\nH=\xD0\xD0\r\n"
      "[X]\r\nX=\xD0\xD0\r\n[Z]\r\nZ=\xD6\xD8,\xB3\xA4\r\n";
  {
    // The inner block closes the file before ReadVoiceLib opens it. The text is written as raw GBK
    // bytes, and a character with two readings is listed under both letters.
    CFile f(CKqFilePath::GetPath(4) + "pyjc.dat", CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    f.Write(text, (UINT)strlen(text));
  }
  CStockManager::ReadVoiceLib();
  // The result is four groups of four bytes, one combination of readings in each. With C or Z,
  // then H or X, then G, the third name fills all four: CHG, ZXG, CXG, ZHG. A fifth character is
  // cut off, and a group with four letters has no NUL of its own.
  const struct {
    const char* name;
    const char* groups;  // 16 bytes, '.' for NUL
  } cases[] = {
      {"\xB9\xFA", "G..............."},
      {"\xB9\xFA\xD0\xD0", "GH..GX.........."},
      {"\xD6\xD8\xD0\xD0\xB9\xFA", "CHG.ZXG.CXG.ZHG."},
      {"a\x81\x40\xB9\xFA", "G..............."},  // letters and unlisted characters add nothing
      {"\xB9\xFA\xB9\xFA\xB9\xFA\xB9\xFA\xB9\xFA", "GGGG............"},
  };
  for (const auto& c : cases) {
    char out[16];
    // The q bytes show that the call itself clears the unused part of the buffer.
    memset(out, 'q', sizeof(out));
    CStockManager::WordToPYJC(c.name, out, (int)strlen(c.name));
    std::string got;
    for (char ch : out) got += ch ? ch : '.';
    EXPECT_EQ(got, c.groups) << c.name;
  }
  CStockManager::DeleteVoice();
  char out[16];
  // Once the table is deleted, the same character that gave G before gives an empty text.
  CStockManager::WordToPYJC("\xB9\xFA", out, 2);
  EXPECT_EQ(out[0], '\0');
}

}  // namespace
