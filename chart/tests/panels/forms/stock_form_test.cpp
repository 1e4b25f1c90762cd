// The stock quote form as (mode, records) -> cell texts: the order ratio, levels, change,
// volumes in 万 and 亿, turnover, average price and volume ratio of a busy stock, the
// bond, fund and ETF rows; then the answers and pushes it takes.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "DrawRStockForm.h"
#include "KqAnswer.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "../panel_test_support.h"

namespace {

using paneltest::Answer;
using paneltest::Entry;
using paneltest::EventRecord;

class StockForm : public paneltest::PanelMarket {
 protected:
  void SetUp() override {
    PanelMarket::SetUp();
    stock_ = Listed(0x1101, "600000");
    ASSERT_EQ(stock_.m_prevClose, 1000);
  }

  std::unique_ptr<CDrawRStockForm> Form(int mode, const StockUserInfo& stock) {
    auto f = std::make_unique<CDrawRStockForm>(CRect(0, 0, 220, 400), mode);
    f->Create(nullptr);
    f->SetStockInfo(&stock, 1, nullptr);
    return f;
  }
  // Left rows first, the right group's from GetRowCount on.
  static CString Left(CDrawRStockForm& f, int row) {
    CString s;
    f.GetCellText(CPoint(0, row), s);
    return s;
  }
  static CString Right(CDrawRStockForm& f, int row) { return Left(f, f.GetRowCount() + row); }

  // A busy stock: 50,000,000 shares traded at 10.20 on average, the last at 10.50.
  static KqStockRealTime Busy() {
    KqStockRealTime q{};
    q.m_lOpen = 1000;
    q.m_lMaxPrice = 1100;
    q.m_lMinPrice = 950;
    q.m_lNewPrice = 1050;
    q.m_lTotal = 50000000;
    q.m_fAvgPrice = 510000000.0f;
    for (int i = 0; i < 5; ++i) {
      q.m_buy[i] = {1049 - i, 100 * (i + 1)};
      q.m_sell[i] = {1051 + i, 100 * (i + 6)};
    }
    q.m_nHand = 100;
    return q;
  }
  static StockOtherData Other() {
    StockOtherData o{};
    o.m_lTime = 119;
    o.m_lOutside = 30000000;
    o.m_lInside = 20000000;
    return o;
  }

