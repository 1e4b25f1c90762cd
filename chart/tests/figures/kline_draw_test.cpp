// The K-line figure's painting frame, tip texts, clicks and context menus: which menu each
// area opens with which checks (answered through the UI script), the inverted axis, the
// move-cost panel's notice and the double click away from any mark.
#include <gtest/gtest.h>

#include <kr/uiscript.h>

#include <string>
#include <vector>

#include "../figures/DrawTechKLine_tips.h"
#include "../graphics/drawing_test_support.h"
#include "../graphics/graphics_test_support.h"
#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TestView.h"
#include "test_indicator.h"

namespace {

using charttest::Raster;
using charttest::TestIndicator;

// Every bar gets the same volume and money, and its high and low lie 50 beyond the body, so the
// expected texts can be worked out by hand: Bar(20200102, 1000, 1100) has high 1150 and low 950.
// Fields not set here, the mark bits among them, stay zero.
StockDay Bar(int32_t date, int32_t open, int32_t close) {
  StockDay d{};
  d.m_lDate = date;
  d.m_lOpenPrice = open;
  d.m_lClosePrice = close;
  d.m_lMaxPrice = std::max(open, close) + 50;
  d.m_lMinPrice = std::min(open, close) - 50;
  d.m_lTotal = 12000;
  d.m_lMoney = 34560;
  return d;
}

// ---- tip texts ----------------------------------------------------------------------------

TEST(KLineTipTexts, ChangeAgainstThePreviousClose) {
  // Close against previous close gives the four cases: 1210 over 1100 is +10%, 0 after 1210 is
  // -100%, and 500 after 0 has nothing to divide by, so it reads 0.00% like the first bar.
  const StockDay days[] = {Bar(20200102, 1000, 1100), Bar(20200103, 1100, 1210), Bar(20200106, 0, 0),
                           Bar(20200107, 500, 500)};
  struct {
    int index;
    const char* change;
  } cases[] = {
      {0, "涨跌幅: 0.00%"},   // the first bar has no previous close
      {1, "涨跌幅: 10.00%"},
      {2, "涨跌幅: -100.00%"},
      {3, "涨跌幅: 0.00%"},   // a previous close of 0
  };
  for (const auto& c : cases) {
    const CString text = klinetips::PriceBarText(days, 4, c.index, 1000, 2, 0);
    EXPECT_GE(text.Find(c.change), 0) << c.index << ": " << (const char*)text;
  }
}

TEST(KLineTipTexts, PriceBarLinesInOrderWithoutTheLastBreak) {
  const StockDay days[] = {Bar(20200102, 1000, 1100)};
  // With a divide of 1000 and two decimals the open 1000 reads 1.00 and the high 1150 reads 1.15.
  // The money 34560 reads 3456.00, a tenth of the stored number. The capital of 0 leaves the
  // turnover line out.
  const CString text = klinetips::PriceBarText(days, 1, 0, 1000, 2, 0);
  EXPECT_STREQ(text,
               "日   期:  20200102 \r\n"
               "开   盘: 1.00        \r\n"
               "最   高: 1.15        \r\n"
               "最   低: 0.95        \r\n"
               "收   盘: 1.10        \r\n"
               "成交量: 12000  \r\n"
               "成交额(万): 3456.00     \r\n"
               "涨跌幅: 0.00%  ");
  // Turnover only with a known capital; a divide of 0 counts as 1.
  const CString withCapital = klinetips::PriceBarText(days, 1, 0, 0, 0, 1200000);
  EXPECT_GE(withCapital.Find("开   盘: 1000"), 0);
  // 12000 traded of 1200000 is 1%. The searched text is 16 bytes long, three Chinese characters of
  // two bytes and ten ASCII ones, so finding it 16 from the end proves that the turnover line
  // comes last.
  EXPECT_EQ(withCapital.Find("换手率: 1.000%  "), withCapital.GetLength() - 16);
  // Index 1 is past the only bar, which gives an empty text instead of a read beyond the array.
  EXPECT_TRUE(klinetips::PriceBarText(days, 1, 1, 1000, 2, 0).IsEmpty());
}

TEST(KLineTipTexts, ExRightsListsOnlyThePartsThatAreNotZero) {
  // The event holds amounts per share while the text speaks of ten shares: a cash of 0.25 becomes
  // 2.5元 and a bonus of 0.3 becomes 送3股. The rights price is a price, so 4.5 stays 4.5.
  auto event = [](float bonus, float rights, float price, float cash) {
    ChuQuanData e{};
    e.m_bonus = bonus;
    e.m_rights = rights;
    e.m_rightsPrice = price;
    e.m_cash = cash;
    return e;
  };
  struct {
    ChuQuanData e;
    const char* text;
  } cases[] = {
      {event(0, 0, 0, 0.25f), "2021年06月18日除权(每十股:红利2.5元)"},
      {event(0.3f, 0.2f, 4.5f, 0.1f), "2021年06月18日除权(每十股:送3股,配2股,配股价4.5,红利1元)"},
      {event(0.5f, 0, 0, 0), "2021年06月18日除权(每十股:送5股)"},
  };
  for (const auto& c : cases) EXPECT_STREQ(klinetips::ExRightsText(20210618, c.e), c.text);
}

TEST(KLineTipTexts, MarksAreSearchedWithinThreeBars) {
  std::vector<StockDay> days(10, StockDay{});
  // With marks at 2 and 7, index 5 is three and two bars away from them, and index 4 is two and
  // three bars away. Once the mark at 7 is cleared, index 6 has only the one at 2, which is out of
  // reach.
  days[2].m_nMark = 0x80;
  days[7].m_nMark = 0x80;
  EXPECT_EQ(klinetips::FindMarked(days.data(), 10, 2, 0x80), 2);
  EXPECT_EQ(klinetips::FindMarked(days.data(), 10, 5, 0x80), 7);  // the nearer one wins
  EXPECT_EQ(klinetips::FindMarked(days.data(), 10, 4, 0x80), 2);  // a tie goes backwards
  // Another mark bit is asked for here, so the bars marked 0x80 don't count although they are near
  // enough.
  EXPECT_EQ(klinetips::FindMarked(days.data(), 10, 4, 0x400), -1);
  days[7].m_nMark = 0;
  EXPECT_EQ(klinetips::FindMarked(days.data(), 10, 6, 0x80), -1);  // four bars away
  EXPECT_STREQ(klinetips::MemoText({"买入", "止损"}), "1、买入\r\n2、止损\r\n");
}

// ---- figures on a view ----------------------------------------------------------------------

// A view that shows menus as the pages' view does (loaded, edited by the figure, tracked
// through the UI script) and keeps what it was shown and sent.
class MenuView : public CTestView {
 public:
  struct Shown {
    UINT id = 0;
    std::vector<UINT> checked;
    std::vector<UINT> removed;
    UINT defaultItem = 0;
    UINT chosen = 0;
  };
  // The menu's state is read before it is tracked, so the record shows what the figure prepared.
  // Tracking blocks until the menu closes, so a test must have its UiScript ready before the click
  // that leads here.
  int CreatePopupMenu(UINT id, CPoint point, CMenu& menu, CWnd*, int, char) override {
    Shown s;
    s.id = id;
    for (UINT cmd : kCommands) {
      const UINT state = menu.GetMenuState(cmd, MF_BYCOMMAND);
      // GetMenuState answers -1 for a command the menu doesn't hold. All bits are set in that
      // value, so without this test a missing item would pass for a checked one.
      if (state == static_cast<UINT>(-1)) continue;
      if (state & MF_CHECKED) s.checked.push_back(cmd);
    }
    // Only this one command is watched for removal; other commands absent from a menu are not
    // reported.
    for (UINT cmd : {28734u})
      if (menu.GetMenuState(cmd, MF_BYCOMMAND) == static_cast<UINT>(-1)) s.removed.push_back(cmd);
    s.defaultItem = ::GetMenuDefaultItem(menu.GetSafeHmenu(), FALSE, 0);
    // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed, and
    // no WM_COMMAND is sent. A test that wants the choice carried out has to pass it on itself.
    s.chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu.GetSafeHmenu(), TPM_RETURNCMD, point.x, point.y, 0, GetSafeHwnd(), nullptr));
    shown.push_back(s);
    return 1;
  }
  long SendMsg(UINT id, LPARAM lParam) override {
    // Only ids from 26000 to 26999 are taken to carry the address of a CPoint. The point is copied
    // at once, so the record doesn't depend on how long the sender's point lives; other messages
    // are kept with a default point.
    sent.push_back({id, lParam != 0 && id >= 26000 && id < 27000 ? *reinterpret_cast<CPoint*>(lParam) : CPoint()});
    return 1;
  }
  // Key messages are recorded and still handed on, so the base view's handling is not changed by
  // the recording.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) keys.push_back(wParam);
    return CTestView::WindowProc(message, wParam, lParam);
  }
  // Checked commands are recorded in the order of this list, and the tests compare whole vectors,
  // so their expected ids must follow the same order.
  static constexpr UINT kCommands[] = {28724, 28725, 28726, 28727, 28728, 28732, 28733, 28734, 28736, 28744};
  struct Sent {
    UINT id;
    CPoint point;
  };
  std::vector<Shown> shown;
  std::vector<Sent> sent;
  std::vector<WPARAM> keys;
};

