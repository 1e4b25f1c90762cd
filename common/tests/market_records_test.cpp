/*
 * Checks how instrument records and the request headers that carry them are classified, searched,
 * compared, archived and released. The server tests work in both directions: one reads a server
 * number out of a request, the other writes it and reads it back through the same function. Record
 * builds the fixed-width instruments used by the search, key, archive and release tests. The last
 * test puts owned and borrowed objects into one group, so a wrong release shows up as a leak or as
 * damage to the borrowed record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BlockRecords.h"
#include "MarketRecords.h"

namespace {

StockUserInfo Record(short type, const char* code, const char* name, const char* pinyin) {
  StockUserInfo r;
  r.m_stockCode.m_marketType = type;
  StoreFixedText(r.m_stockCode.m_code, code, 6);
  StoreFixedText(r.m_stockName, name, 16);
  StoreFixedText(r.m_pinyinCode, pinyin, 16);
  r.m_prevClose = 1234;
  r.m_fiveDayVolume = 99;
  return r;
}

TEST(MarketRecords, OperatorByCategory) {
  const struct {
    unsigned short type;
    int server;
  } cases[] = {{0x8123, 4}, {0x1101, 1}, {0x3000, -1}, {0x4501, 2}, {0x2000, 5}, {0x5402, 6}, {0x0000, -1}};
  for (const auto& c : cases) {
    CodeInfo ci = {(short)c.type, {'1'}};
    EXPECT_EQ(GetOperatorByCode(&ci), c.server) << std::hex << c.type;
  }
  EXPECT_EQ(GetOperatorByCode(nullptr), -1);
  // The arguments differ in their lower digits but share the top digit 8, which is enough for a
  // match; 0x1100 and 0x2100 differ in that digit.
  EXPECT_EQ(IsMarket((short)0x8100, (short)0x8F0F), 1);
  EXPECT_EQ(IsMarket(0x1100, 0x2100), 0);
}

TEST(MarketRecords, RequestServerFromOperatorByteOrCodes) {
  struct Case {
    uint16_t type;
    uint8_t op;
    short privateType;
    short firstCodeType;
    int length;
    int server;
  } cases[] = {
      {kAskComposite, 0x0C, 0, 0, 16, 3},    // explicit server type wins, even for a composite
      {kAskComposite, 0x01, 0x1101, 0, 28, -1},
      {0x0201, 0x00, 0, 0x4501, 28, 2},      // no private key: the first listed code
      {0x0201, 0x03, (short)0x8101, 0x1101, 28, 4},  // flags bits alone do not name a server
      {0x0201, 0x00, 0x1101, 0, 27, -1},     // too short for a code
      {0x0201, 0x18, 0, 0, 15, -1},          // shorter than the header
  };
  // The server number sits above the operator's two low bits: 0x0C >> 2 = 3. With nothing there, a
  // private key of 0x8101 gives 4, while a composite gets -1 even though its key holds 0x1101.
  // 0x18 would name 6, but 15 bytes do not cover the header.
  for (const Case& c : cases) {
    AskData ask = {};
    ask.m_type = c.type;
    ask.m_operator = c.op;
    ask.m_privateKey.m_code.m_marketType = c.privateType;
    ask.m_codes[0].m_marketType = c.firstCodeType;
    EXPECT_EQ(GetRequestSrv(&ask, c.length), c.server) << "op " << (int)c.op << " len " << c.length;
  }
}

// The code picks a server number that is stored shifted left by two, beside the two low bits kept
// from before: 265 on 0xFF gives 4 << 2 | 3 = 0x13. The unknown code 999 clears the upper bits and
// leaves 0x03, and a 27-byte request is not touched.
TEST(MarketRecords, SetRequestServerTagsOperatorByte) {
  const struct {
    int length;
    long code;
    unsigned char before, after;
  } cases[] = {{27, 265, 0xFF, 0xFF}, {28, 265, 0xFF, 0x13}, {28, 258, 0x02, 0x06}, {28, 266, 0x01, 0x19},
               {28, 999, 0xFF, 0x03}, {28, 267, 0x00, 0x0C}};
  for (const auto& c : cases) {
    AskData ask = {};
    ask.m_operator = c.before;
    SetRequestSrv(reinterpret_cast<char*>(&ask), c.length, c.code);
    EXPECT_EQ(ask.m_operator, c.after) << c.code << " len " << c.length;
    // The excluded rows have no server number written by the call, so there is nothing to read
    // back.
    if (c.length >= 28 && c.code != 999) {
      EXPECT_EQ(GetRequestSrv(&ask, c.length), (ask.m_operator >> 2)) << "round trip";
    }
  }
}

TEST(MarketRecords, IsFindSearchesCodeNameThenPinyin) {
  StockUserInfo r = Record(0x1101, "600036", "ZSYH", "ZSYH");
  StockUserInfo zero = Record(0x1201, "000001", "PAYH", "PAYH");
  StockUserInfo py = Record(0x1201, "000002", "\xCD\xF2\xBF\xC6", "WKA");
  int a = 0, pos = 0, b = 0;
  EXPECT_EQ(r.IsFind("36", a, pos, b), 4);
  // The first occurrence counts: "6" is also at index 5 of the code, but 0 is returned.
  EXPECT_EQ(r.IsFind("6", a, pos, b), 0);
  EXPECT_EQ(zero.IsFind("01", a, pos, b), 4);
  EXPECT_EQ(py.IsFind("KA", a, pos, b), 1);
  EXPECT_EQ(pos, 1);
  EXPECT_EQ(r.IsFind("XYZ", a, pos, b), -1);
  // Lower-case text matches the upper-case letters. Unlike IsFind, Compare answers 1 or 0 and no
  // position.
  CString text = "zsyh";
  EXPECT_EQ(r.Compare(text, a, b), 1);
  text = "600037";
  EXPECT_EQ(r.Compare(text, a, b), 0);
}

TEST(MarketRecords, PrivateKeyCompare) {
  StockUserInfo r = Record(0x1101, "600036", "", "");
  KqPrivateKey key;
  EXPECT_TRUE(key.IsEmpty());
  EXPECT_EQ(key.Compare((const CodeInfo*)nullptr), 0);
  EXPECT_EQ(key.Compare((const StockUserInfo*)nullptr), 0);
  EXPECT_EQ(key.Compare(r), -1);
  key = r;
  EXPECT_EQ(key.Compare(r.m_stockCode), 0);
  StockUserInfo lower = Record(0x1101, "600035", "", "");
  EXPECT_EQ(key.Compare(lower), 1);
  // A long is taken as the address of a record, so the key now equals the lower record; a long of
  // zero empties the key.
  long ptr = (long)&lower;
  key = ptr;
  EXPECT_EQ(key.Compare(lower), 0);
  long zero = 0;
  key = zero;
  EXPECT_TRUE(key.IsEmpty());
}

TEST(MarketRecords, SerializeRoundTripAndBlockIntoPlainRecord) {
  StockUserInfo r = Record(0x1101, "600036", "\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0", "ZSYH");
  StockUserBlock block;
  static_cast<StockUserInfo&>(block) = Record(0x1401, "BK0001", "short", "BK");
  StoreFixedText(block.m_blockName, "A block name longer than sixteen", 32);

  CMemFile file;
  {
    // The inner scope ends the storing archive, which flushes its buffer into the file before the
    // file is read back.
    CArchive ar(&file, CArchive::store);
    r.Serialize(ar);
    block.Serialize(ar);
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  StockUserInfo back;
  back.Serialize(ar);
  EXPECT_EQ(back.GetCode(), "600036");
  EXPECT_EQ(back.GetName(), r.GetName());
  EXPECT_EQ(back.GetPyjc(), "ZSYH");
  EXPECT_EQ(back.m_prevClose, 1234);
  EXPECT_EQ(back.m_fiveDayVolume, 99u);

  StockUserInfo plain;
  plain.Serialize(ar);  // the block's own trailing string stays unread
  // A block archives its 32-byte name in place of the plain one, so "short" is not what returns;
  // the plain record keeps the first 16 characters.
  EXPECT_EQ(plain.GetName(), "A block name lon");
  EXPECT_EQ(plain.m_stockCode.m_marketType, 0x1401);
}

TEST(BlockRecords, FreeReleasesOwnedAndLeavesMembers) {
  StockUserInfo member = Record(0x1101, "600036", "", "");
  BlockTypeInfo group;
  group.Free();  // empty group: nothing to do
  auto* block = new BlockInfo;
  block->m_ayStock.Add(&member);
  group.m_ayBlock.Add(block);
  group.m_ayBlock.Add(nullptr);
  group.m_ayStock.Add(&member);
  // Other data comes from malloc, whereas blocks and results come from new, so Free has to release
  // each kind in its own way. The member lives on the stack and must only be dropped from the
  // lists.
  group.m_ayOtherData.Add(static_cast<BlockOtherData*>(malloc(64)));
  auto* ret = new BlockCalcRet;
  ret->m_ayValues.Add(1.5);
  group.m_ayCalcRet.Add(ret);
  group.Free();
  EXPECT_EQ(group.m_ayBlock.GetSize(), 0);
  EXPECT_EQ(group.m_ayStock.GetSize(), 0);
  EXPECT_EQ(group.m_ayOtherData.GetSize(), 0);
  EXPECT_EQ(group.m_ayCalcRet.GetSize(), 0);
  EXPECT_EQ(member.GetCode(), "600036");

  StockArea a;
  a.m_strText = "one";
  a.m_lData = 7;
  StockArea b(a);
  b.m_strText = "two";
  EXPECT_EQ(a.m_strText, "one");
  EXPECT_EQ(b.m_lData, 7);
}

}  // namespace
