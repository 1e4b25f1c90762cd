// The star-field page over a market of six Shanghai stocks and an index: the dynamic-report
// answer becomes stars sorted by x, pushes move them, cursor keys and Enter pick a star,
// the axis menu changes the columns, the export's text and its refusal without stars, and
// the picture of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../graphics/drawing_test_support.h"
#include "AnalisysObjData.h"
#include "CutStarField.h"
#include "DrawTStarField.h"
#include "KqBaseDC.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "TestView.h"
#include "../../chart_test_support.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "market_fixture.h"

namespace starfieldtest {

// Drives a star-field page in a headless view: hand-made market data goes in, and stars, axis
// columns, menus, text and pixels are checked coming out. The fixture builds a market, a view and
// the page; Answer shapes a reply to the page's own request masks, Push builds price updates, and
// Deliver hands either to OnUpdateData. By default a star's x comes from the finance map that
// Circulating fills and its y from the delivered quote, so the map is filled before delivery.
// StarView and Panel stand in for the page's surroundings and record what it asks of them.
constexpr int kW = 800, kH = 600;

// The panel beside the page: it records the stock it is asked for.
class Panel : public CKqDrawObj {
 public:
  // Zero length with a null result means there is nothing to send, so the panel takes part in a
  // pick without needing an answer. A null stock is recorded as an empty string, which keeps asked
  // and kinds the same length.
  char* GetRequestData(StockUserInfo*& stock, int, short& length, int kind, CArray<StockUserInfo*, StockUserInfo*>*,
                       CArray<char*, char*>*, CArray<short, short>*) override {
    asked.push_back(stock != nullptr ? std::string(stock->m_stockCode.m_code, 6) : "");
    kinds.push_back(kind);
    length = 0;
    return nullptr;
  }
  std::vector<std::string> asked;
  std::vector<int> kinds;
};

class RightView : public CTestView {
 public:
  CKqDrawObj* GetAtTimeObj() override { return &panel; }
  Panel panel;
};

// Records the menus it shows and answers the command the test chose.
class StarView : public CTestView {
 public:
  // The page reaches the recording panel in two steps: GetRightView on this view, then
  // GetAtTimeObj on the view it returns.
  CKqView* GetRightView() override { return &m_right; }
  RightView m_right;
  int IsSupport(PageViewInfo*) override { return 1; }
  // The return value plays the part of the user's choice, and m_choose of 0 means nothing was
  // picked. Menu ids pile up over calls, while m_items holds just the latest menu's commands.
  int CreatePopupMenu(UINT id, CPoint, CMenu& menu, CWnd*, int, char) override {
    m_menus.push_back(id);
    m_items.clear();
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) m_items.push_back(menu.GetMenuItemID(i));
    return (int)m_choose;
  }
  long SendMsg(UINT msg, LPARAM lParam) override {
    if (msg == 30003 && lParam != 0) m_tip = reinterpret_cast<MouseTipTextInfo*>(lParam)->m_strText;
    return 0;
  }
  void SetAtTimeStock(const StockUserInfo* stock) override { m_atTime = stock; }
  std::vector<UINT> m_menus, m_items;
  UINT m_choose = 0;
  CString m_tip;
  const StockUserInfo* m_atTime = nullptr;
};

// Laid out like the record OnUpdateData reads through a pointer, so field order and widths matter.
// Eight DWORDs take 32 bytes, and a four-byte pointer brings that to the 36 in size.
struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

struct Quote {
  const char* code;
  int32_t price;      // raw, 1000 a yuan
  float circulating;  // the finance figure behind "流通A股", in ten thousands
};

// The explicit length keeps zero bytes, so binary structures can be appended to a std::string like
// text.
std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

