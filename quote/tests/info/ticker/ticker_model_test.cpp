// The ticker's settings record, its strip layout and hit tests, the scroll step, the field
// texts of a stock item and the bounded reading of the answers it takes.
#include <gtest/gtest.h>

#include <CommRealTimeData.h>
#include <InfoRequests.h>
#include <MarketRecords.h>

#include <cstring>
#include <vector>

#include "info/ticker/ScollSetSheet.h"
#include "info/ticker/TickerModel.h"
#include "info/ticker/TickerSettings.h"

namespace {

using namespace kr::quote::ticker;

// Sets values other than the defaults, checks their offsets and reads them back. The parts at the
// end join up: the rectangle's 16 bytes from 138 reach 154, and 162 bytes of field text from there
// end at 316, the record's size.
TEST(TickerSettings, RoundTripsItsBytesAndIgnoresAnotherLength) {
  static_assert(kSettingsBytes == 316);
  TickerSettings s;
  s.textColour = 0x123456, s.period = 40, s.singleClick = 0, s.mode = 0x4101, s.direction = 3;
  std::strcpy(s.block, "我的板块");
  s.floating = RECT{10, 20, 410, 60};
  std::strcpy(s.font.lfFaceName, "黑体");
  s.font.lfHeight = -16;
  WriteFieldText({10047, 10049, 10071}, s.fields);
  unsigned char bytes[kSettingsBytes];
  Encode(s, bytes);
  // Fields sit where the stored value has them.
  int32_t period;
  std::memcpy(&period, bytes + 24, 4);
  EXPECT_EQ(period, 40);
  uint16_t mode;
  std::memcpy(&mode, bytes + 100, 2);
  EXPECT_EQ(mode, 0x4101);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 106), "我的板块");
  EXPECT_EQ(std::memcmp(bytes + 154, "10047;10049;10071;", 18), 0);
  int32_t left;
  std::memcpy(&left, bytes + 138, 4);
  EXPECT_EQ(left, 10);

  TickerSettings back;
  ASSERT_TRUE(Decode(bytes, kSettingsBytes, back));
  EXPECT_EQ(back.textColour, 0x123456u);
  EXPECT_EQ(back.direction, 3);
  EXPECT_STREQ(back.font.lfFaceName, "黑体");
  EXPECT_EQ(back.font.lfHeight, -16);
  EXPECT_EQ(CRect(back.floating), CRect(10, 20, 410, 60));
  EXPECT_EQ(ParseFieldText(back.fields, sizeof back.fields), (std::vector<int>{10047, 10049, 10071}));

  // One byte short, Decode refuses and leaves the target as constructed, with the default period
  // 80 and mode 0x0902.
  TickerSettings untouched;
  EXPECT_FALSE(Decode(bytes, kSettingsBytes - 1, untouched));
  EXPECT_EQ(untouched.period, 80);
  EXPECT_EQ(untouched.mode, 0x0902);
}

// An id takes six bytes, five digits and a semicolon, so 27 ids fill the 162 bytes to the last. No
// room is left for a terminator, and the parser has to go by the size it is given.
TEST(TickerSettings, FieldTextDefaultsSlotsAndTheTwentySeventhField) {
  const char empty[162] = {};
  EXPECT_EQ(ParseFieldText(empty, sizeof empty), (std::vector<int>{10047, 10049, 10050, 10057, 10052, 10051, 10048}));
  std::vector<int> ids;
  for (int i = 0; i < 27; ++i) ids.push_back(10047 + i);
  char text[162];
  WriteFieldText(ids, text);
  EXPECT_EQ(std::memcmp(text + 6 * 26, "10073;", 6), 0) << "each id has a slot of its own, unterminated";
  EXPECT_EQ(ParseFieldText(text, sizeof text), ids);

  ShownFields() = ids;
  // With false, ToggleField just tells whether the id is shown, which is why 27 fields remain two
  // lines down. With true it switches the id: 10099 is refused while the list is full and goes in
  // at the end once 10050 is out.
  EXPECT_TRUE(ToggleField(10050, false));
  EXPECT_FALSE(ToggleField(10099, true)) << "a 28th field could not be stored";
  EXPECT_EQ(ShownFields().size(), 27u);
  EXPECT_TRUE(ToggleField(10050, true));
  EXPECT_FALSE(ToggleField(10050, false));
  EXPECT_TRUE(ToggleField(10099, true));
  EXPECT_EQ(ShownFields().back(), 10099);
}

