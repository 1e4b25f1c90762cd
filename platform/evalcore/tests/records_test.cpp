// Selection conditions, file heads and back-test records.
#include <evalcore/records.h>

#include <string>

#include "test_util.h"

using namespace evaltest;

namespace {

// Writes out to a memory file and reads it back into in, so a test can check that storing and
// loading agree. The storing archive buffers its bytes, so it has to be closed before the file is
// rewound, and loading starts from the first byte only because of SeekToBegin.
template <class T>
void RoundTrip(T& out, T& in) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    out.Serialize(ar);
    ar.Close();
  }
  mem.SeekToBegin();
  CArchive ar(&mem, CArchive::load);
  in.Serialize(ar);
}

// Compiles three outputs, evaluates them on six bars, and then puts one condition per row to the
// finished lines. Calculate must come before IsTrue, because the conditions read values and do not
// evaluate the formula in this test.
TEST(Selection, ConditionsOnComputedLines) {
  CExpression e;
  e.SetName("T");
  ASSERT_EQ(e.ChangeExpression("A:C;B:MA(C,3);Z:C>12;"), 0);
  CKqDataSource src;
  src.SetBars(SixBars());  // C = 10 12 11 13 15 14, B = - - 11 12 13 14
  ASSERT_TRUE(e.Calculate(&src));
  struct Row {
    BYTE cmp;
    const char* line;
    const char* v1;
    const char* v2;
    int bar;
    bool want;
  };
  // Codes 0 and 1 are strict: at bar 2 both A and B are 11, so "less" fails. Code 3 includes its
  // bounds, as 13 passes for 11 to 13. Codes 4 and 5 compare two bars, and equality on the earlier
  // one still allows a crossing: A goes from 12 to 11 at bar 2 and has crossed below 12. Code 8
  // takes no values and asks whether the line itself is true. A bar without a value and an unknown
  // line name both give false.
  const Row rows[] = {
      {0, "A", "12", "", 1, false}, {0, "A", "11.5", "", 1, true}, {1, "A", "B", "", 3, false},
      {1, "A", "B", "", 2, false},  {2, "A", "11", "", 2, true},   {3, "A", "11", "13", 3, true},
      {3, "A", "13", "11", 4, false}, {4, "A", "12", "", 3, true}, {4, "A", "12", "", 4, false},
      {5, "A", "12", "", 2, true},  {4, "A", "B", "", 3, true},    {0, "B", "0", "", 1, false},  // no value
      {6, "A", "1", "12", 3, true}, {6, "A", "2", "12", 3, false}, {7, "A", "1", "B", 5, false},  {8, "Z", "", "", 3, true},
      {8, "Z", "", "", 2, false},   {0, "NOSUCH", "1", "", 3, false},
  };
  for (const auto& r : rows) {
    SingleSelCondition c;
    c.m_strExp = "T";
    c.m_strLine = r.line;
    c.m_cCompare = r.cmp;
    c.m_strValue1 = r.v1;
    c.m_strValue2 = r.v2;
    // IsTrue is compared with FALSE to get a bool that matches want. The int cast prints the code
    // as a number, since a BYTE would be streamed as a character.
    EXPECT_EQ(c.IsTrue(&e, r.bar) != FALSE, r.want) << int(r.cmp) << " " << r.line << " bar " << r.bar;
  }
  // The description is built from the condition's text fields alone, with no formula or data at
  // hand. The caller supplies the type name, and trailing zeros are trimmed, so "0.50" reads 0.5.
  SingleSelCondition c;
  c.m_strExp = "MACD";
  c.m_strLine = "DIF";
  c.m_cCompare = 3;
  c.m_strValue1 = "0.50";
  c.m_strValue2 = "2";
  CString text;
  c.GetDescribe(text, GetExpTypeName(1));
  EXPECT_STREQ(text, "技术指标:MACD.DIF 介于 0.5 与 2");
}