const CRect kRect(0, 0, 554, 320);

class KLineMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    charttest::FilledSettings();
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    // Opens climb from 1000 to 1590 and each close is 5 higher, so every bar is a rising one and
    // the highest high is 1645. The dates are merely increasing numbers and run past the end of
    // January.
    for (int i = 0; i < 60; ++i) days_.push_back(Bar(20200101 + i, 1000 + i * 10, 1005 + i * 10));
    data_.m_nDayCount = static_cast<int>(days_.size());
    data_.m_pDay = days_.data();
  }
  // A figure over the bars: the price bars by name, or the test indicator.
  std::unique_ptr<CDrawTechKLine> Figure(bool priceBars) {
    auto f = std::make_unique<CDrawTechKLine>(kRect, CRect(0, 0, 0, 0), priceBars ? "KLINE" : "", 6, nullptr,
                                               nullptr);
    f->SetParent(&view_);
    if (!priceBars) {
      // The indicator made by the constructor is freed here because Replace only overwrites the
      // pointer. Until Replace has run, the figure's slot points to freed memory, so nothing in
      // between may use the figure's indicator.
      delete f->GetTechAnaObj();
      auto* t = new TestIndicator;
      t->SetPKLine(f.get());
      t->SetExtremes(900, 1700);
      Replace(*f, t);
    }
    f->SetAnalisysData(&data_);
    f->SetHoriPoints(static_cast<int>(days_.size()));
    return f;
  }
  // A page gives its figures a title row in the scale's top margin.
  void GiveTitleRow(CDrawTechKLine& f) {
    f.GetLinear()->AddAxesStyle(KQ_AXES_MARGIN_TOP);
    // The same point count is set again after the style is added, so that the layout is made with
    // the top margin in place.
    f.SetHoriPoints(static_cast<int>(days_.size()));
  }
  // The figure's indicator slot, for the test indicator.
  struct Slot : CDrawTechKLine {
    // m_pTechObj can't be reached from the fixture, so the assignment goes through a derived type
    // that adds no data of its own. The previous object is not freed.
    static void Set(CDrawTechKLine& f, CTechAnalysisObj* obj) { static_cast<Slot&>(f).m_pTechObj = obj; }
  };
  static void Replace(CDrawTechKLine& f, CTechAnalysisObj* obj) { Slot::Set(f, obj); }

  MenuView view_;
  std::vector<StockDay> days_;
  // Holds a bare pointer into days_. A test that gives days_ new contents must set the pointer and
  // the count again before it makes a figure.
  AnalisysObjData data_;
};