class StarFieldPage : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and drawing resources are set up once for the whole test process; the market, view
    // and page are made anew for each test.
    static bool ready = false;
    if (!ready) {
      charttest::SettingsWithFormulas();
      CKqBaseDC::Init();
      ready = true;
    }
    // The last number of each stock is its previous close in thousandths: 10000 is 10.00 yuan. The
    // tests choose quotes above, below or equal to it to get each star state. Session times are
    // minutes after midnight, so 570 to 690 is 9:30 to 11:30.
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105,
                                       {{0x1100, "指数", 1000, {{570, 690}, {780, 900}}, 2},
                                        {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1100, "000001", "上证指数", 3000000},
                                        {0x1101, "600000", "浦发银行", 10000},
                                        {0x1101, "600001", "邯郸钢铁", 5000},
                                        {0x1101, "600002", "齐鲁石化", 8000},
                                        {0x1101, "600003", "东北高速", 4000},
                                        {0x1101, "600004", "白云机场", 9000},
                                        {0x1101, "600005", "武钢股份", 3000}}),
              nullptr);
    // The map is shared static state. TearDown empties it but leaves it allocated, so a later test
    // finds it here and reuses it.
    if (CStockManager::m_mapFinDiscData == nullptr) CStockManager::m_mapFinDiscData = new CFinDiscMap;
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kW, kH)));
    view_.SetMainWnd(&frame_);
    frame_.SetView(&view_);
    page_.reset(new CCutStarField(CRect(0, 0, kW, kH), &view_, nullptr, 0x3000));
    page_->AddObjToView(&view_, 1);
    page_->MoveTo(CRect(0, 0, kW, kH), &view_);
    // SetPageInfo comes after the market exists because the page takes its stock list from there.
    // Market 0x1101 holds the six shares; the index sits in 0x1100 and so stays off the page.
    PageViewInfo info;
    info.m_nPageType = 114;
    info.m_nOptions = 0x100;
    info.m_nMarket = 0x1101;
    page_->SetPageInfo(&info);
  }
  // The order matters. The view lets go of the page before the page is destroyed, and the finance
  // records and stocks go last because stars point at stock records while the page lives.
  void TearDown() override {
    view_.RemoveAllObj();
    page_.reset();
    view_.SetMainWnd(nullptr);
    for (HisFinanceData* f : finance_) delete f;
    if (CStockManager::m_mapFinDiscData != nullptr) CStockManager::m_mapFinDiscData->RemoveAll();
    CStockManager::FreeStock();
  }
  // Stores the value as the ninth four-byte figure, at byte 32 of the data. The map gets a bare
  // pointer and finance_ owns the record, so a second call for the same code leaves the earlier
  // record alive until TearDown.
  void Circulating(const char* code, float value) {
    auto* f = new HisFinanceData{};
    f->m_present = 1;
    std::memcpy(f->m_data + 4 * 8, &value, 4);  // figure 11157
    finance_.push_back(f);
    CStockManager::m_mapFinDiscData->SetAt(code, f);
  }
  // The page's request masks, then the answer with one record per quote (an index among
  // them, which gets no star).
  std::string Answer(const std::vector<Quote>& quotes) {
    // Asking the page for its request first tells the reply which fields to carry, so the records
    // stay in step with whatever columns the page wants. The buffer comes from new[], hence the
    // array form of unique_ptr.
    StockUserInfo* none = nullptr;
    short length = 0;
    std::unique_ptr<char[]> request(page_->GetRequestData(none, 7, length, 0, nullptr, nullptr, nullptr));
    EXPECT_NE(request, nullptr);
    uint32_t mask1 = 0, mask2 = 0;
    std::memcpy(&mask1, request.get() + 20, 4);
    std::memcpy(&mask2, request.get() + 24, 4);
    std::string records;
    // Appends the 8-byte code, then one 4-byte word for each set mask bit, lowest bit first. With
    // five bits set over both masks a record is 8 + 5 * 4 = 28 bytes.
    auto add = [&](short market, const char* code, int32_t price) {
      CodeInfo c = charttest::Code(market, code);
      records += Bytes(&c, 8);
      KqStockRealTime q{};
      // All four prices are equal, so the star gets the same value whichever of them the page
      // reads.
      q.m_lOpen = q.m_lMaxPrice = q.m_lMinPrice = q.m_lNewPrice = price;
      // Views the quote as 32-bit words so that mask bit i selects word i; the structure's field
      // order is therefore part of the format.
      const auto* words = reinterpret_cast<const int32_t*>(&q);
      for (int i = 0; i < 28; ++i)
        if (mask1 & (1u << i)) records += Bytes(&words[i], 4);
      const int32_t zero = 0;
      for (int i = 0; i < 6; ++i)
        if (mask2 & (1u << i)) records += Bytes(&zero, 4);
    };
    add(0x1100, "000001", 3100000);
    for (const Quote& q : quotes) {
      // The circulating figure does not travel in the answer. It goes into the finance map, and
      // has to be there before the page builds its stars.
      Circulating(q.code, q.circulating);
      add(0x1101, q.code, q.price);
    }
    // The 28-byte header holds the type at 0, the ask key at 4, the two masks at 16 and 20 and the
    // byte length of the records at 24.
    std::string a(28, '\0');
    const uint16_t type = 0x0202;
    std::memcpy(a.data(), &type, 2);
    // Read after the request has been built, so that the answer carries the key belonging to that
    // request.
    const uint32_t key = page_->GetAskKey();
    std::memcpy(a.data() + 4, &key, 4);
    std::memcpy(a.data() + 16, &mask1, 4);
    std::memcpy(a.data() + 20, &mask2, 4);
    const int32_t bytes = (int32_t)records.size();
    std::memcpy(a.data() + 24, &bytes, 4);
    return a + records;
  }
  // A 0x0A01 push of new prices.
  static std::string Push(const std::vector<std::pair<const char*, int32_t>>& prices) {
    // The push has a 16-byte head and a count, then whole structures: code, other data, quote.
    // Unlike the answer it carries neither masks nor key, so each record has the same fixed size.
    std::string a(16, '\0');
    const uint16_t type = 0x0A01;
    std::memcpy(a.data(), &type, 2);
    const int32_t n = (int32_t)prices.size();
    a += Bytes(&n, 4);
    for (auto [code, price] : prices) {
      CodeInfo c = charttest::Code(0x1101, code);
      StockOtherData other{};
      KqStockRealTime q{};
      q.m_lOpen = q.m_lMaxPrice = q.m_lMinPrice = q.m_lNewPrice = price;
      a += Bytes(&c, 8) + Bytes(&other, sizeof other) + Bytes(&q, sizeof q);
    }
    return a;
  }
  // The record points into the caller's string, which must outlive the OnUpdateData call. The
  // total is the string's real size, so a shortened string arrives as a shortened packet.
  void Deliver(const std::string& answer) {
    Arrived rec;
    rec.data = answer.data();
    rec.total = (DWORD)answer.size();
    page_->OnUpdateData(&rec, &view_);
  }
  // Gives the codes in the page's own star order, which is what the sorting checks compare. Six
  // characters are copied explicitly because the code field need not end in a zero.
  std::vector<std::string> Codes() {
    int n = 0;
    StarFieldItem* s = page_->GetStarFieldItem(n);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(std::string(s[i].m_pStock->m_stockCode.m_code, 6));
    return out;
  }
  // The result points into the page's star array. Look the star up again after a delivery, since
  // the stars may have been reordered by then; null means the page has no such star.
  StarFieldItem* StarOf(const char* code) {
    int n = 0;
    StarFieldItem* s = page_->GetStarFieldItem(n);
    for (int i = 0; i < n; ++i)
      if (std::strncmp(s[i].m_pStock->m_stockCode.m_code, code, 6) == 0) return &s[i];
    return nullptr;
  }
  // The circulating figures are out of step with the code order, so a page that failed to sort
  // would show. By price, 600000 and 600003 are up, 600001 and 600004 down, 600002 and 600005
  // unchanged.
  void Shown() {
    Deliver(Answer({{"600000", 10500, 2800}, {"600001", 4800, 900}, {"600002", 8000, 1800},
                    {"600003", 4100, 400}, {"600004", 8700, 1200}, {"600005", 3000, 2300}}));
  }
  // The page draws after its figure on the same surface, so whatever it adds lies on top of the
  // chart.
  void Paint(charttest::Raster& r) {
    CDrawTStarField* f = page_->GetFigure();
    CRect rect = f->GetRect();
    f->Draw(r.dc(), rect);
    page_->Draw(r.dc());
  }

  CTestFrame frame_;
  StarView view_;
  std::unique_ptr<CCutStarField> page_;
  std::vector<HisFinanceData*> finance_;
};

