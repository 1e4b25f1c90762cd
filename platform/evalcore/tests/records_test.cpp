// Selection conditions, file heads and back-test records.
#include <evalcore/records.h>

#include "test_util.h"

using namespace evaltest;

namespace {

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
    EXPECT_EQ(c.IsTrue(&e, r.bar) != FALSE, r.want) << int(r.cmp) << " " << r.line << " bar " << r.bar;
  }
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
  EXPECT_TRUE(thrown || !j.IsValid());

  KqCurKeyInfo k;
  k.Copy(1, "600000123");
  EXPECT_EQ(k.m_nType, KqCurKeyInfo::kCode);
  EXPECT_STREQ(k.m_szText, "600000");
  k.Copy("自选股");
  EXPECT_STREQ(k.m_szText, "自选股");
  KqOpenExpressUseData req(2384);
  EXPECT_EQ(req.m_nType, 2384);
  EXPECT_EQ(req.m_pData, nullptr);
  PageViewInfo p, q;
  p.m_nPageType = 3;
  p.m_nMarket = 0x1101;
  p.m_strBlockName = "板块";
  RoundTrip(p, q);
  EXPECT_EQ(q.m_nMarket, 0x1101);
  EXPECT_STREQ(q.GetBlockName(), "板块");
}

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
  p.m_pValues[2] = 9;
  const double want[6][2] = {{2, 1}, {4, 1}, {6, 1}, {2, 2}, {4, 2}, {6, 2}};
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(opt.GetCaclUionItem(i, p));
    EXPECT_EQ(p.m_pValues[0], want[i][0]);
    EXPECT_EQ(p.m_pValues[1], want[i][1]);
    EXPECT_EQ(p.m_pValues[2], 9);
  }
  EXPECT_FALSE(opt.GetCaclUionItem(6, p));
  EXPECT_STREQ(p.ToStr(), "6,2,9");
  TExchParam q;
  RoundTrip(p, q);
  EXPECT_STREQ(q.ToStr(), "6,2,9");
}

TEST(BackTest, DealFlowStatistics) {
  TDealFlowStock::m_dAllMoney = 10000;
  TDealFlowStock::m_bLastSell = 1;
  TDealFlow flow;
  auto* s = flow.Add(new TDealFlowStock("600000", "浦发", 10000));
  EXPECT_EQ(flow.GetFlowFormCode("600000"), s);
  EXPECT_EQ(flow.GetFlowFormCode("000001"), nullptr);
  EXPECT_EQ(s->GetLastCaclDays(), -1);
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
  TExchBuy::m_lBeginDate = TExchBuy::m_lEndDate = 0;
}

}  // namespace
