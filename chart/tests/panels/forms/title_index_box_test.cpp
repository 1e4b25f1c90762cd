// The title strip's status marks and their tip, the index form's figures, the data box's
// rows by kind and its width, the MIKE table and the caption strips.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <string>
#include <vector>

#include "DrawBox.h"
#include "DrawRIndexForm.h"
#include "DrawRLeadTitle.h"
#include "DrawRMikeIndicator.h"
#include "DrawRStockTitle.h"
#include "KqBaseDC.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "../../graphics/drawing_test_support.h"
#include "../panel_test_support.h"
#include "kr/recording_dc.h"
#include "kr/test/files.h"

namespace {

using paneltest::Answer;
using paneltest::Entry;
using paneltest::EventRecord;

// Holds what the tip hook received. The text, title and point are those of the last call, while
// calls counts them all, so a test can also show that no tip was opened.
struct Tip {
  int calls = 0;
  CPoint point;
  CString text, title;
};
// Global because the hook is a plain function pointer and cannot carry a fixture with it. SetUp
// resets it, so each test counts from zero.
Tip g_tip;
void RecordTip(CPoint point, const CString& text, const CString& title) {
  ++g_tip.calls;
  g_tip.point = point;
  g_tip.text = text;
  g_tip.title = title;
}

// Copies exactly four bytes, so byte i of the status is the mark at place i. A zero byte inside
// the marks does not end the copy and no terminator is needed, but the argument must have four
// readable bytes.
uint32_t Status(const char* c) {
  uint32_t s = 0;
  std::memcpy(&s, c, 4);
  return s;
}

class TitleIndexBox : public paneltest::PanelMarket {
 protected:
  void SetUp() override {
    PanelMarket::SetUp();
    g_tip = Tip{};
    CDrawRStockTitle::s_pfnOpenTip = &RecordTip;
    // The file has one section for each place of a mark. S stands in both sections with different
    // texts, so a lookup that ignored the place could return the wrong line for it.
    kr::test::PutFile(CKqFilePath::GetPath(4) + "tvqwel.ini",
                      "[第一位]\r\nS=特别处理\r\n[第三位]\r\nR=融资融券标的\r\nS=第三位的S\r\n");
  }
  void TearDown() override {
    // The hook is a static member and would stay set for later tests in the same process, so it is
    // cleared here.
    CDrawRStockTitle::s_pfnOpenTip = nullptr;
    PanelMarket::TearDown();
  }
  // The strip drawn once, so that it knows where its marks are.
  static void Paint(CDrawRStockTitle& t) {
    charttest::Raster raster(300, 30, RGB(0, 0, 0));
    CRect clip(0, 0, 300, 30);
    t.Draw(raster.dc(), clip);
  }
};

TEST_F(TitleIndexBox, TheTitleShowsStatusMarksOnlyWhenThereAreAnyAndTheirTipComesFromTheFile) {
  StockUserInfo stock = Listed(0x1101, "600000");
  CDrawRStockTitle t(CRect(0, 0, 300, 30));
  t.Create(nullptr);
  t.SetStockInfo(&stock, 1, nullptr);
  CString name;
  t.GetCellText(CPoint(0, 0), name);
  EXPECT_EQ(name, "浦发银行");
  EXPECT_STREQ(t.GetRowLines()[0]->m_szCaption, "600000");

  // "....", zeros, and a byte 0 among dots: nothing to show, no area, a click does nothing.
  for (const char* none : {"....", "\0\0\0\0", ".\0.."}) {
    // The order matters: SetStatus changes the marks, Paint then works out their area, and only
    // after that do the rectangle and the click say anything about this status.
    t.SetStatus(Status(none));
    Paint(t);
    EXPECT_TRUE(t.GetStatusRect().IsRectEmpty());
    EXPECT_EQ(t.MouseDown(0, CPoint(150, 15), nullptr), 0);
  }
  EXPECT_EQ(g_tip.calls, 0);

  // "S.R." (a byte 0 in place of a dot too): the marks in blue, a tip of their lines.
  const char marks[] = {'S', 0, 'R', '.'};
  t.SetStatus(Status(marks));
  charttest::Raster raster(300, 30, RGB(0, 0, 0));
  CRect clip(0, 0, 300, 30);
  t.Draw(raster.dc(), clip);
  const CRect area = t.GetStatusRect();
  ASSERT_FALSE(area.IsRectEmpty());
  int blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = area.left; x < area.right; ++x) blue += raster.Pixel(x, y) == RGB(0, 0, 255);
  EXPECT_GT(blue, 10);
  EXPECT_EQ(t.MouseDown(0, area.CenterPoint(), nullptr), 1);
  ASSERT_EQ(g_tip.calls, 1);
  EXPECT_EQ(g_tip.title, "信息提示");
  // S at the first place is read from 第一位 and gives 特别处理, not the third section's S; R at the
  // third place is read from 第三位. The zero byte and the dot add no line.
  EXPECT_EQ(g_tip.text, "[S] 特别处理\r\n[R] 融资融券标的\r\n");
  EXPECT_EQ(g_tip.point, area.CenterPoint());