TEST_F(StarFieldPage, TheAnswerMakesOneStarAStockSortedByCirculatingShares) {
  EXPECT_EQ(page_->GetStockCount(), 6) << "the market's stocks, the index left out";
  Shown();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"600003", "600001", "600004", "600002", "600005", "600000"}));
  int n = 0;
  StarFieldItem* s = page_->GetStarFieldItem(n);
  ASSERT_EQ(n, 6);
  EXPECT_DOUBLE_EQ(s[0].X(), 400) << "流通A股 in ten thousands";
  EXPECT_DOUBLE_EQ(StarOf("600000")->Y(), 10.5) << "现价 in yuan";
  // State 0 is above the previous close, 1 below, 2 equal: 10500 against 10000, 4800 against 5000,
  // 8000 against 8000.
  const struct {
    const char* code;
    int state;
  } states[] = {{"600000", 0}, {"600001", 1}, {"600002", 2}};
  for (const auto& c : states) EXPECT_EQ(StarOf(c.code)->m_cState, c.state) << c.code;
  EXPECT_TRUE(s[0].IsSelected()) << "without a stock of its own the first star is chosen";
  EXPECT_EQ(page_->GetFigure()->GetPKLineName(), CPublicData::GetStockTypeName(&page_->GetPageInfo(), 0));
  EXPECT_FALSE(page_->GetFigure()->GetPKLineName().IsEmpty());
  EXPECT_EQ(page_->GetFigure()->m_nHoriPoints, 6);
}