TEST_F(KLineMouse, RightClickOnTheValueAxisOpensTheAxisMenuWithTheCurrentKind) {
  struct {
    bool log, inverted;
    std::vector<UINT> checked;
  } cases[] = {
      {false, false, {28733}},
      {true, true, {28736, 28744}},
  };
  for (const auto& c : cases) {
    auto f = Figure(true);
    f->GetLinear()->SetAxesType(c.log ? 2 : 0);
    if (c.inverted) f->AddKLineDrawType(KLINE_DRAW_INVERTED);
    view_.shown.clear();
    kr::UiScript script;
    script.DismissMenu();
    CKqLinear<float>* scale = f->GetLinear();
    // The value axis may stand on either side, so the click is aimed at the margin whose style the
    // scale has.
    const CRect axis = scale->GetMarginRect(scale->IsAxesStyle(KQ_AXES_MARGIN_RIGHT) ? KQ_AXES_MARGIN_RIGHT
                                                                                    : KQ_AXES_MARGIN_LEFT);
    ASSERT_FALSE(axis.IsRectEmpty());
    const CPoint at(axis.left + 5, axis.CenterPoint().y);
    jwRefMouseMsg msg;
    EXPECT_EQ(f->RButtonDown(MK_RBUTTON, at, &view_, &msg), 1);
    EXPECT_EQ(msg.m_cCode, MouseTitleArea);
    // The press point is a static member, shared by all K-line figures, and so is read through the
    // class.
    EXPECT_EQ(CDrawTechKLine::m_ptMouseRDown, at);
    ASSERT_EQ(view_.shown.size(), 1u);
    EXPECT_EQ(view_.shown[0].id, 26010u);
    EXPECT_EQ(view_.shown[0].checked, c.checked);
    // A stock of an ordinary market has no inverse rate.
    EXPECT_EQ(view_.shown[0].removed, std::vector<UINT>{28734});
  }
}