  // The marks of an answer: the first entry's other data.
  StockOtherData o{};
  std::memcpy(o.m_cStatus, "...N", 4);
  // The quote itself stays all zero: the strip takes its marks from the other data in the entry,
  // so no price is needed.
  KqStockRealTime q{};
  const uint8_t index = GetPacketIndex(1);
  std::vector<char> answer =
      Answer(0x0201, index, t.GetAskKey(), stock.m_stockCode, paneltest::QuoteBody({Entry(stock.m_stockCode, o, q)}));
  std::vector<char> rec = EventRecord(answer);
  t.OnUpdateData(rec.data(), nullptr);
  EXPECT_EQ(t.GetStatus(), Status("...N"));

  // The four tool buttons at the right end, counted from the right, when the view reports
  // the click so.
  paneltest::MessageFrame frame;
  paneltest::FrameView view;
  // The button codes reach the frame through the view, so the view needs its main window and the
  // strip its parent before the clicks.
  view.SetMainWnd(&frame);
  t.SetParent(&view);
  EXPECT_EQ(t.MouseDown(0, CPoint(t.GetRect().right - 3, t.GetRect().top + 5), nullptr), 0) << "an ordinary click";
  const long codes[] = {27, 59, 58, 57};
  for (int b = 0; b < 4; ++b) {
    // The buttons are 16 pixels apart and each click lands 3 pixels inside one: b = 0 is at right
    // - 3 and b = 3 at right - 51. The same point was refused above with a first argument of 0, so
    // 40008 makes the difference.
    EXPECT_EQ(t.MouseDown(40008, CPoint(t.GetRect().right - 16 * b - 3, t.GetRect().top + 5), nullptr), 1) << b;
    // Must be an ASSERT, because the next line indexes messages[b].
    ASSERT_EQ(frame.messages.size(), (size_t)b + 1);
    EXPECT_EQ(frame.messages[b], std::make_pair(29851u, (LPARAM)codes[b])) << b;
  }
  t.AddStyle(RT_HISTORY);
  EXPECT_EQ(t.MouseDown(0, area.CenterPoint(), nullptr), 0) << "history mode takes no clicks";
}