TEST(TickerSettingsPage, SpeedAndPeriod) {
  // A higher track position means a shorter period: the values follow 101 - position, so 50 gives
  // 51 and 100 gives 1. Position 0 stands apart and gives 0.
  struct Case {
    int position, period;
  } cases[] = {{0, 0}, {100, 1}, {1, 100}, {50, 51}};
  for (const Case& c : cases) EXPECT_EQ(PeriodForTrackPosition(c.position, 0, 100), c.period) << c.position;
  int stored = 0;
  // The argument is taken by reference and changed here: 0 becomes 51, whose position is 101 - 51
  // = 50.
  EXPECT_EQ(TrackPositionForPeriod(stored), 50);
  EXPECT_EQ(stored, 51) << "a stored 0 opens as 51";
  int fast = 1;
  EXPECT_EQ(TrackPositionForPeriod(fast), 100);
}

// ---- layout and hit tests -----------------------------------------------------------------

struct Strip {
  // The pointers in ptrs lead into items, so items gets its final size before they are taken and
  // must not grow afterwards.
  std::vector<TickerItem> items;
  std::vector<TickerItem*> ptrs;
  int extent = 0, offset = 0;
  // Items of the given text widths (a negative width: an item without an image).
  Strip(std::vector<int> widths, bool multi, int start = -1, int gap = 5) {
    items.resize(widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
      items[i].image = widths[i] < 0 ? -1 : 2;
      // The width is written as the item's text and read back by the measuring function below, so
      // the layout needs no font. The same number serves as the height for the multi-line case.
      items[i].text.Format("%d", std::abs(widths[i]));
    }
    for (auto& i : items) ptrs.push_back(&i);
    extent = LayOut(ptrs, multi, gap, CPoint(0, 0),
                    [](const TickerItem& i) { return CSize(std::atoi(i.text), std::atoi(i.text)); }, start, offset);
  }
};

TEST(TickerLayout, LengthsExtentGapsAndTheStartItem) {
  // Text 100 with an image: 100 + 1 + 16; text 50 without: 51; each followed by the gap.
  Strip s({100, -50}, false);
  EXPECT_EQ(s.items[0].rect, CRect(0, 0, 122, 100));
  EXPECT_EQ(s.items[1].rect.left, 122);
  EXPECT_EQ(s.items[1].rect.right, 122 + 56);
  EXPECT_EQ(s.extent, 178 + 20);
  EXPECT_EQ(s.offset, 0);
  EXPECT_EQ(Strip({100, -50}, false, 0).offset, 122) << "the start item and its gap are behind the offset";
  Strip m({-30, -40}, true);
  // Multi-line items follow each other along y: 30 + 1 + 5 = 36 for the first and 40 + 1 + 5 = 46
  // for the second, with the same blank of 20 at the end.
  EXPECT_EQ(m.items[1].rect.top, 36);
  EXPECT_EQ(m.extent, 36 + 46 + 20);
  Strip none({}, false, 0);
  EXPECT_EQ(none.extent, 0);
  EXPECT_EQ(HitTest(none.ptrs, false, 5, 10, 0, 0, 300), -1) << "nothing to open";
}

TEST(TickerLayout, HitTestsFindWhatIsDrawnUnderThePointer) {
  // Items [0,122) [122,178), gaps at 117..121 and 173..177; extent 198.
  Strip s({100, -50}, false);
  // The place on the strip is pos + offset, less the extent of 198 once past it: 40 + 150 = 190 is
  // the trailing blank, while 390 + 100 = 490 lies beyond both copies, which end at 396. A pos
  // equal to the client size is already outside.
  struct Case {
    int pos, offset, client, want;
    const char* what;
  } cases[] = {
      {10, 0, 150, 0, "the first item at the strip's start"},
      {118, 0, 150, -1, "an item's gap"},
      {130, 0, 150, 1, "the second item"},
      {10, 120, 150, 1, "shifted by the offset"},
      {185, 0, 300, -1, "the blank after the last item"},
      {80, 150, 150, 0, "the wrapped copy after the strip's end (198 - 150 = 48; 80 - 48 = 32)"},
      {40, 150, 150, -1, "the blank at the strip's end, before the wrapped copy"},
      {300, 0, 300, -1, "outside the client"},
      {50, 0, 400, 0, "a line that fits: no offset"},
      {250, 0, 400, 0, "a line that fits: its second copy, drawn after the first"},
      {250, 100, 400, 1, "a line that fits, scrolled: the second copy (350 - 198)"},
      {390, 100, 400, -1, "past both copies"},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(s.ptrs, false, 5, c.pos, c.offset, s.extent, c.client), c.want) << c.what;
  Strip m({-30, -40}, true);
  EXPECT_EQ(HitTest(m.ptrs, true, 5, 40, 0, m.extent, 60), 1) << "multi-line: along y";
  EXPECT_EQ(HitTest(m.ptrs, true, 5, 10, 30, m.extent, 60), 1);
  EXPECT_EQ(HitTest(m.ptrs, true, 5, 33, 0, m.extent, 60), -1) << "the gap at an item's bottom";
}