TEST_F(KLineMouse, RightButtonUpOverTheTitleSendsTheMenuOfTheIndicatorKind) {
  struct {
    bool priceBars;
    DWORD objectStyle;
    UINT id;
  } cases[] = {
      {true, 0, 26009},
      {false, 0, 26006},
      {true, 0x40000, 26080},  // an overlay
  };
  for (const auto& c : cases) {
    auto f = Figure(c.priceBars);
    f->AddStyle(c.objectStyle);
    GiveTitleRow(*f);
    const CRect title = f->GetLinear()->GetExplainTextRect();
    // Nothing is painted in this test, so the extent of the title text is set by hand. It is given
    // as an x position, not a length: the click at left + 10 falls before left + 80.
    f->m_nExplainWidth = title.left + 80;
    view_.sent.clear();
    const CPoint at(title.left + 10, title.CenterPoint().y);
    EXPECT_EQ(f->RButtonUp(0, at, &view_, nullptr), 1);
    ASSERT_EQ(view_.sent.size(), 1u) << c.id;
    EXPECT_EQ(view_.sent[0].id, c.id);
    EXPECT_EQ(view_.sent[0].point, at);
    EXPECT_TRUE(view_.shown.empty());
  }
}

TEST_F(KLineMouse, RightButtonUpInTheChartOpensTheMenuOfTheArea) {
  auto price = Figure(true);
  const CPoint inside = price->GetChartRect().CenterPoint();
  {
    // Each script lives in its own block, so it is gone before the next one starts and can't
    // answer a later menu.
    kr::UiScript script;
    script.DismissMenu();
    EXPECT_EQ(price->RButtonUp(MK_RBUTTON, inside, &view_, nullptr), 1);
  }
  ASSERT_EQ(view_.shown.size(), 1u);
  EXPECT_EQ(view_.shown[0].id, 26009u);
  EXPECT_EQ(view_.shown[0].checked, std::vector<UINT>{28724});  // candles, the kind drawn

  // A box zoom's right-button up (flags 38) opens the zoom menu; its "放大" zooms the box.
  view_.shown.clear();
  {
    kr::UiScript script;
    script.PopupMenuPath({"放大"});
    EXPECT_EQ(price->RButtonUp(38, inside, &view_, nullptr), 1);
  }
  ASSERT_EQ(view_.shown.size(), 1u);
  EXPECT_EQ(view_.shown[0].id, 26005u);
  EXPECT_EQ(view_.shown[0].chosen, 28714u);
  // The view only records the choice, so the test hands it to the figure itself. The figure then
  // sends the view a key message with code 1025.
  price->MenuMsg(view_.shown[0].chosen, 0);
  EXPECT_EQ(view_.keys, std::vector<WPARAM>{1025});

  // With no qualifier nothing opens.
  view_.shown.clear();
  EXPECT_EQ(price->RButtonUp(0, inside, &view_, nullptr), 0);
  EXPECT_TRUE(view_.shown.empty());
}