TEST_F(TitleIndexBox, TheIndexFormFromItsRecord) {
  const CString empty = CPublicData::ZetGetszEmptyText();
  StockUserInfo index = Listed(0x1100, "000001");
  ASSERT_EQ(index.m_prevClose, 300000);
  CDrawRIndexForm f(CRect(0, 0, 220, 200));
  f.Create(nullptr);
  f.SetStockInfo(&index, 1, nullptr);
  ASSERT_EQ(f.GetRowCount(), 11);
  EXPECT_EQ(f.GetDataRows(), 22);
  EXPECT_STREQ(f.GetRowLines()[8]->m_szCaption, "上涨家数");
  auto cell = [&](int row) {
    CString s;
    f.GetCellText(CPoint(0, row), s);
    return std::string(s);
  };

  KqIndexRealTime r{};
  r.m_lOpen = 300500;
  r.m_lMaxPrice = 306000;
  r.m_lMinPrice = 297000;
  r.m_lNewPrice = 303000;
  r.m_lTotal = 250000000;
  r.m_fAvgPrice = 1500000.0f;  // hundreds of yuan
  r.m_nRiseCount = 0;
  r.m_nFallCount = 300;
  r.m_nTotalStock = 900;
  r.m_lBuyCount = 3000;
  r.m_lSellCount = 1000;
  f.HandleMainIndex(&r, nullptr, 0);
  EXPECT_EQ(cell(0), "+3030.00");
  // 303000 - 300000 = 3000 hundredths, shown as +30.00, and 3000 of 300000 is the +1.00% of the
  // next row.
  EXPECT_EQ(cell(1), "+30.00");
  EXPECT_EQ(cell(2), "+1.00%");
  EXPECT_EQ(cell(3), " 2.50亿");
  EXPECT_EQ(cell(4), " 1.50亿") << "1,500,000 hundreds of yuan";
  EXPECT_EQ(cell(5), "+50.00%") << "(3000 - 1000) x 10000 / 4000 with divisor 100";
  EXPECT_EQ(cell(11), " 3000.00") << "the previous close against itself";
  EXPECT_EQ(cell(15), " 3.00%") << "range";
  EXPECT_EQ(cell(16), "+2000");
  EXPECT_EQ(cell(19), " -- ") << "no rising stocks";
  EXPECT_EQ(cell(20), " 600") << "unchanged: 900 less rising and falling, by the count at 28";
  EXPECT_EQ(cell(21), " 300");
  r.m_nTotalStock2 = 1000;
  r.m_lTotal = 12345678;
  r.m_fAvgPrice = 50000.0f;
  f.HandleMainIndex(&r, nullptr, 0);
  EXPECT_EQ(cell(20), " 700") << "the count at 58 wins when set";
  // Below one 亿 the figure is in whole 万 and is cut, not rounded: 12345678 is 1234.5678万 and shows
  // 1234. The amount is 50000 x 100 yuan = 500万.
  EXPECT_EQ(cell(3), " 1234万");
  EXPECT_EQ(cell(4), " 500万");

  // No previous close: change, change percentage and range are the marker.
  StockUserInfo fresh = index;
  // The close comes from the stock info, so the changed copy has to be set before the record is
  // handled again. Without a close there is nothing to subtract or divide by.
  fresh.m_prevClose = 0;
  f.SetStockInfo(&fresh, 1, nullptr);
  f.HandleMainIndex(&r, nullptr, 0);
  EXPECT_EQ(cell(1), std::string(empty));
  EXPECT_EQ(cell(2), std::string(empty));
  EXPECT_EQ(cell(15), std::string(empty));

  // From a 0x0201 answer: the entry of the index, the walk bounded by the bytes received.
  f.SetStockInfo(&index, 1, nullptr);
  StockUserInfo stock = Listed(0x1101, "600000");
  KqStockRealTime q{};
  const uint8_t at = GetPacketIndex(1);
  // The stock's entry comes first, so the form has to step over it to find its own. The body
  // claims 40 entries but holds two.
  std::vector<char> body =
      paneltest::QuoteBody({Entry(stock.m_stockCode, StockOtherData{}, q), Entry(index.m_stockCode, StockOtherData{}, r)}, 40);
  std::vector<char> answer = Answer(0x0201, at, f.GetAskKey(), index.m_stockCode, body);
  // Four bytes short, the last entry, which is the index's, is incomplete. The empty cell also
  // shows that +3030.00 from the earlier record is gone.
  std::vector<char> cut = EventRecord(answer, (int)answer.size() - 4);
  f.OnUpdateData(cut.data(), nullptr);
  EXPECT_EQ(cell(0), "") << "the index's entry does not fit: nothing";
  std::vector<char> whole = EventRecord(answer);
  f.OnUpdateData(whole.data(), nullptr);
  EXPECT_EQ(cell(0), "+3030.00") << "a count of 40 walks no further than the entries received";
}