TEST(TickerLayout, StepsWrapAtBothEnds) {
  // Forward past the extent restarts at 1 whatever the overshoot: 99 + 3 and 100 + 3 both give 1.
  // Backward below the start goes to the extent itself, so 2 - 3 gives 100. An extent of 0 yields
  // 0.
  struct Case {
    int offset, extent, step;
    bool forward;
    int want;
  } cases[] = {{0, 100, 3, true, 3}, {99, 100, 3, true, 1}, {100, 100, 3, true, 1}, {5, 100, 3, false, 2},
               {2, 100, 3, false, 100}, {50, 0, 3, true, 0}};
  for (const Case& c : cases) EXPECT_EQ(Step(c.offset, c.extent, c.step, c.forward), c.want) << c.offset;
}

// ---- stock items --------------------------------------------------------------------------

struct Record {
  unsigned char b[145] = {};
  Record& At(size_t off, int32_t v) {
    std::memcpy(b + off, &v, 4);
    return *this;
  }
  Record& Amount(float v) {
    std::memcpy(b + 52, &v, 4);
    return *this;
  }
};

TEST(TickerStockItem, FieldTextsOfARecord) {
  QuoteContext q;
  // Prices are whole numbers in thousandths, so 10500 shows as 10.50. The sign before a price
  // tells its side of the previous close, 10.00 here, which is why 9900 shows as -9.90.
  q.priceUnit = 1000, q.priceDecimals = 2, q.prevClose = 10000, q.volumeBase = 0;
  Record r;
  r.At(44, 10500).At(32, 9900).At(36, 10800).At(40, 9800).At(48, 5000).At(12, 300).At(136, 0);
  r.At(60, 100).At(100, 100);  // equal sides
  struct Case {
    UINT id;
    const char* want;
  } cases[] = {
      {10049, "+10.50"},  // above the previous close
      {10048, "-9.90"},
      {10050, "+0.50"},
      {10057, "+5.00"},
      {10051, "+50"},    // hand 0 counts as 100; volumes are signed against 0
      {10052, "+3"},
      {10071, " －"},    // equal sides: 0, the empty value
      {10069, " －"},    // no amount
  };
  for (const Case& c : cases) {
    CString text;
    ASSERT_TRUE(FieldText(c.id, r.b, q, text)) << c.id;
    EXPECT_STREQ((LPCSTR)text, c.want) << c.id;
  }
  CString ratio = "untouched";
  // The field is known, so the result is true, yet the text stays as it was: true does not mean
  // that a text was made.
  EXPECT_TRUE(FieldText(10060, r.b, q, ratio));
  EXPECT_STREQ((LPCSTR)ratio, "untouched") << "no volume base, no volume ratio";
  CString unknown;
  EXPECT_FALSE(FieldText(10058, r.b, q, unknown));

  Record none;  // no price, no volume
  CString change, average;
  FieldText(10050, none.b, q, change);
  FieldText(10069, none.b, q, average);
  EXPECT_STRNE((LPCSTR)change, "-10.00") << "no price gives no change";
  TickerItem item;
  item.data = &item;
  // Bit i of the result belongs to the i-th id of the list, so bit 1 stands for 10060, and 10047
  // leaves bit 0 clear.
  EXPECT_EQ(UpdateFields(item, {10047, 10060}, r.b, q), 0b10u) << "a field made is a field to draw";
  EXPECT_EQ(item.fields.count(10047), 0u) << "the name is the item's text";
  EXPECT_STREQ((LPCSTR)item.fields[10060], " -");

  // What a push changed is what its cells draw again: the same record changes nothing, a new
  // price changes the price and the change but not the open.
  const std::vector<int> shown = {10047, 10049, 10050, 10048};
  TickerItem stock;
  stock.data = &stock;
  // The item holds no texts yet, so the three fields after the name count as changed; later calls
  // compare with what this one stored.
  EXPECT_EQ(UpdateFields(stock, shown, r.b, q), 0b1110u);
  EXPECT_EQ(UpdateFields(stock, shown, r.b, q), 0u);
  r.At(44, 10600);
  EXPECT_EQ(UpdateFields(stock, shown, r.b, q), 0b0110u);
  EXPECT_STREQ((LPCSTR)stock.fields[10049], "+10.60");
}