TEST_F(KLineMouse, DoubleClickAwayFromMarksDoesNothing) {
  auto f = Figure(true);
  const CPoint inside = f->GetChartRect().CenterPoint();
  jwRefMouseMsg msg;
  // Bars made by Bar carry no marks, so the click finds nothing to open and reports 0, with
  // neither a message nor a menu.
  EXPECT_EQ(f->MouseDBDown(MK_LBUTTON, inside, &msg), 0);
  EXPECT_TRUE(view_.sent.empty());
  EXPECT_TRUE(view_.shown.empty());
}

TEST_F(KLineMouse, IsUpByCloseOpenAndThePreviousClose) {
  days_ = {Bar(1, 100, 110), Bar(2, 110, 100), Bar(3, 100, 100), Bar(4, 90, 90), Bar(5, 90, 90)};
  days_[4].m_lClosePrice = days_[4].m_lOpenPrice = 90;
  // The assignment above can move the vector's storage and changes its size, so both fields are
  // renewed before the figure reads them.
  data_.m_nDayCount = 5;
  data_.m_pDay = days_.data();
  auto f = Figure(false);
  // Where open and close differ they decide alone. Bar 2 closes at 100 like the bar before it and
  // is up, bar 3 falls from 100 to 90 and is not, bar 4 holds 90 and is up again.
  const int expected[] = {1, 0, 1, 0, 1};  // a doji is up when it holds the previous close
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f->IsUp(i), expected[i]) << i;
  EXPECT_EQ(f->IsUp(-1), 0);
  EXPECT_EQ(f->IsUp(5), 0);
  days_[0] = Bar(1, 100, 100);
  EXPECT_EQ(f->IsUp(0), 1);  // the first doji
}

TEST_F(KLineMouse, PointInDrawKLineFindsTheBodyOrTheWholeHeight) {
  auto f = Figure(true);
  // The value range is set by hand, since the pixel positions below are worked out from it and
  // nothing has been painted.
  f->m_dMinValue.m_dData = 900;
  f->m_dMaxValue.m_dData = 1700;
  const int bar = f->GetFirstPoint() + 3;
  const int x = static_cast<int>(f->GetDataPos(bar));
  const int body = f->LongToVertPos((days_[bar].m_lOpenPrice + days_[bar].m_lClosePrice) / 2.0);
  EXPECT_EQ(f->PointInDrawKLine(CPoint(x, body), 0), bar);
  // The range ends at 1700 and no high exceeds 1645, so this point lies above the wick. Mode 0
  // therefore misses the bar, while mode 1 takes it by its column alone.
  const int top = f->GetChartRect().top + 2;
  EXPECT_EQ(f->PointInDrawKLine(CPoint(x, top), 0), -1);
  EXPECT_EQ(f->PointInDrawKLine(CPoint(x, top), 1), bar);
  // Equal extremes leave no scale to place a body on, so even the point that matched before finds
  // nothing.
  f->m_dMaxValue = f->m_dMinValue;
  EXPECT_EQ(f->PointInDrawKLine(CPoint(x, body), 0), -1);
}

TEST_F(KLineMouse, TipOfTheBarUnderTheCursor) {
  auto f = Figure(true);
  // Scrolling comes before the range is set, because a scroll can work out the range anew and
  // would overwrite the values given below.
  f->ScrollTo(nullptr, 0);
  f->m_dMinValue.m_dData = 900;
  f->m_dMaxValue.m_dData = 1700;
  f->GetLinear()->SetYRefParam(900, 1700);
  const int x = static_cast<int>(f->GetDataPos(0));
  CPoint at(x, f->LongToVertPos((days_[0].m_lOpenPrice + days_[0].m_lClosePrice) / 2.0));
  MouseTipTextInfo info;
  ASSERT_EQ(f->GetTipText(&info, 0, at), 1);
  EXPECT_EQ(info.m_strTitle, f->GetTechAnaObj()->GetName());
  EXPECT_GE(info.m_strText.Find("涨跌幅: 0.00%"), 0) << (const char*)info.m_strText;
  EXPECT_EQ(info.m_strTime, "20200101");
  // Away from every bar there is no tip.
  CPoint above(x, f->GetChartRect().top + 1);
  MouseTipTextInfo none;
  EXPECT_EQ(f->GetTipText(&none, 0, above), 0);
}

// ---- painting -------------------------------------------------------------------------------