  StockUserInfo stock_;
};

TEST_F(StockForm, ABusyStockInTheStockLayout) {
  auto f = Form(CDrawRStockForm::Stock, stock_);
  ASSERT_EQ(f->GetRowCount(), 17);
  EXPECT_EQ(f->GetDataRows(), 34);
  KqStockRealTime q = Busy();
  StockOtherData o = Other();
  f->HandleMainStock(&q, &o, nullptr, 0);
  const CString empty = CPublicData::ZetGetszEmptyText();
  const struct {
    bool right;
    int row;
    const char* text;
  } cells[] = {
      {false, 0, "-45.45%"},  // (1500 - 4000) * 10000 / 5500, rounded
      {false, 1, "+10.55"},   {false, 5, "+10.51"}, {false, 6, "+10.49"}, {false, 10, "+10.45"},
      {false, 11, "+10.50"},  {false, 12, "+0.50"}, {false, 13, "+5.00%"},
      {false, 14, " 50.00万"},  // 500,000 hands
      {false, 16, " 30.00万"},
      {true, 0, "-25"},  // B - S in hands
      {true, 1, " 10"},       {true, 5, " 6"},      {true, 6, " 1"},      {true, 10, " 5"},
      // 510,000,000 / 50,000,000 shares, in hundredths: no 32-bit wrap of volume x 100.
      {true, 11, "+10.20"},
      {true, 12, " 10.00"},   {true, 13, "+11.00"}, {true, 14, "-9.50"},
      // 50,000,000 x 240 minutes / (120 x 1000): 100000, shown with divisor 100.
      {true, 15, " 1000.00"},
      {true, 16, " 20.00万"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(std::string(c.right ? Right(*f, c.row) : Left(*f, c.row)), c.text)
        << (c.right ? "right " : "left ") << c.row;
  EXPECT_EQ(Left(*f, 15), empty) << "no finance data: no turnover";
  const char* captions[] = {"委比", "卖五", "卖四", "卖三", "卖二", "卖一", "买一", "买二", "买三",
                            "买四", "买五", "成交", "涨跌", "幅度", "总手", "换手", "外盘"};
  for (int i = 0; i < 17; ++i) EXPECT_STREQ(f->GetRowLines()[i]->m_szCaption, captions[i]) << i;
  EXPECT_STREQ(f->GetRowLines()[17]->m_szCaption, " 委差");
  EXPECT_STREQ(f->GetRowLines()[33]->m_szCaption, " 内盘");
}

TEST_F(StockForm, EqualTotalsAndAMissingPreviousCloseShowTheMarker) {
  const CString empty = CPublicData::ZetGetszEmptyText();
  StockUserInfo fresh = stock_;
  fresh.m_prevClose = 0;
  auto f = Form(CDrawRStockForm::Stock, fresh);
  KqStockRealTime q = Busy();
  for (int i = 0; i < 5; ++i) q.m_sell[i].m_lVolume = q.m_buy[4 - i].m_lVolume;
  StockOtherData o = Other();
  f->HandleMainStock(&q, &o, nullptr, 0);
  EXPECT_EQ(Left(*f, 0), empty) << "B = S";
  EXPECT_EQ(Left(*f, 12), empty) << "no previous close, no change";
  EXPECT_EQ(Left(*f, 13), empty);
  // A previous close handed in is used instead of the stock's.
  f->HandleMainStock(&q, &o, nullptr, 1000);
  EXPECT_EQ(Left(*f, 12), "+0.50");
  q.m_lTotal = 0;
  f->HandleMainStock(&q, &o, nullptr, 1000);
  EXPECT_EQ(Right(*f, 11), empty) << "no volume, no average price";
}

TEST_F(StockForm, LargeCountsInWanAndYi) {
  const struct {
    int64_t value;
    const char* text;
  } cases[] = {{9999, "9999"},     {10000, "10000"},         {12345, "1.23万"},
               {100000000, "10000.00万"}, {123456789, "1.23亿"}, {1500000000000LL, "15000.00亿"}};
  for (const auto& c : cases) EXPECT_EQ(std::string(FormatLargeCount(c.value)), c.text) << c.value;
  // Through the form: total volume in hands, 100 shares a hand.
  auto f = Form(CDrawRStockForm::Stock, stock_);
  KqStockRealTime q = Busy();
  StockOtherData o = Other();
  for (const auto& [shares, text] : {std::pair<uint32_t, const char*>{999900, " 9999"}, {1234500, " 1.23万"},
                                     {4000000000u, " 4000.00万"}}) {
    q.m_lTotal = shares;
    f->HandleMainStock(&q, &o, nullptr, 0);
    EXPECT_EQ(std::string(Left(*f, 14)), text) << shares;
  }
}

TEST_F(StockForm, BondFundAndETFRows) {
  // Bond: interest instead of outer volume, the full price instead of inner volume.
  StockUserInfo bond = Listed(0x1103, "010107");
  auto b = Form(CDrawRStockForm::Bond, bond);
  EXPECT_STREQ(b->GetRowLines()[16]->m_szCaption, "利息");
  EXPECT_STREQ(b->GetRowLines()[33]->m_szCaption, " 全价");
  KqStockRealTime q = Busy();
  q.m_lNewPrice = 10050;
  q.m_lValue = 150;
  StockOtherData o = Other();
  b->HandleMainStock(&q, &o, nullptr, 0);
  EXPECT_EQ(Left(*b, 16), " 1.50") << "interest, no colour character";
  EXPECT_EQ(Right(*b, 16), "+115.50") << "last + interest x 10";

  // Fund: net value, accumulated net value, 18 rows a group.
  StockUserInfo fund = Listed(0x1104, "500001");
  auto f = Form(CDrawRStockForm::Fund, fund);
  ASSERT_EQ(f->GetRowCount(), 18);
  EXPECT_EQ(f->GetDataRows(), 36);
  EXPECT_STREQ(f->GetRowLines()[15]->m_szCaption, "净值");
  EXPECT_STREQ(f->GetRowLines()[17]->m_szCaption, "累计净值");
  q = Busy();
  q.m_lValue = 12345;
  o.m_lCount = 23456;
  f->HandleMainStock(&q, &o, nullptr, 0);
  EXPECT_EQ(Left(*f, 15), " 1.23");
  EXPECT_EQ(Left(*f, 17), " ");
  EXPECT_EQ(Right(*f, 17), " 2.35");

  // ETF: 21 rows a group; an ETF record for a code that is not of kind 9 changes nothing.
  auto notEtf = Form(CDrawRStockForm::ETF, stock_);
  ASSERT_EQ(notEtf->GetRowCount(), 21);
  EXPECT_STREQ(notEtf->GetRowLines()[0]->m_szCaption, "股票卖五");
  EXPECT_STREQ(notEtf->GetRowLines()[5]->m_szCaption, "ETF买一");
  EXPECT_STREQ(notEtf->GetRowLines()[41]->m_szCaption, " IOPV");
  AnsETFNowData etf{};
  etf.m_nowData = Busy();
  etf.m_basketSell[4] = {2600, 300};
  etf.m_lIOPV = 3;
  notEtf->HandleMainStock(&etf, nullptr, 0);
  for (int row = 0; row < 42; ++row) EXPECT_EQ(Left(*notEtf, row), "") << row;

  StockUserInfo fiftyEtf = Listed(0x1109, "510050");
  auto e = Form(CDrawRStockForm::ETF, fiftyEtf);
  etf.m_nowData.m_lNewPrice = 3;
  e->HandleMainStock(&etf, nullptr, 0);
  // Against the stock's previous close x 1000 (250,000); the ETF's own prices x 1000.
  EXPECT_EQ(Left(*e, 0), "-26.00") << "basket sell 5";
  EXPECT_EQ(Left(*e, 20), "-30.00") << "the ETF's last, x 1000";
  EXPECT_EQ(Right(*e, 0), " 3") << "basket sell volume 5 in hands";
  EXPECT_EQ(Right(*e, 20), "-30.00") << "IOPV";
}

TEST_F(StockForm, AnswersPushesAndHistoryDays) {
  CDrawRStockForm::s_nHisPreClose = 0;
  auto f = Form(CDrawRStockForm::Stock, stock_);
  StockUserInfo* asked = nullptr;
  short length = 0;
  const uint8_t mine = GetPacketIndex(1);
  delete[] f->GetRequestData(asked, mine, length, 0, nullptr, nullptr, nullptr);
  GetPacketIndex(1);  // a quote table asks after the panel

  KqStockRealTime q = Busy();
  StockOtherData o = Other();
  auto deliver = [&](std::vector<char> bytes, int total = -1) {
    std::vector<char> rec = EventRecord(bytes, total);
    f->OnUpdateData(rec.data(), nullptr);
  };
  const std::vector<char> entry = Entry(stock_.m_stockCode, o, q);
  std::vector<char> answer = Answer(0x0201, mine, f->GetAskKey(), stock_.m_stockCode, paneltest::QuoteBody({entry}));
  // Cut short by a byte, the entry does not fit: nothing is read.
  deliver(answer, (int)answer.size() - 1);
  EXPECT_EQ(Left(*f, 11), "");
  deliver(answer);
  EXPECT_EQ(Left(*f, 11), "+10.50") << "the panel's answer under its own index";

  // Another stock's answer, or one under an index the panel never used, is not taken.
  q.m_lNewPrice = 1070;
  StockUserInfo other = Listed(0x1103, "010107");
  deliver(Answer(0x0201, GetPacketIndex(0), f->GetAskKey(), other.m_stockCode,
                 paneltest::QuoteBody({Entry(other.m_stockCode, o, q)})));
  deliver(Answer(0x0201, (uint8_t)(mine - 9), f->GetAskKey(), stock_.m_stockCode,
                 paneltest::QuoteBody({Entry(stock_.m_stockCode, o, q)})));
  EXPECT_EQ(Left(*f, 11), "+10.50");

  // A push holding the stock moves the form; one that does not hold it changes nothing.
  deliver(paneltest::PushAnswer({Entry(other.m_stockCode, o, q), Entry(stock_.m_stockCode, o, q)}));
  EXPECT_EQ(Left(*f, 11), "+10.70");

  // History answers only in history mode; they carry their day's previous close.
  std::vector<char> history(140 - 16, 0);
  paneltest::Put(history, 0, (uint32_t)20260102);
  paneltest::Put(history, 4, (int32_t)1100);
  q.m_lNewPrice = 1050;
  paneltest::Put(history, 8, q);
  const std::vector<char> his = Answer(0x0304, GetPacketIndex(0), f->GetAskKey(), stock_.m_stockCode, history);
  deliver(his);
  EXPECT_EQ(CDrawRStockForm::s_nHisPreClose, 0) << "not in history mode";
  f->AddStyle(RT_HISTORY);
  deliver(his);
  EXPECT_EQ(CDrawRStockForm::s_nHisPreClose, 1100);
  EXPECT_EQ(Left(*f, 11), "-10.50") << "against the history day's close";
  q.m_lNewPrice = 1200;
  deliver(paneltest::PushAnswer({Entry(stock_.m_stockCode, o, q)}));
  EXPECT_EQ(Left(*f, 11), "-10.50") << "no pushes in history mode";
}

TEST_F(StockForm, AnETFTakesItsRecordFromTheETFAnswerAndFromAQuoteEntry) {
  StockUserInfo fifty = Listed(0x1109, "510050");
  auto f = Form(CDrawRStockForm::ETF, fifty);
  AnsETFNowData etf{};
  etf.m_nowData.m_lNewPrice = 3;
  etf.m_lIOPV = 2;
  const uint8_t index = GetPacketIndex(1);
  std::vector<char> body(sizeof etf - 16);
  std::memcpy(body.data(), reinterpret_cast<const char*>(&etf) + 16, body.size());
  std::vector<char> answer = Answer(0x0307, index, f->GetAskKey(), fifty.m_stockCode, body);
  // Short of the indicative value, the record is not read.
  std::vector<char> cut = EventRecord(answer, 267);
  f->OnUpdateData(cut.data(), nullptr);
  EXPECT_EQ(Left(*f, 20), "");
  std::vector<char> rec = EventRecord(answer);
  f->OnUpdateData(rec.data(), nullptr);
  EXPECT_EQ(Left(*f, 20), "-30.00") << "3 x 1000 against the close x 1000";
  EXPECT_EQ(Right(*f, 20), "-20.00");

  // A quote entry carries the other data and the 264 bytes of the record.
  std::vector<char> entry(32 + kETFRecordSize, 0);
  std::memcpy(entry.data(), &fifty.m_stockCode, 8);
  etf.m_lIOPV = 4;
  std::memcpy(entry.data() + 32, reinterpret_cast<const char*>(&etf) + 40, kETFRecordSize);
  std::vector<char> quote = Answer(0x0201, index, f->GetAskKey(), fifty.m_stockCode, paneltest::QuoteBody({entry}));
  std::vector<char> short112 = EventRecord(quote, 20 + 32 + 112);
  f->OnUpdateData(short112.data(), nullptr);
  EXPECT_EQ(Right(*f, 20), "-20.00") << "an entry of a stock's size is no ETF entry";
  std::vector<char> whole = EventRecord(quote);
  f->OnUpdateData(whole.data(), nullptr);
  EXPECT_EQ(Right(*f, 20), "-40.00");
}

}  // namespace