// ---- answers ------------------------------------------------------------------------------

std::vector<unsigned char> QuoteAnswer(int declared, int records, short market = 0x1101) {
  const int body = CommRealTimeData::BodySizeOf(market);
  std::vector<unsigned char> a(20 + (size_t)records * (32 + body));
  const uint16_t type = 0x0A03;
  std::memcpy(a.data(), &type, 2);
  std::memcpy(a.data() + 16, &declared, 4);
  for (int i = 0; i < records; ++i) {
    unsigned char* r = a.data() + 20 + (size_t)i * (32 + body);
    std::memcpy(r, &market, 2);
    std::memcpy(r + 2, "60000", 5);
    r[7] = (char)('0' + i);
  }
  return a;
}

TEST(TickerAnswers, QuoteWalksStayInsideTheBytes) {
  ASSERT_GT(CommRealTimeData::BodySizeOf(0x1101), 0);
  // The walk is bound by the count and by the bytes: 100 declared with 2 present gives 2, one byte
  // cut off drops the last record, and a negative count gives 0.
  struct Case {
    int declared, records, cut, want;
  } cases[] = {{2, 2, 0, 2}, {100, 2, 0, 2}, {2, 2, 1, 1}, {-1, 2, 0, 0}, {1, 3, 0, 1}};
  for (const Case& c : cases) {
    auto a = QuoteAnswer(c.declared, c.records);
    int seen = 0;
    // The counter rises when the record's digit equals it, so a wrong order or stride would show
    // in the total.
    EXPECT_EQ(WalkQuotes(a.data(), a.size() - (size_t)c.cut, [&](const unsigned char* r) { seen += r[7] == '0' + seen; }),
              c.want);
    EXPECT_EQ(seen, c.want);
  }
  EXPECT_EQ(WalkQuotes(nullptr, 0, [](const unsigned char*) {}), 0);
}

TEST(TickerAnswers, AFileAnswersNameMustEndInsideIt) {
  // There is no zero byte between 224, where the name starts, and the end at 240, so the name does
  // not end inside the answer. The last check cuts the size to 224 and leaves no name at all.
  std::vector<unsigned char> a(240, 'x');
  std::string name;
  EXPECT_FALSE(FileAnswerName(a.data(), a.size(), name));
  std::memcpy(a.data() + 224, "dynnews.ini", 12);
  EXPECT_TRUE(FileAnswerName(a.data(), a.size(), name));
  EXPECT_EQ(name, "dynnews.ini");
  EXPECT_FALSE(FileAnswerName(a.data(), 224, name));
}

TEST(TickerAnswers, BulletinsKeepTheTwentyNewestWithTitles) {
  std::vector<InfoIndex> entries(25);
  for (int i = 0; i < 25; ++i) {
    entries[(size_t)i].m_lDate = 20260105;
    entries[(size_t)i].m_lTime = 90000 + i;
    std::snprintf(entries[(size_t)i].m_szTitle, 64, "公告%d", i);
  }
  // Newest first, the order is entry 3, then 24, 23 and so on down to 6, twenty in all. Entry 24
  // uses up one of the twenty places before it is dropped, so entry 5 does not move up.
  entries[24].m_szTitle[0] = '\0';  // the newest has no title
  entries[3].m_lDate = 20260106;    // the next day's is newest of all
  std::vector<unsigned char> answer(420, 0);
  // The literal is split because the digits after \x11 would otherwise be read as part of the hex
  // escape.
  std::memcpy(answer.data() + 8, "\x01\x11" "600000", 8);
  std::memcpy(answer.data() + 32, "%s分时资讯路径;", 16);
  const auto out = BulletinRecords(entries, answer.data(), answer.size());
  ASSERT_EQ(out.size(), 19u) << "the first twenty, less the one without a title";
  EXPECT_STREQ(out[0].m_index.m_szTitle, "公告3");
  EXPECT_STREQ(out[1].m_index.m_szTitle, "公告23");
  EXPECT_STREQ(out[18].m_index.m_szTitle, "公告6");
  EXPECT_EQ(std::memcmp(&out[0].m_code, "\x01\x11" "600000", 8), 0);
  EXPECT_STREQ(out[0].m_szUnion, "%s分时资讯路径;");
}

}  // namespace