TEST_F(TitleIndexBox, TheDataBoxRowsByKindAndItsWidth) {
  const struct {
    int kind;
    std::vector<std::string> captions;
  } cases[] = {
      {4, {"日期", "开盘", "最高", "最低", "收盘", "结算", "总手", "金额", "涨跌", "换手", "总额", "振幅", "值"}},
      {516, {"日期", "开盘", "最高", "最低", "收盘", "结算", "总手", "金额", "涨跌", "值"}},
      {1, {"日期", "时间", "指数", "涨跌", "成交"}},
      {3, {"日期", "时间", "最新", "涨跌", "均价", "成交"}},
      {0x83, {"日期", "时间", "市值", "净值", "成本", "利率"}},
  };
  for (const auto& c : cases) {
    CDrawBox box(CRect(0, 0, 0, 0));
    box.CreateRows(nullptr, c.kind);
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < box.GetCaptions().GetSize(); ++i) got.push_back((LPCSTR)box.GetCaptions()[i]);
    EXPECT_EQ(got, c.captions) << c.kind;
    // Each caption takes two rows, its own and its value's: caption i is in row 2i and its value
    // in row 2i + 1. So the second value, +10.50, is read from row 3 below.
    EXPECT_EQ(box.GetDataRows(), 2 * (int)c.captions.size()) << c.kind;
  }

  // Values under their captions; the box as wide as its widest value + 8.
  CPublicData& pd = *GetZetPublicData();
  // This style decides which edge stays put when the box is resized. It belongs to shared
  // settings, so it is cleared before the left-edge check and again at the end of the right-edge
  // checks.
  pd.RemoveStyle(0x100000);
  CDrawBox box(CRect(300, 40, 300, 40));
  box.CreateRows(nullptr, 4);
  EXPECT_FALSE(box.IsVisible());
  CStringArray values;
  for (const char* v : {"20260105", "+10.50", "-9.80", " 9.50", "+10.00"}) values.Add(v);
  box.SetBoxText(values, nullptr, nullptr);
  EXPECT_TRUE(box.IsVisible());
  CString text;
  box.GetCellText(CPoint(0, 3), text);
  EXPECT_EQ(text, "+10.50");
  box.GetCellText(CPoint(0, 1), text);
  // The first character of a cell text is its colour character. +10.50 brings its own, while the
  // date gets a blank in front so that its first digit is not taken for one.
  EXPECT_EQ(text, " 20260105") << "a value without a colour character is shown whole";
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  // The expected width is measured in font 2011, so it follows the font installed instead of a
  // fixed number. The date is the longest of the five values.
  dc.SelectObject(pd.GetFontEntry(2011)->GetFont());
  const int widest = dc.GetTextExtent("20260105").cx + 8;
  const int minimum = box.GetRowTitleWidth() + 3;  // the caption column and the borders
  EXPECT_EQ(box.GetRect().Width(), std::max(widest, minimum));
  EXPECT_EQ(box.GetRect().left, 300) << "the left edge is kept";

  // A day box keeps its right edge while the settings say so.
  pd.AddStyle(0x100000);
  CDrawBox right(CRect(200, 40, 200, 40));
  right.CreateRows(nullptr, 4);
  // The box starts with no width, so its left and right edges are both at 200. Once the text
  // widens it, only the kept edge is still there.
  const int edge = right.GetRect().right;
  right.SetBoxText(values, nullptr, nullptr);
  EXPECT_EQ(right.GetRect().right, edge);
  EXPECT_EQ(right.GetRect().Width(), box.GetRect().Width());
  // Not for a minute box.
  CDrawBox minute(CRect(200, 40, 200, 40));
  minute.CreateRows(nullptr, 1);
  minute.SetBoxText(values, nullptr, nullptr);
  EXPECT_EQ(minute.GetRect().left, 200);
  pd.RemoveStyle(0x100000);

  // Drawn only while visible.
  CDrawBox hidden(CRect(0, 0, 100, 100));
  // The rectangle is not empty and the rows exist, but no text was set, so the box is still
  // invisible. That alone has to keep the recorder free of calls.
  hidden.CreateRows(nullptr, 4);
  kr::gdi::RecordingDC rec(200, 200);
  CKqBaseDC kdc(CDC::FromHandle(rec));
  CRect clip(0, 0, 200, 200);
  hidden.Draw(&kdc, clip);
  EXPECT_EQ(rec.Calls().size(), 0u);
  EXPECT_EQ(hidden.OnChar(VK_DOWN, 1, 0, nullptr), 0);
}

TEST_F(TitleIndexBox, TheMikeTableFramesTheChosenSideAndTheStripsHaveTheirGroups) {
  CDrawRMikeIndicator mike(CRect(0, 0, 200, 80));
  mike.Create(nullptr);
  ASSERT_EQ(mike.GetColCount(), 4);
  EXPECT_EQ(mike.GetDataRows(), 2);
  // The first three values fill row 0 and the last three row 1, from column 1 on: column 3 of row
  // 0 is 1300, and column 1 of row 1 is 900. Signs are against 1000, so these show as +13.00 and
  // -9.00.
  long values[] = {1100, 1200, 1300, 900, 800, 700};
  mike.SetData(values, 1000, 1, 100, 2, nullptr);
  CString s;
  mike.GetCellText(CPoint(0, 1), s);
  EXPECT_EQ(s, "支撑");
  mike.GetCellText(CPoint(3, 0), s);
  EXPECT_EQ(s, "+13.00");
  mike.GetCellText(CPoint(1, 1), s);
  EXPECT_EQ(s, "-9.00");
  // The third argument of SetData picks the framed row: 1 gives the row of 支撑 and 0 the row above
  // it.
  EXPECT_EQ(mike.GetCurPos(), CPoint(0, 1));
  mike.SetData(values, 1000, 0, 100, 2, nullptr);
  EXPECT_EQ(mike.GetCurPos(), CPoint(0, 0));

  CDrawRLeadTitleLeft lead(CRect(0, 0, 300, 20));
  lead.Create(nullptr);
  EXPECT_EQ(lead.GetGroups(), 3);
  EXPECT_EQ(lead.GetRowCount(), 1);
  EXPECT_STREQ(lead.GetRowLines()[2]->m_szCaption, "幅度");
  CDrawRLeadTitleLeft2 lead2(CRect(0, 0, 300, 40));
  lead2.Create(nullptr);
  EXPECT_EQ(lead2.GetGroups(), 2);
  EXPECT_EQ(lead2.GetRowCount(), 2);
  // Two groups of two rows have four places, but only three are data rows, so the count cannot be
  // worked out as groups times rows.
  EXPECT_EQ(lead2.GetDataRows(), 3);
}

}  // namespace
