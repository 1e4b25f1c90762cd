// The link record's bytes, both ways, and the code read from a received record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/trade/TradeLinkRecord.h"

TEST(TradeLinkRecord, FieldsLandAtTheirOffsetsLittleEndian) {
  TradeLinkRecord r;
  r.m_hTradeWnd = 0x11223344;
  r.m_hQuoteWnd = 0x55667788;
  r.SetCode("600000");
  r.m_dPrice = 0.0;
  r.m_chSide = 'S';
  r.m_nValue = -2;
  r.SetText("OK");
  TradeLinkRecord::Bytes b = r.ToBytes();
  ASSERT_EQ(b.size(), 286u);
  EXPECT_EQ(std::vector<BYTE>(b.begin(), b.begin() + 8), (std::vector<BYTE>{0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}));
  // A full code has no terminator: the next bytes are the zero price.
  EXPECT_EQ(memcmp(&b[8], "600000", 6), 0);
  for (int i = 14; i < 26; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(b[26], 'S');
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 27, b.begin() + 31), (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_STREQ((const char*)&b[31], "OK");
  for (size_t i = 34; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << i;

  r.m_dPrice = 12.5;
  b = r.ToBytes();
  EXPECT_EQ(std::vector<BYTE>(b.begin() + 14, b.begin() + 22), (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0x29, 0x40}));
  TradeLinkRecord back;
  ASSERT_TRUE(TradeLinkRecord::FromBytes(b.data(), b.size(), &back));
  EXPECT_EQ(back.ToBytes(), b);
  EXPECT_EQ(back.m_nValue, -2);
  EXPECT_DOUBLE_EQ(back.m_dPrice, 12.5);

  EXPECT_FALSE(TradeLinkRecord::FromBytes(b.data(), 285, &back));
  EXPECT_FALSE(TradeLinkRecord::FromBytes(b.data(), 287, &back));
}

TEST(TradeLinkRecord, LongTextsAreCutWithTheirTerminatorKept) {
  TradeLinkRecord r;
  r.SetCode("60000012");
  EXPECT_EQ(memcmp(r.m_szCode, "600000", 6), 0);
  std::string text(400, 'x');
  r.SetText(text.c_str());
  TradeLinkRecord::Bytes b = r.ToBytes();
  EXPECT_EQ(b[31 + 253], 'x');
  EXPECT_EQ(b[31 + 254], 0);
}

TEST(TradeLinkRecord, ReceivedCodeIsReadWithinTheRecordAndCutToSix) {
  struct Case {
    const char* bytesFromEight;  // what the peer wrote from offset 8
    size_t size;                 // the record's size as received
    const char* code;
  } cases[] = {
      {"600000", 286, "600000"},          // terminator on offset 14
      {"12", 286, "12"},
      {"60000012345", 286, "600000"},     // the trading client writes longer texts
      {"", 286, ""},
      {"1234", 10, "12"},                 // a short buffer: never read past its end
      {"9", 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytesFromEight);
    std::vector<char> rec(c.size, 0);
    for (size_t i = 0; c.bytesFromEight[i] && 8 + i < rec.size(); ++i) rec[8 + i] = c.bytesFromEight[i];
    EXPECT_STREQ(TradeLinkRecord::CodeOf(rec.data(), rec.size()), c.code);
  }
  // No terminator anywhere up to the end of the record.
  std::vector<char> full(286, 'A');
  EXPECT_STREQ(TradeLinkRecord::CodeOf(full.data(), full.size()), "AAAAAA");
}