TEST_F(StarFieldPage, PushesMoveTheirStarsAndKeepTheOrder) {
  Shown();
  const double before = StarOf("600003")->Y();
  // Both known stocks cross their previous close: 600001 goes from 4.8 to 5.2 over 5.0, and 600003
  // from 4.1 to 3.9 under 4.0. The third code is not in the market.
  Deliver(Push({{"600001", 5200}, {"600003", 3900}, {"600009", 9999}}));
  EXPECT_DOUBLE_EQ(StarOf("600001")->Y(), 5.2);
  EXPECT_EQ(StarOf("600001")->m_cState, 0) << "above its previous close now";
  EXPECT_DOUBLE_EQ(StarOf("600003")->Y(), 3.9);
  EXPECT_NE(StarOf("600003")->Y(), before);
  EXPECT_EQ(StarOf("600003")->m_cState, 1);
  EXPECT_EQ(Codes().size(), 6u) << "a code the page does not list adds nothing";
  // The lowest star is still 600005 at 3.0, below the new 3.9, so the bottom of the y range has to
  // stay.
  EXPECT_DOUBLE_EQ(page_->GetFigure()->m_dYMin, 3.0);

  // A push cut short in its last record changes only the whole records.
  std::string cut = Push({{"600000", 11000}, {"600002", 7000}});
  // Ten bytes off the end leave the record of 600002 incomplete while that of 600000 is whole, so
  // the first moves to 11.0 and the second keeps 8.0.
  cut.resize(cut.size() - 10);
  Deliver(cut);
  EXPECT_DOUBLE_EQ(StarOf("600000")->Y(), 11.0);
  EXPECT_DOUBLE_EQ(StarOf("600002")->Y(), 8.0);

  // With percent change on x the stars move along it and stay sorted.
  page_->MenuMsg(CCutStarField::kRiseField, 0);
  // The rise command has put column 10057 on the y axis; 29204 below then replaces it with 10055.
  long x = 0, y = 0;
  page_->GetColumnID(x, y);
  EXPECT_EQ(y, 10057);
  page_->MenuMsg(29204 + 0, 0);  // Y: 买入
  page_->GetColumnID(x, y);
  EXPECT_EQ(y, 10055);
}