// Builds a three-level tree of union, group and condition, then copies the tree and archives the
// copy. A name alone does not make a union non-empty: IsEmpty stays true until a group holding a
// condition is added.
TEST(Selection, CombinedConditionsCopyAndArchive) {
  UnionSelCondition u;
  u.m_strName = "组合";
  EXPECT_TRUE(u.IsEmpty());
  u.m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  auto* g = new UnionSelConditionSub;
  g->m_strLabel = "全部满足";
  g->m_nBegin = 5;
  g->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  auto* s = new SingleSelCondition;
  s->m_strExp = "KDJ";
  s->m_strValue1 = "20";
  g->m_pConditions->Add(s);
  u.m_pGroups->Add(g);
  EXPECT_FALSE(u.IsEmpty());

  UnionSelCondition copy;
  copy.Copy(u);
  // s still belongs to the tree in u, so this edit would show in copy if Copy had shared the
  // pointers at any level.
  s->m_strExp = "CHANGED";  // a deep copy does not follow
  EXPECT_STREQ((*(*copy.m_pGroups)[0]->m_pConditions)[0]->m_strExp, "KDJ");

  UnionSelCondition back;
  RoundTrip(copy, back);
  EXPECT_STREQ(back.m_strName, "组合");
  ASSERT_EQ(back.m_pGroups->GetSize(), 1);
  EXPECT_EQ((*back.m_pGroups)[0]->m_nBegin, 5);
  EXPECT_STREQ((*(*back.m_pGroups)[0]->m_pConditions)[0]->m_strValue1, "20");

  // A count beyond reason in damaged bytes is refused before anything is allocated.
  BYTE junk[] = {2, 'a', 'b', 0xFF, 0xFF, 0xFF, 0x7F};
  CMemFile bad(junk, sizeof junk);
  CArchive ar(&bad, CArchive::load);
  UnionSelCondition x;
  // MFC throws its exceptions as pointers, and the handler has to release them with Delete. The
  // flag carries the outcome past the handler, so the check also fails when nothing is thrown.
  bool thrown = false;
  try {
    x.Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

TEST(Records, FileHeadAndKeys) {
  KqFormulaFileHead h("系统公式", 27), back;
  // The magic is cleared so that a value left by the constructor cannot satisfy the check below;
  // it has to come from the archive.
  back.m_dwMagic = 0;
  RoundTrip(h, back);
  EXPECT_TRUE(back.IsValid());
  EXPECT_EQ(back.m_nCount, 27);
  EXPECT_STREQ(back.m_szName, "系统公式");
  BYTE junk[] = {1, 0, 0, 0, 9, 9, 9, 9, 1, 0};
  CMemFile bad(junk, sizeof junk);
  KqFormulaFileHead j;
  bool thrown = false;
  try {
    CArchive ar(&bad, CArchive::load);
    j.Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  // Either outcome is accepted: loading may throw on the damaged bytes, or it may finish and leave
  // a head that IsValid rejects.
  EXPECT_TRUE(thrown || !j.IsValid());

  // The finder's key: an instrument code is 8 bytes; its code doubles as the text.
  const char code[8] = {0x01, 0x11, '6', '0', '0', '0', '0', '0'};
  KqCurKeyInfo k;
  k.Copy(reinterpret_cast<const CodeInfo*>(code));
  EXPECT_EQ(k.m_nType, KqCurKeyInfo::kCode);
  EXPECT_EQ(k.m_nMarket, 0x1101);
  EXPECT_STREQ(k.GetText(), "600000");
  EXPECT_FALSE(k.IsText());
  const std::string longText(300, 'x');
  // k still holds the instrument from above, so this also shows that copying text resets the
  // market to 0. The 300 characters are cut to 255.
  k.Copy(longText.c_str());
  EXPECT_TRUE(k.IsText());
  EXPECT_EQ(k.GetText().GetLength(), 255);
  EXPECT_EQ(k.m_nMarket, 0);
  KqCurKeyInfo k2;
  k2.Copy(k);
  // The comparison covers the whole object, including whatever follows the end of the text, so
  // Copy has to reproduce every byte and not just the visible string.
  EXPECT_EQ(std::memcmp(&k2, &k, sizeof k), 0);
  k2.Empty();
  EXPECT_STREQ(k2.GetText(), "");
  EXPECT_EQ(k2.m_nType, KqCurKeyInfo::kEmpty);
  KqOpenExpressUseData req(2384);
  EXPECT_EQ(req.m_nType, 2384);
  EXPECT_EQ(req.m_pData, nullptr);
  // The page descriptor: its 72 bytes round-trip, and compare as bytes.
  PageViewInfo p, q;
  p.m_nPageType = 3;
  p.m_nMarket = 0x1101;
  // Six characters are copied without a terminator, so GetCode depends on a zero byte already
  // following them or on its own length limit.
  std::memcpy(p.m_szCode, "600000", 6);
  p.SetBlockName(std::string(40, 'b').c_str());
  p.m_nMarketTypes[0] = 0x1101;
  EXPECT_EQ(p.GetBlockName().GetLength(), 32);
  EXPECT_STREQ(p.GetCode(), "600000");
  // The two must differ before the round trip, or the equality after it would prove nothing.
  EXPECT_NE(p, q);
  RoundTrip(p, q);
  EXPECT_EQ(p, q);
  // A short name replaces one of 32 characters, and none of the old text may show behind it.
  p.SetBlockName("板块");
  EXPECT_STREQ(p.GetBlockName(), "板块");
}

// The numeric values are given as value, minimum, maximum and step. N has (6-2)/2+1 = 3 settings
// and M has 2, so varying both gives 3*2 = 6 combinations. With no item marked valid the count is
// 0, not the 1 of an empty product.
TEST(BackTest, ParameterCombinations) {
  CExpression e;
  e.AddParamer("N", new CNumericValue(5, 2, 6, 2));   // 2, 4, 6
  e.AddParamer("M", new CNumericValue(1, 1, 2, 1));   // 1, 2
  e.AddParamer("K", new CNumericValue(9, 0, 99, 1));  // not varied
  TExchOptimize opt;
  opt.ConvertFromExpress(&e);
  ASSERT_EQ(opt.m_ayItems.size(), 3u);
  EXPECT_FALSE(opt.IsValid());
  EXPECT_EQ(opt.GetCaclUionCount(), 0);
  opt.m_ayItems[0].m_bValid = TRUE;
  opt.m_ayItems[1].m_bValid = TRUE;
  EXPECT_EQ(opt.GetCaclUionCount(), 6);
  TExchParam p;
  ASSERT_TRUE(p.New(3));
  // K is not varied, so its slot is filled by hand with its value 9 and must still read 9 after
  // each combination.
  p.m_pValues[2] = 9;
  // The first varied parameter runs fastest. Index 4 gives N the setting 4%3 = 1, which is 4, and
  // M the setting 4/3 = 1, which is 2.
  const double want[6][2] = {{2, 1}, {4, 1}, {6, 1}, {2, 2}, {4, 2}, {6, 2}};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(opt.GetCaclUionItem(i, p));
    EXPECT_EQ(p.m_pValues[0], want[i][0]);
    EXPECT_EQ(p.m_pValues[1], want[i][1]);
    EXPECT_EQ(p.m_pValues[2], 9);
  }
  // Index 6 is one past the last combination. The refused call leaves p alone, so it still shows
  // combination 5.
  EXPECT_FALSE(opt.GetCaclUionItem(6, p));
  EXPECT_STREQ(p.ToStr(), "6,2,9");
  TExchParam q;
  RoundTrip(p, q);
  EXPECT_STREQ(q.ToStr(), "6,2,9");
}

// The starting money, the last-sell flag and the date range are static members shared by all
// flows, so they are set here around the calls that use them. The range has to be in place before
// Total, which takes its day count from it.
TEST(BackTest, DealFlowStatistics) {
  TDealFlowStock::m_dAllMoney = 10000;
  TDealFlowStock::m_bLastSell = 1;
  TDealFlow flow;
  auto* s = flow.Add(new TDealFlowStock("600000", "浦发", 10000));
  EXPECT_EQ(flow.GetFlowFormCode("600000"), s);
  EXPECT_EQ(flow.GetFlowFormCode("000001"), nullptr);
  EXPECT_EQ(s->GetLastCaclDays(), -1);
  // The third field of a deal is its price and the last its day count, as the two getters below
  // show. The fifth is the profit: selling 100 shares bought at 10 for 12 gives 200 in the next
  // deal.
  s->AddDeal({100, 20170301, 10, 100, 0, 3});
  s->m_nShares = 100;
  s->m_dCost = 1000;
  EXPECT_EQ(s->GetLastCaclDays(), 3);
  EXPECT_DOUBLE_EQ(s->GetLastPrice(), 10);
  s->AddDeal({5, 20170310, 12, 100, 200, 3});
  s->AddDeal({100, 20170315, 12, 100, 0, 0});
  s->AddDeal({4, 20170320, 11, 100, -100, 2});
  s->AddDeal({8, 20170330, 13, 100, 300, 1});
  s->m_nBuySignals = 4;
  s->m_nSignalRise = 3;
  TCaclResult total;
  total.Add(s->TotalTo(nullptr, TRUE));
  TExchBuy::m_lBeginDate = 20170101;
  TExchBuy::m_lEndDate = 20171231;
  ASSERT_TRUE(total.Total(TRUE));
  EXPECT_EQ(total.m_nDays, 364);
  // The profits 200, -100 and 300 add up to 400, which is 4 percent of 10000. The next figure
  // scales this to 365 days over the 364 between the two dates. Two of the three closed deals
  // gained, giving 66.7 percent, and three of four buy signals rose, giving 75.
  EXPECT_DOUBLE_EQ(total.GetIDData(1), 4);  // 400 on 10000
  EXPECT_DOUBLE_EQ(total.GetIDData(2), 4.0 * 365 / 364);
  EXPECT_DOUBLE_EQ(total.GetIDData(3), 200.0 / 3);
  EXPECT_DOUBLE_EQ(total.GetIDData(4), 3);
  EXPECT_DOUBLE_EQ(total.GetIDData(5), 75);
  TDealFlowStock::m_bLastSell = 0;  // the forced close at the end leaves the results
  EXPECT_EQ(s->TotalTo(nullptr, TRUE).m_nDeals, 2);
  TDealFlowStock::m_bLastSell = 1;
  TDealFlow back;
  RoundTrip(flow, back);
  ASSERT_EQ(back.GetCount(), 1u);
  EXPECT_EQ(back.GetLastFlow()->m_ayDeals.size(), 5u);
  EXPECT_STREQ(back.GetLastFlow()->m_strName, "浦发");
  // The dates are static and would otherwise stay set for the tests that run after this one.
  TExchBuy::m_lBeginDate = TExchBuy::m_lEndDate = 0;
}

// The selection points live in one static store, so it is emptied at both ends of the test. Points
// are kept by date and not by order of arrival: the one of 20170301 is added second but read
// first. Four points are added for this instrument and three remain, because a repeat of the same
// date and condition is dropped.
TEST(Records, SelectionPointsPerInstrument) {
  CKqDataSource::RemoveAllSeleckStockPoints();
  // CodeInfo as the hosts lay it out: 16-bit market word, six code characters.
  const unsigned char sh600000[8] = {0x01, 0x11, '6', '0', '0', '0', '0', '0'};
  const unsigned char sz600000[8] = {0x01, 0x12, '6', '0', '0', '0', '0', '0'};
  const unsigned char sh600[8] = {0x01, 0x11, '6', '0', '0', 0, 'x', 'y'};  // junk after the NUL
  auto code = [](const unsigned char* b) { return reinterpret_cast<const CodeInfo*>(b); };
  CKqDataSource::AddSeleckStockPoint(code(sh600000), 20170310, "KDJXG");
  CKqDataSource::AddSeleckStockPoint(code(sh600000), 20170301, "MACDXG");
  CKqDataSource::AddSeleckStockPoint(code(sh600000), 20170310, "KDJXG");  // the same point again
  CKqDataSource::AddSeleckStockPoint(code(sh600000), 20170310, "MACDXG");
  CKqDataSource::AddSeleckStockPoint(code(sh600), 20170101, "KDJXG");
  CKqDataSource src;
  const auto* pts = src.SetSeleckStockData(code(sh600000));
  ASSERT_NE(pts, nullptr);
  ASSERT_EQ(pts->size(), 3u);
  EXPECT_EQ((*pts)[0].m_lDate, 20170301);
  EXPECT_EQ((*pts)[1].m_lDate, 20170310);
  EXPECT_STREQ((*pts)[1].m_strCondition, "KDJXG");
  EXPECT_STREQ((*pts)[2].m_strCondition, "MACDXG");
  // This code has zeros where the stored one had junk, and still finds its point: the code ends at
  // the first NUL and the bytes behind it do not count.
  const unsigned char sh600b[8] = {0x01, 0x11, '6', '0', '0', 0, 0, 0};
  EXPECT_EQ(src.SetSeleckStockData(code(sh600b))->size(), 1u);
  EXPECT_TRUE(src.SetSeleckStockData(code(sz600000))->empty());  // another market
  // A null code gives a null pointer and leaves the source with no points, while an instrument
  // without points gives an empty list. Callers have to tell the two apart.
  EXPECT_EQ(src.SetSeleckStockData(nullptr), nullptr);
  EXPECT_TRUE(src.GetSeleckStockData().empty());
  CKqDataSource::RemoveAllSeleckStockPoints();
  EXPECT_TRUE(src.SetSeleckStockData(code(sh600000))->empty());
}

TEST(Records, KeyboardPlacementAndParameterList) {
  KqShowKeyboardInfo k;
  k.SetRect(10, 300, 400, 300);
  k.AddStyle(KqShowKeyboardInfo::kAlignRight | KqShowKeyboardInfo::kAlignBottom);
  // IsStyle returns the style bits that lie in the mask, not a yes or no, so a mask of 0xF yields
  // 0xC here.
  EXPECT_EQ(k.IsStyle(0xF), 0xCu);
  EXPECT_EQ(k.IsStyle(KqShowKeyboardInfo::kKeepWidth), 0u);
  k.SetCode("6000001234");
  EXPECT_STREQ(k.m_szCode, "600000");
  // The class is reduced to its top hex digit and kept in the field of its own market: 0x1101
  // becomes 0x1000 and 0x4203 becomes 0x4000. The second call leaves the first field untouched.
  k.SetMarketClass(0x1101);
  k.SetMarketClass(0x4203);
  EXPECT_EQ(k.m_wStock, 0x1000);
  EXPECT_EQ(k.m_wFutures, 0x4000);
  EXPECT_EQ(k.m_wHongKong, 0);

  // The list returns the very address it was given, so the elements must outlive it; declared
  // first, they are destroyed after it. The fallback passed to GetValue is returned both for a
  // non-numeric element and for an index past the end.
  nodElement period(6), one(1), text(0, 0x10);
  FormulaGeneralParam p;
  EXPECT_EQ(p.Add(&period), 0);
  p.Add(&one);
  p.Add(&text);
  EXPECT_EQ(p.GetSize(), 3);
  EXPECT_DOUBLE_EQ(p.GetValue(0), 6);
  EXPECT_DOUBLE_EQ(p.GetValue(2, -1), -1);  // not a number
  EXPECT_DOUBLE_EQ(p.GetValue(7, -1), -1);
  EXPECT_EQ(p[1], &one);
}

}  // namespace

namespace {

// Builds one foreign record; returns the addresses its blocks start at.
struct ForeignRecord {
  std::vector<BYTE> bytes;
  // These are offsets and not pointers, because bytes may reallocate as it grows. They become
  // addresses once the record is complete.
  size_t coord = 0, blocks[3] = {}, eidolon = 0, next = 0;
  void U32(uint32_t v) {
    BYTE b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
  }
  void Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  // Lays out two 32-bit words, the name from byte 8 to 26, the parameter count, and the parameters
  // from byte 30. Growing the vector fills with zeros, which terminates a name shorter than 18
  // characters. Fill steps through the parameters by 32 bytes from QMV_PARAM_OFFSET, so that
  // constant and the size of QmvParam must agree with this layout.
  ForeignRecord(uint32_t kind, const char* name, const std::vector<QmvParam>& params, const char* source,
                bool emptyNext) {
    U32(0);
    U32(kind);
    bytes.resize(26);
    std::memcpy(&bytes[8], name, std::strlen(name));
    U32(static_cast<uint32_t>(params.size()));
    for (const QmvParam& p : params) {
      const BYTE* b = reinterpret_cast<const BYTE*>(&p);
      bytes.insert(bytes.end(), b, b + sizeof p);
    }
    coord = bytes.size();
    U32(2);
    double lines[2] = {20, 80};
    const BYTE* b = reinterpret_cast<const BYTE*>(lines);
    bytes.insert(bytes.end(), b, b + 16);
    bytes.resize(bytes.size() + 32);
    const char* texts[3] = {source, "随机指标", "超买超卖"};
    for (int i = 0; i < 3; ++i) {
      blocks[i] = bytes.size();
      Text(texts[i]);
    }
    eidolon = bytes.size();
    Text("周期N");
    next = bytes.size();
    // These three words are the ending for which GetNextData returns null. Otherwise a
    // length-prefixed text follows, and its address is returned.
    if (emptyNext) {
      U32(0);
      U32(8);
      U32(784);
    } else {
      Text("常用");
    }
  }
  // Points q into bytes without copying, so the record must outlive q and not grow meanwhile. A
  // length below the full size moves only the end mark; the block pointers keep their places and
  // may then lie beyond it.
  void Fill(QmvExpress& q, size_t length) const {
    q.Empty();
    q.m_pRecord = bytes.data();
    q.m_pEnd = bytes.data() + length;
    for (size_t i = 0; i < 3; ++i) q.m_pBlock[i] = bytes.data() + blocks[i];
    q.m_pEidolon = bytes.data() + eidolon;
    // Two parameters are added whatever the record holds, so a test whose record has none must
    // empty the list afterwards.
    for (int i = 0; i < 2; ++i)
      q.m_ayParam->Add(reinterpret_cast<QmvParam*>(const_cast<BYTE*>(bytes.data()) + QMV_PARAM_OFFSET + 32 * i));
  }
};

TEST(Import, ForeignRecordBecomesAFormula) {
  QmvParam n{}, m{};
  std::strcpy(n.m_szName, "N");
  n.m_fMin = 1, n.m_fMax = 100, n.m_fDefault = 9, n.m_fStep = 1;
  std::strcpy(m.m_szName, "M");
  m.m_fMin = 1, m.m_fMax = 50, m.m_fDefault = 3, m.m_fStep = 1;
  ForeignRecord rec(3, "KDJ2", {n, m}, "K:SMA((C-LLV(L,N))/(HHV(H,N)-LLV(L,N))*100,M,1);", false);
  const BYTE* base = rec.bytes.data();
  long size = static_cast<long>(rec.bytes.size());

  // The block walkers stay inside what they are given.
  EXPECT_EQ(QmvUserDefCoordinate::GetLen(base + rec.coord, size - static_cast<long>(rec.coord)), 20);
  // The block is a 4-byte count and two 8-byte lines, 20 bytes in all. With 19 available the
  // second line does not fit and the length is -1.
  EXPECT_EQ(QmvUserDefCoordinate::GetLen(base + rec.coord, 19), -1);
  double second = 0;
  // The value is copied out because it need not be aligned for a double: the block starts at
  // 30+2*32 = 94, which puts the second line at offset 106.
  std::memcpy(&second, QmvUserDefCoordinate::GetOffset(base + rec.coord, 20, 1), 8);
  EXPECT_DOUBLE_EQ(second, 80);
  EXPECT_EQ(QmvUserDefCoordinate::GetOffset(base + rec.coord, 20, 2), nullptr);
  long eAvail = size - static_cast<long>(rec.eidolon);
  EXPECT_TRUE(QmvEidolon::IsValid(base + rec.eidolon, eAvail));
  EXPECT_FALSE(QmvEidolon::IsValid(base + rec.eidolon, 6));  // length runs past the end
  // Three bytes cannot even hold the 4-byte length in front of the text.
  EXPECT_FALSE(QmvEidolon::IsValid(base + rec.eidolon, 3));
  EXPECT_EQ(QmvEidolon::GetNextData(base + rec.eidolon, eAvail), base + rec.next);
  ForeignRecord marked(3, "X", {}, "A:C;", true);
  EXPECT_EQ(QmvEidolon::GetNextData(marked.bytes.data() + marked.eidolon,
                                    static_cast<long>(marked.bytes.size() - marked.eidolon)),
            nullptr);

  QmvExpress q;
  rec.Fill(q, rec.bytes.size());
  q.m_pNextData = base + rec.next;
  EXPECT_EQ(q.GetKind(), 3);
  EXPECT_STREQ(q.GetName(), "KDJ2");
  EXPECT_STREQ(q.GetBlockText(q.m_pNextData), "常用");
  int sent = 0;
  // The sender is a plain function pointer, so the lambda cannot capture anything and reaches the
  // count through this static.
  static int* counter = &sent;
  CExpression::SetMessageSender([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return ++*counter; });
  // A window is set along with the sender, so that a count of zero at the end means nothing was
  // sent, not that there was nowhere to send it.
  CExpression::SetCurWnd(reinterpret_cast<HWND>(0x55));
  CExpValue v;
  ASSERT_TRUE(v.Serialize(&q));
  CExpression* e = v.GetExp();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->GetName(), "KDJ2");
  EXPECT_EQ(e->GetExpressType(), kr::eval::kTypeIndicator);
  EXPECT_STREQ(e->GetDescribe(), "随机指标");
  EXPECT_STREQ(e->GetNotes(), "超买超卖");
  EXPECT_STREQ(e->GetEidolon(), "周期N");
  ASSERT_EQ(e->GetParamVarCount(), 2);
  EXPECT_TRUE(e->IsCompile());  // the parameters are known before the source compiles

  // A record cut short: blocks past the end read as empty, nothing is read beyond it.
  QmvExpress cut;
  // The end falls two bytes into the length word of the description. The source before it is
  // whole, so the import succeeds and only the later texts are lost.
  rec.Fill(cut, rec.blocks[1] + 2);
  CExpValue w;
  ASSERT_TRUE(w.Serialize(&cut));
  EXPECT_TRUE(w.GetExp()->GetDescribe().IsEmpty());
  EXPECT_TRUE(w.GetExp()->GetNotes().IsEmpty());
  QmvExpress none;
  EXPECT_FALSE(w.Serialize(&none));
  EXPECT_STREQ(w.GetExp()->GetName(), "KDJ2");  // unchanged
  // Kind 0 becomes a condition, where kind 3 above became an indicator.
  ForeignRecord cond(0, "XG", {}, "C>O;", false);
  QmvExpress cq;
  cond.Fill(cq, cond.bytes.size());
  cq.m_ayParam->RemoveAll();
  CExpValue c;
  ASSERT_TRUE(c.Serialize(&cq));
  EXPECT_EQ(c.GetExp()->GetExpressType(), kr::eval::kTypeCondition);
  ForeignRecord bad(3, "BAD", {}, "A:FOO(C);", false);
  QmvExpress bq;
  bad.Fill(bq, bad.bytes.size());
  bq.m_ayParam->RemoveAll();
  CExpValue b;
  // A source that does not compile does not fail the import: the call returns true, and only
  // IsCompile tells the difference.
  ASSERT_TRUE(b.Serialize(&bq));
  EXPECT_STREQ(b.GetExp()->GetSource(), "A:FOO(C);");  // kept for the user to correct
  EXPECT_FALSE(b.GetExp()->IsCompile());
  EXPECT_EQ(sent, 0);  // an import sends no errors to the editor window
  CExpression::SetCurWnd(nullptr);
  CExpression::SetMessageSender(nullptr);
}

}  // namespace
