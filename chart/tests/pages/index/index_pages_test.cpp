// The index pages: the code translation for the information service, the page types of
// the breadth page, the requests byte for byte, the merge of answers and pushes (lead and
// force, gaps, falling totals, answers of an index another window overtook), the choice of
// the multi-index page's six indices, the zoom levels and the Shanghai/Shenzhen page read
// back from an archive.
#include <gtest/gtest.h>

#include <memory>

#include "../../chart_test_support.h"
#include "AnalisysObjData.h"
#include "CutMajorIndexADLBBI.h"
#include "CutMajorIndexTrend.h"
#include "CutMulIndex.h"
#include "CutSHSZIndex.h"
#include "DrawTBuySellPower.h"
#include "DrawTMajorIndex.h"
#include "DrawTVolume.h"
#include "index_fixture.h"

namespace {

using namespace indextest;

TEST(SetCodeToCode, TranslatesTheExchangeIndicesOfTheStockMarketOnly) {
  struct Case {
    short type;
    const char* code;
    const char* want;
    int result;
  } cases[] = {
      {0x1100, "1A0001", "000001", 1}, {0x1100, "1a0001", "000001", 1}, {0x1200, "2A01", "399001", 1},
      {0x120E, "2a01", "399001", 1},   {0x1100, "1A0002", "1A0002", 1}, {0x1101, "1A0001", "1A0001", 0},
      {0x1000, "1A0001", "1A0001", 0}, {0x2100, "2A01", "2A01", 0},     {0x4100, "1A0001", "1A0001", 0},
  };
  for (const Case& c : cases) {
    const CodeInfo from = Code(c.type, c.code);
    CodeInfo to = Code(0, "XXXXXX");
    EXPECT_EQ(SetCodeToCode(&from, &to), c.result) << c.type << " " << c.code;
    EXPECT_EQ(to.m_marketType, c.type);
    EXPECT_EQ(to.GetCode(), CString(c.want)) << c.type << " " << c.code;
  }
  CodeInfo to{};
  const CodeInfo from = Code(0x1100, "1A0001");
  EXPECT_EQ(SetCodeToCode(nullptr, &to), 0);
  EXPECT_EQ(SetCodeToCode(&from, nullptr), 0);
}

class IndexPages : public IndexPageTest {};

// The 28-byte request every index page sends, field by field.
void ExpectRequest(const char* rec, short length, uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code) {
  ASSERT_EQ(length, 28);
  Bytes want(28);
  want.Put(0, type).Put(2, index).Put<uint8_t>(3, 0).Put(4, key).Code(8, code).Put<uint16_t>(16, 1);
  want.Put<uint16_t>(18, 0).Code(20, code);
  EXPECT_EQ(std::string(rec, 28), std::string(want.bytes().data(), 28));
}

TEST_F(IndexPages, BreadthPageTypesChooseTheirPaneAndRequest) {
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  ASSERT_NE(index, nullptr);
  struct Case {
    int type;
    uint16_t request;
    const char* pane;
  } cases[] = {{21, 0x0704, "ADL"}, {30, 0x0704, "ADL"}, {22, 0x0705, "BBI"},
               {31, 0x0705, "BBI"}, {23, 0x0706, "power"}, {32, 0x0706, "power"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CCutMajorIndexADLBBI page(CRect(0, 0, 800, 600), &view_, index, c.type);
    EXPECT_EQ(page.GetRequestType(), c.request);
    ASSERT_NE(page.GetBottom(), nullptr);
    EXPECT_EQ(std::string(c.pane) == "ADL", page.GetADLFigure() != nullptr);
    EXPECT_EQ(std::string(c.pane) == "BBI", page.GetBBIFigure() != nullptr);
    EXPECT_EQ(std::string(c.pane) == "power", page.GetBuySellFigure() != nullptr);
    if (page.GetBuySellFigure() != nullptr) { EXPECT_EQ(page.GetBuySellFigure()->GetDivide(), 100); }
    EXPECT_EQ(page.GetSplitterCount(), 2);
    EXPECT_EQ(page.GetPointCount(), 240) << "the exchange's trading minutes";
    StockUserInfo* s = nullptr;
    short length = 0;
    std::unique_ptr<char[]> rec(page.GetRequestData(s, 77, length, 0, nullptr, nullptr, nullptr));
    ExpectRequest(rec.get(), length, c.request, 77, page.GetAskKey(), index->m_stockCode);
  }
  // Any other type ends the creation after the price and volume figures.
  for (int type : {24, 20, 33}) {
    CCutMajorIndexADLBBI page(CRect(0, 0, 800, 600), &view_, index, type);
    EXPECT_EQ(page.GetBottom(), nullptr) << type;
    EXPECT_EQ(page.GetFigureCount(), 2) << type;
    EXPECT_EQ(page.GetSplitterCount(), 0) << type;
    EXPECT_EQ(page.GetStock(), nullptr) << type;
    StockUserInfo* s = nullptr;
    short length = 0;
    EXPECT_EQ(page.GetRequestData(s, 1, length, 0, nullptr, nullptr, nullptr), nullptr) << type;
  }
  // The page type survives the archive.
  CCutMajorIndexADLBBI stored(CRect(0, 0, 800, 600), &view_, index, 31);
  const std::string bytes = charttest::Stored([&](CArchive& ar) { stored.Serialize(ar); });
  CCutMajorIndexADLBBI loaded;
  EXPECT_EQ(charttest::Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
  EXPECT_EQ(loaded.GetPageType(), 31);
}

TEST_F(IndexPages, TrendPagesAskTheirMinutesAndTheLeadPagesTheLead) {
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  for (int type : {16, 17, 18, 27}) {
    SetPageType(type);
    CCutMajorIndexTrend page(CRect(0, 0, 800, 600), index, &view_);
    EXPECT_EQ(page.IsLeadPage(), type == 18 || type == 27);
    EXPECT_EQ(page.GetPointCount(), 241);
    EXPECT_EQ(page.GetInfoStock().m_stockCode.GetCode(), CString("000001")) << "the information copy's code";
    StockUserInfo* s = nullptr;
    short length = 0;
    std::unique_ptr<char[]> rec(page.GetRequestData(s, 9, length, 0, nullptr, nullptr, nullptr));
    ExpectRequest(rec.get(), length, type == 18 || type == 27 ? 0x0702 : 0x0703, 9, page.GetAskKey(),
                  index->m_stockCode);
  }
  // The view keeps its one index trend page when F3 switches to the lead page.
  SetPageType(16);
  CCutMajorIndexTrend page(CRect(0, 0, 800, 600), index, &view_);
  ASSERT_FALSE(page.IsLeadPage());
  SetPageType(18);
  page.SetStockInfo(index);
  EXPECT_TRUE(page.IsLeadPage());
}

TEST_F(IndexPages, LeadAnswerAndPushesMergeLeadForceAndGaps) {
  SetPageType(18);
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  CCutMajorIndexTrend page(CRect(0, 0, 800, 600), index, &view_);
  page.ReSize(CRect(0, 0, 800, 600), &view_, 0);
  const uint8_t at = GetPacketIndex(1);
  // Six points said, four sent: the walk stops at the received bytes.
  Deliver(&page, TrendAnswer(0x0702, at, page.GetAskKey(), index->m_stockCode,
                             {{kClose + 1000, 100, 10, 30, 10},
                              {0, 0, 0, 0, 0},
                              {kClose + 2000, 350, -20, 5, 25},
                              {kClose - 1000, 300, 0, 0, 0}},
                             6));
  ASSERT_EQ(page.GetValidCount(), 4);
  const DrawFenShiData* p = page.GetPrices();
  const int32_t* v = page.GetVolumes();
  const int32_t* lead = page.GetLeads();
  const int32_t* force = page.GetForces();
  ASSERT_NE(lead, nullptr);
  struct Want {
    int32_t price, volume, lead, force;
  } want[] = {{kClose + 1000, 100, 3003000, 20},
              {kClose + 1000, 0, 3003000, 0},
              {kClose + 2000, 250, 2994000, -20},
              {kClose - 1000, 0, 2994000, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p[i].m_lNewPrice, want[i].price) << i;
    EXPECT_EQ(v[i], want[i].volume) << i;
    EXPECT_EQ(lead[i], want[i].lead) << i;
    EXPECT_EQ(force[i], want[i].force) << i;
  }
  CDrawTMajorIndexTrend* main = page.GetMainFigure();
  EXPECT_EQ(main->m_nCount, 4);
  EXPECT_EQ(main->m_pLead, lead) << "the lead line goes to the price figure";
  EXPECT_EQ(main->m_pForce, force);
  EXPECT_EQ(page.GetVolumeFigure()->m_pVolume, v);

  // Three minutes after the last: two filled with the last price, no volume, the lead
  // repeated and no force; the new minute's volume from the last total (300).
  const CodeInfo& code = index->m_stockCode;
  Deliver(&page, Push({{code, 6, kClose + 5000, 400, 15, 40, 10}}));
  ASSERT_EQ(page.GetValidCount(), 7);
  for (int i : {4, 5}) {
    EXPECT_EQ(p[i].m_lNewPrice, kClose - 1000) << i;
    EXPECT_EQ(v[i], 0) << i;
    EXPECT_EQ(lead[i], 2994000) << i;
    EXPECT_EQ(force[i], 0) << i;
  }
  EXPECT_EQ(p[6].m_lNewPrice, kClose + 5000);
  EXPECT_EQ(v[6], 100);
  EXPECT_EQ(lead[6], 3004500);
  EXPECT_EQ(force[6], 30);
  EXPECT_EQ(main->m_nCount, 7);
  // A falling total adds nothing and leaves the last total where it was.
  Deliver(&page, Push({{code, 6, kClose + 4000, 350, 0, 40, 10}}));
  EXPECT_EQ(v[6], 100);
  EXPECT_EQ(lead[6], 3004500) << "a zero lead leaves the minute's lead";
  Deliver(&page, Push({{code, 6, kClose + 4000, 450, 0, 40, 10}}));
  EXPECT_EQ(v[6], 150);
  // An earlier minute takes its new price; a minute past the day is dropped.
  Deliver(&page, Push({{code, 2, kClose + 3000, 450, 0, 0, 0}}));
  EXPECT_EQ(p[2].m_lNewPrice, kClose + 3000);
  EXPECT_EQ(page.GetValidCount(), 7);
  Deliver(&page, Push({{code, 241, kClose, 900, 0, 0, 0}}));
  EXPECT_EQ(page.GetValidCount(), 7);
  // Another index's push changes nothing here.
  Deliver(&page, Push({{Code(0x1100, "1A0002"), 8, kClose, 900, 0, 0, 0}}));
  EXPECT_EQ(page.GetValidCount(), 7);
}

TEST_F(IndexPages, ABreadthPageTakesAFallingTotalAsItComes) {
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  CCutMajorIndexADLBBI page(CRect(0, 0, 800, 600), &view_, index, 21);
  const uint8_t at = GetPacketIndex(1);
  Deliver(&page, TrendAnswer(0x0704, at, page.GetAskKey(), index->m_stockCode,
                             {{kClose, 100, 5}, {kClose + 10, 200, 0}, {kClose + 20, 300, -3}}));
  ASSERT_EQ(page.GetValidCount(), 3);
  EXPECT_EQ(page.GetADL()[1], 5) << "a zero ADL repeats the minute before";
  EXPECT_EQ(page.GetADL()[2], -3);
  const CodeInfo& code = index->m_stockCode;
  Deliver(&page, Push({{code, 2, kClose + 30, 250, 0, 0, 0, 7}}));
  EXPECT_EQ(page.GetVolumes()[2], 50) << "100 less 50";
  EXPECT_EQ(page.GetADL()[2], 7);
  Deliver(&page, Push({{code, 4, kClose + 40, 300, 0, 0, 0, 9}}));
  EXPECT_EQ(page.GetValidCount(), 5);
  EXPECT_EQ(page.GetVolumes()[3], 0);
  EXPECT_EQ(page.GetADL()[3], 7) << "a skipped minute repeats the line";
  EXPECT_EQ(page.GetVolumes()[4], 50);
  EXPECT_EQ(page.GetADL()[4], 9);
  EXPECT_EQ(page.GetADLFigure()->m_nCount, 5);
}

TEST_F(IndexPages, AnAnswerToAnIndexThePageIssuedSurvivesAnotherWindowsRequest) {
  const StockUserInfo* index = Stock(0x1100, "1A0001");
  SetPageType(16);
  CCutMajorIndexTrend page(CRect(0, 0, 800, 600), index, &view_);
  const uint8_t mine = GetPacketIndex(1);
  StockUserInfo* s = nullptr;
  short length = 0;
  delete[] page.GetRequestData(s, mine, length, 0, nullptr, nullptr, nullptr);
  GetPacketIndex(1);  // a quote table asks after the page
  const CodeInfo& code = index->m_stockCode;
  struct Case {
    const char* what;
    uint8_t index;
    uint32_t key;
    CodeInfo code;
    int valid;
  } cases[] = {
      {"another page's key", mine, page.GetAskKey() + 1, code, 0},
      {"an index the page never issued", (uint8_t)(mine + 7), page.GetAskKey(), code, 0},
      {"another index", mine, page.GetAskKey(), Code(0x1100, "1A0002"), 0},
      {"the page's own", mine, page.GetAskKey(), code, 2},
  };
  for (const Case& c : cases) {
    Deliver(&page, TrendAnswer(0x0703, c.index, c.key, c.code, {{kClose, 10}, {kClose + 10, 20}}));
    EXPECT_EQ(page.GetValidCount(), c.valid) << c.what;
  }
  // An answer cut inside its head (close, high, low) keeps the minutes merged before.
  Bytes cut = TrendAnswer(0x0703, mine, page.GetAskKey(), code, {{kClose, 10}});
  cut.bytes().resize(27);
  Deliver(&page, cut);
  EXPECT_EQ(page.GetValidCount(), 2);
  // A new stock forgets what was issued before.
  page.SetStockInfo(Stock(0x1100, "1A0002"));
  Deliver(&page, TrendAnswer(0x0703, mine, page.GetAskKey(), Code(0x1100, "1A0002"), {{kClose, 10}}));
  EXPECT_EQ(page.GetValidCount(), 0);
}

TEST_F(IndexPages, MultiIndexShowsTheSixNamedIndicesAfterTheKindsStart) {
  CCutMulIndex page(CRect(0, 0, 900, 600), Stock(0x1100, "1A0001"), &view_);
  ASSERT_EQ(page.IsLoaded(), 1);
  const char* want[6] = {"1B0005", "1B0006", "1B0007", "1B0008", "1B0009", "1B0010"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(page.GetIndexStock(i).GetCode(), CString(want[i])) << "\"2D01\" and the nameless one are left out";
    EXPECT_EQ(page.GetLine(i).m_nCapacity, 241);
    EXPECT_EQ(page.GetLine(i).m_lReference, kClose + 1000 * i);
  }
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  StockUserInfo* none = nullptr;
  short length = 0;
  EXPECT_EQ(page.GetRequestData(none, 42, length, 0, &stocks, &requests, &lengths), nullptr);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(requests.GetSize(), 6);
  for (int i = 0; i < 6; ++i) {
    ExpectRequest(requests[i], lengths[i], 0x0703, 42, page.GetIndexFigure(i)->GetAskKey(),
                  page.GetIndexStock(i).m_stockCode);
    delete[] requests[i];
  }

  // Each answer goes to the line whose figure asked; a minute without a price is a gap.
  const uint8_t at = GetPacketIndex(1);
  Deliver(&page, TrendAnswer(0x0703, at, page.GetIndexFigure(2)->GetAskKey(), page.GetIndexStock(2).m_stockCode,
                             {{0, 0}, {kClose + 100, 10}, {0, 10}, {kClose + 300, 20}, {kClose + 400, 30},
                              {kClose + 500, 40}, {kClose + 600, 50}}));
  const IndexLine& line = page.GetLine(2);
  ASSERT_EQ(line.m_nCount, 7);
  EXPECT_EQ(page.GetLine(1).m_nCount, 0);
  EXPECT_EQ(line.m_pPoints[0].m_lNewPrice, kClose + 2000) << "minute 0 takes the close";
  EXPECT_EQ(line.m_pPoints[2].m_lNewPrice, kClose + 100);
  // A push for minute 10 repeats point 6 for minutes 7 to 9.
  Deliver(&page, Push({{page.GetIndexStock(2).m_stockCode, 10, kClose + 900, 0}}));
  ASSERT_EQ(line.m_nCount, 11);
  for (int m : {7, 8, 9}) EXPECT_EQ(line.m_pPoints[m].m_lNewPrice, kClose + 600) << m;
  EXPECT_EQ(line.m_pPoints[10].m_lNewPrice, kClose + 900);
  EXPECT_EQ(page.GetIndexFigure(2)->m_nCount, 11);
  // A push before any point of a line fills its gap with the close.
  Deliver(&page, Push({{page.GetIndexStock(0).m_stockCode, 3, kClose + 50, 0}}));
  ASSERT_EQ(page.GetLine(0).m_nCount, 4);
  for (int m : {0, 1, 2}) EXPECT_EQ(page.GetLine(0).m_pPoints[m].m_lNewPrice, kClose) << m;

  // A market with fewer indices after the start leaves the rest empty.
  CCutMulIndex few(CRect(0, 0, 900, 600), Stock(0x1200, "2A01"), &view_);
  EXPECT_EQ(few.GetIndexStock(0).GetCode(), CString("2B01"));
  EXPECT_EQ(few.GetIndexStock(1).GetCode(), CString("2B02"));
  for (int i = 2; i < 6; ++i) EXPECT_EQ(few.GetIndexStock(i).m_stockCode.m_code[0], '\0') << i;
  CArray<char*, char*> fewRequests;
  CArray<short, short> fewLengths;
  few.GetRequestData(none, 43, length, 0, nullptr, &fewRequests, &fewLengths);
  EXPECT_EQ(fewRequests.GetSize(), 2);
  for (INT_PTR i = 0; i < fewRequests.GetSize(); ++i) delete[] fewRequests[i];
}

TEST_F(IndexPages, ZoomStaysWithinItsEightLevels) {
  CCutMulIndex multi(CRect(0, 0, 900, 600), Stock(0x1100, "1A0001"), &view_);
  SetPageType(16);
  CCutMajorIndexTrend trend(CRect(0, 0, 800, 600), Stock(0x1100, "1A0001"), &view_);
  // Down past the first level and up past the last: each press moves one level at most.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(multi.OnKey(VK_DOWN, 1, 0), 0);
    trend.OnKey(VK_DOWN, 1, 0);
  }
  EXPECT_EQ(multi.GetZoom(), 0);
  EXPECT_EQ(trend.GetZoom(), 0);
  for (int want : {1, 2, 3, 4, 5, 6, 7, 7, 7}) {
    multi.OnKey(VK_UP, 1, 0);
    trend.OnKey(VK_UP, 1, 0);
    EXPECT_EQ(multi.GetZoom(), want);
    EXPECT_EQ(trend.GetZoom(), want);
    EXPECT_EQ(multi.GetIndexFigure(5)->GetZoomIndex(), want);
    EXPECT_EQ(trend.GetVolumeFigure()->GetZoomIndex(), want);
  }
  multi.OnKey(VK_DOWN, 1, 0);
  EXPECT_EQ(multi.GetZoom(), 6);
}

TEST_F(IndexPages, ShanghaiShenzhenPageReadBackHasItsFiguresAndPushesFillFromTheClose) {
  CCutSHSZIndex page(CRect(0, 0, 800, 600), nullptr, &view_);
  ASSERT_EQ(page.IsLoaded(), 1);
  EXPECT_EQ(page.GetIndexStock(0).GetCode(), CString("1A0001"));
  EXPECT_EQ(page.GetIndexStock(1).GetCode(), CString("2A01"));
  const std::string bytes = charttest::Stored([&](CArchive& ar) { page.Serialize(ar); });
  CCutSHSZIndex loaded;
  loaded.SetParent(&view_);
  ASSERT_EQ(charttest::Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }), -1);
  ASSERT_EQ(loaded.IsLoaded(), 1);
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(loaded.GetIndexFigure(i), nullptr) << i;
    ASSERT_NE(loaded.GetVolumeFigure(i), nullptr) << i;
    EXPECT_EQ(loaded.GetLine(i).m_nCapacity, 241) << i;
    EXPECT_EQ(loaded.GetIndexStock(i).GetCode(), page.GetIndexStock(i).GetCode());
  }
  EXPECT_EQ(loaded.GetSplitterCount(), 3);
  // The read-back page paints without data.
  loaded.ReSize(CRect(0, 0, 800, 600), &view_, 0);

  // A push before any point: the gap takes the close; volumes from the totals.
  const CodeInfo sz = loaded.GetIndexStock(1).m_stockCode;
  Deliver(&loaded, Push({{sz, 3, kClose * 3 + 500, 800}}));
  const IndexLine& line = loaded.GetLine(1);
  ASSERT_EQ(line.m_nCount, 4);
  for (int m : {0, 1, 2}) {
    EXPECT_EQ(line.m_pPoints[m].m_lNewPrice, kClose * 3) << m;
    EXPECT_EQ(line.m_pVolumes[m], 0) << m;
  }
  EXPECT_EQ(line.m_pVolumes[3], 800);
  Deliver(&loaded, Push({{sz, 3, kClose * 3 + 600, 1000}}));
  EXPECT_EQ(line.m_pVolumes[3], 1000);
  EXPECT_EQ(loaded.GetVolumeFigure(1)->m_nCount, 4);

  // Without the Shenzhen index the page stays empty and asks nothing.
  CKqBourseInfo::DelBourseInfo(0x1200);
  CCutSHSZIndex empty(CRect(0, 0, 800, 600), nullptr, &view_);
  EXPECT_EQ(empty.IsLoaded(), 0);
  CArray<char*, char*> requests;
  CArray<short, short> lengths;
  StockUserInfo* none = nullptr;
  short length = 0;
  empty.GetRequestData(none, 1, length, 0, nullptr, &requests, &lengths);
  EXPECT_EQ(requests.GetSize(), 0);
}

}  // namespace