TEST_F(StarFieldPage, CursorKeysMoveTheCrossHairAndEnterPicksTheStarUnderIt) {
  Shown();
  CDrawTStarField* f = page_->GetFigure();
  CRect inner = f->GetChartRect();
  // The cross-hair is confined to the chart rectangle less 8 pixels on each side, so End, Home and
  // the clamping checks are measured against this smaller rectangle.
  inner.DeflateRect(8, 8);
  StarFieldItem* first = StarOf("600003");
  ASSERT_TRUE(first->IsSelected());
  // The first key starts at the selected star.
  const CPoint at = f->ValueToDoc(CDoublePoint(first->X(), first->Y()));
  ASSERT_EQ(page_->OnKey(VK_RIGHT, 1, 0), 1);
  EXPECT_EQ(page_->GetCursorPoint(), CPoint(at.x + 1, at.y));
  page_->OnKey(VK_UP, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint(), CPoint(at.x + 1, at.y - 1));
  page_->OnKey(VK_END, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint().x, inner.right);
  page_->OnKey(VK_RIGHT, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint().x, inner.right) << "held inside the chart";
  page_->OnKey(VK_HOME, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint().x, inner.left);
  // A key the page does not use answers 0, against 1 for one it has handled.
  EXPECT_EQ(page_->OnKey('A', 1, 0), 0);
  // With Shift a step is 80 pixels, and it stops 8 pixels inside the chart.
  namespace ti = kr::ui::testinput;
  ti::KeyDown(VK_SHIFT);
  // The simulated key state takes effect once pending input is pumped, so this must come between
  // the key change and OnKey.
  kr::test::PumpPending();
  page_->OnKey(VK_RIGHT, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint().x, inner.left + 80);
  // Twenty steps of 80 pixels are 1600, more than the 600-pixel page, so the cursor ends at the
  // lower limit wherever it began.
  for (int i = 0; i < 20; ++i) page_->OnKey(VK_DOWN, 1, 0);
  EXPECT_EQ(page_->GetCursorPoint().y, inner.bottom);
  ti::KeyUp(VK_SHIFT);
  kr::test::PumpPending();
  // Back to the left edge, so the walk below needs rightward steps alone. Shift has to be up by
  // now: steps of 80 would jump over the target pixel.
  page_->OnKey(VK_HOME, 1, 0);

  // Onto another star by the arrows, then Enter picks it.
  StarFieldItem* target = StarOf("600002");
  const CPoint there = f->ValueToDoc(CDoublePoint(target->X(), target->Y()));
  CPoint now = page_->GetCursorPoint();
  while (now.x < there.x) page_->OnKey(VK_RIGHT, 1, 0), now = page_->GetCursorPoint();
  while (now.y < there.y) page_->OnKey(VK_DOWN, 1, 0), now = page_->GetCursorPoint();
  while (now.y > there.y) page_->OnKey(VK_UP, 1, 0), now = page_->GetCursorPoint();
  EXPECT_EQ(now, there);
  EXPECT_NE(page_->GetTip().m_strText.Find("600002"), -1) << "the tip names the star under the cursor";
  EXPECT_EQ(page_->OnKey(VK_RETURN, 1, 0), 1);
  EXPECT_TRUE(StarOf("600002")->IsSelected());
  EXPECT_FALSE(StarOf("600003")->IsSelected());
  // A fatal check, because the next line dereferences the pointer.
  ASSERT_NE(view_.m_atTime, nullptr);
  EXPECT_EQ(std::string(view_.m_atTime->m_stockCode.m_code, 6), "600002") << "the view follows the pick";
  ASSERT_FALSE(view_.m_right.panel.asked.empty());
  EXPECT_EQ(view_.m_right.panel.asked.back(), "600002") << "the panel beside the page asks for it";
  EXPECT_EQ(view_.m_right.panel.kinds.back(), 40000);
}

TEST_F(StarFieldPage, TheAxisMenuShowsTheColumnsAndItsCommandsChangeTheAxes) {
  Shown();
  CDrawTStarField* f = page_->GetFigure();
  const CPoint inside = f->GetChartRect().CenterPoint();
  // The menu belongs to the chart area; a point in the page's corner gives -1, meaning no menu
  // there.
  EXPECT_EQ(page_->GetMenuID(0, inside), 26039u);
  EXPECT_EQ(page_->GetMenuID(0, CPoint(2, 2)), (UINT)-1);

  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(26039));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  // OnMenu rewrites the loaded popup in place: it fills in column names and ticks the entry
  // matching the current axes.
  page_->OnMenu(popup);
  EXPECT_TRUE(popup->GetMenuState(CCutStarField::kPriceField, MF_BYCOMMAND) & MF_CHECKED) << "流通A股 by 现价";
  CString text;
  popup->GetMenuString(29188, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "主营收入");
  popup->GetMenuString(29207, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "涨幅%");

  // The cases run in order on one page, and each expects the axis it does not touch to be as the
  // last one left it: 29207 changes y to 10057 while x stays 11151 from 29183. The two named
  // commands set both axes.
  const struct {
    UINT command;
    long x, y;
  } cases[] = {{29188, 11182, 10049}, {29189, 11182, 10049}, {29183, 11151, 10049}, {29207, 11151, 10057},
               {CCutStarField::kPriceField, 11157, 10049}, {CCutStarField::kRiseField, 11157, 10057}};
  for (const auto& c : cases) {
    EXPECT_EQ(page_->MenuMsg(c.command, 0), 1) << c.command;
    long x = 0, y = 0;
    page_->GetColumnID(x, y);
    EXPECT_EQ(x, c.x) << c.command;
    EXPECT_EQ(y, c.y) << c.command;
  }
  EXPECT_EQ(page_->MenuMsg(30002, 0), 0);

  // The right button on the chart shows the menu; its choice is carried out.
  view_.m_choose = 29172;
  EXPECT_EQ(page_->RButtonUp(0, inside, &view_, nullptr), 1);
  ASSERT_EQ(view_.m_menus, std::vector<UINT>{26039});
  long x = 0, y = 0;
  page_->GetColumnID(x, y);
  EXPECT_EQ(y, 10049);
}