// y of the topmost pixel of the colour in column x, -1 for none.
int TopOf(const Raster& r, int x, COLORREF colour, int height) {
  // The match is exact, so a pixel blended with the background doesn't count as the colour.
  for (int y = 0; y < height; ++y)
    if (r.Pixel(x, y) == colour) return y;
  return -1;
}

TEST_F(KLineMouse, AnInvertedAxisPutsTheLargestValueAtTheBottom) {
  const COLORREF ink = RGB(255, 0, 255);
  for (bool inverted : {false, true}) {
    auto f = Figure(false);
    auto* t = static_cast<TestIndicator*>(f->GetTechAnaObj());
    std::vector<double> ramp;
    // The ramp rises from 900 to 1667 and so stays inside the test indicator's extremes of 900 and
    // 1700; no part of it is cut off.
    for (int i = 0; i < 60; ++i) ramp.push_back(900 + i * 13);
    t->AddLine(ramp, 0, ink);
    t->onDrawLine = [&](CKqBaseDC* dc, CDrawTechKLine* fig, CLineProperty& line, int, int begin, int count) {
      // The indicator's own kDrawn bit is taken out of the style before the figure draws the line.
      // The data pointer is moved on by begin, so the first value passed belongs to the first bar
      // drawn.
      fig->DrawGraphic(line.m_dwStyle & ~TestIndicator::kDrawn, dc, &line.m_lColor, line.m_pData + begin, 0, 0, begin,
                       count, 0, nullptr);
    };
    if (inverted) f->AddKLineDrawType(KLINE_DRAW_INVERTED);
    Raster r(kRect.Width(), kRect.Height(), RGB(0, 0, 0));
    CRect rect = kRect;
    f->Draw(r.dc(), rect);
    // The line's two ends: the leftmost and rightmost columns it inked.
    int left = -1, right = -1;
    for (int x = 0; x < kRect.Width(); ++x)
      if (TopOf(r, x, ink, kRect.Height()) >= 0) {
        if (left < 0) left = x;
        right = x;
      }
    // A line this wide makes the comparison of its ends meaningful; a few stray pixels would not
    // do. Since y grows downwards, the larger last value has the smaller y on an ordinary axis.
    ASSERT_GT(right - left, 200);
    const int yFirst = TopOf(r, left, ink, kRect.Height());
    const int yLast = TopOf(r, right, ink, kRect.Height());
    ASSERT_GE(yFirst, 0);
    ASSERT_GE(yLast, 0);
    if (inverted)
      EXPECT_GT(yLast, yFirst);
    else
      EXPECT_LT(yLast, yFirst);
  }
}

TEST_F(KLineMouse, AMoveCostPanelWithoutCostDataShowsOnlyTheNotice) {
  CDrawTechKLine panel(0);
  panel.SetParent(&view_);
  // This constructor takes no rectangle, so the panel gets its place here, before it is given data
  // and painted.
  panel.MoveTo(kRect, &view_);
  data_.m_pPage = nullptr;
  panel.SetAnalisysData(&data_);
  Raster r(kRect.Width(), kRect.Height(), RGB(0, 0, 0));
  CRect rect = kRect;
  panel.Draw(r.dc(), rect);
  // The bounding box of everything that differs from the black the raster was filled with. Its
  // centre, height and width show that the notice is the only thing painted.
  const CRect ink = r.Ink(RGB(0, 0, 0));
  ASSERT_FALSE(ink.IsRectEmpty());
  // Two centred lines, in the invert of the background; nothing else on the panel.
  EXPECT_NEAR(ink.CenterPoint().x, kRect.CenterPoint().x, 3);
  EXPECT_NEAR(ink.CenterPoint().y, kRect.CenterPoint().y, 3);
  EXPECT_GT(ink.Height(), 20);
  EXPECT_LT(ink.Width(), kRect.Width() / 2);
  const COLORREF text = GetZetPublicData()->GetColorEntry(4)->GetInvertColor();
  // The text is smoothed into the background: grey ramps up to the text colour.
  int full = 0;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) {
      const COLORREF p = r.Pixel(x, y);
      if (p == text) ++full;
      ASSERT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p)) << x << "," << y;
    }
  // Enough pixels must have the full text colour; faint grey smoothing alone would pass the grey
  // test above.
  EXPECT_GT(full, 100);
}

}  // namespace