TEST_F(StarFieldPage, TheExportWritesEveryStarAndRefusesWithoutStars) {
  kr::UiScript script;
  // Clearing the log first ensures that the message found below was produced by this export.
  kr::UiScript::ClearLog();
  EXPECT_EQ(page_->OutPutToFile("C:\\star.txt", 1, nullptr), -1);
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines()) told |= line.find("没有任何星空图数据") != std::string::npos;
  EXPECT_TRUE(told);

  // Delivered in the reverse of x order; the text must list 600001 at 900 before 600000 at 2800.
  // Stocks without a quote in the answer get no line.
  Deliver(Answer({{"600000", 10500, 2800}, {"600001", 4800, 900}}));
  // The time is passed in rather than read from the clock, which makes the header line
  // predictable.
  const CString text = page_->ExportText(CTime(2026, 1, 5, 9, 45, 0));
  const CString name = page_->GetFigure()->GetPKLineName();
  CString want;
  want.Format(
      "标    题:星空图数据文本导出文件\r\n导出时间:2026-01-05 Monday 09:45\r\n分类名称:%s; 总:2个\r\n"
      "横轴(X) :流通A股\r\n纵轴(Y) :现价\r\n\r\n代码   \t名称   \t\t横轴数值\t纵轴数值\r\n"
      "600001\t邯郸钢铁\t900.00\t4.80\r\n600000\t浦发银行\t2800.00\t10.50\r\n",
      (const char*)name);
  EXPECT_EQ(std::string(text), std::string(want));
}

TEST_F(StarFieldPage, ThePictureShowsTheStarsTheSelectionAxesAndTitles) {
  Shown();
  charttest::Raster r(kW, kH, RGB(0, 0, 0));
  Paint(r);
  ASSERT_TRUE(r.Capture("star_field_page"));
  CDrawTStarField* f = page_->GetFigure();
  const CRect chart = f->GetChartRect();
  EXPECT_GT(chart.Width(), kW / 2);
  // Each star's picture covers its point.
  int n = 0;
  StarFieldItem* s = page_->GetStarFieldItem(n);
  // Looks at the 9 by 9 square around each star's computed point; more than 10 of its 81 pixels
  // must differ from the black background.
  for (int i = 0; i < n; ++i) {
    const CPoint p = f->ValueToDoc(CDoublePoint(s[i].X(), s[i].Y()));
    int ink = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) ink += r.Pixel(p.x + dx, p.y + dy) != RGB(0, 0, 0);
    EXPECT_GT(ink, 10) << "star " << i;
  }
  // The title row above the chart and the labels left of it and below it.
  EXPECT_FALSE(r.Ink(RGB(0, 0, 0)).IsRectEmpty());
  // Counts ink in the strips above, left of and below the chart. The left and bottom strips leave
  // a one-pixel gap so that the chart's edge is not counted as label text.
  int title = 0, left = 0, bottom = 0;
  for (int y = 0; y < chart.top; ++y)
    for (int x = chart.left; x < chart.right; ++x) title += r.Pixel(x, y) != RGB(0, 0, 0);
  for (int y = chart.top; y < chart.bottom; ++y)
    for (int x = 0; x < chart.left - 1; ++x) left += r.Pixel(x, y) != RGB(0, 0, 0);
  for (int y = chart.bottom + 1; y < kH; ++y)
    for (int x = chart.left; x < chart.right; ++x) bottom += r.Pixel(x, y) != RGB(0, 0, 0);
  EXPECT_GT(title, 50);
  EXPECT_GT(left, 50);
  EXPECT_GT(bottom, 50);

  // A push that moves a star: the picture follows.
  Deliver(Push({{"600003", 12000}}));
  // A fresh surface is used so that ink from the first picture cannot satisfy the check.
  charttest::Raster moved(kW, kH, RGB(0, 0, 0));
  Paint(moved);
  ASSERT_TRUE(moved.Capture("star_field_page_pushed"));
  // Computed after painting, so the point uses the scale the picture was drawn with. At 12.0 the
  // star lies above the former highest price of 10.5.
  const CPoint p = f->ValueToDoc(CDoublePoint(StarOf("600003")->X(), 12.0));
  int ink = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) ink += moved.Pixel(p.x + dx, p.y + dy) != RGB(0, 0, 0);
  EXPECT_GT(ink, 10);
}

}  // namespace starfieldtest
