// The Gann page over a host view: made by its class name and by page type 116, the
// diagram the descriptor picks (each made once), the stock's close as its start, the zoom
// and pan keys, the drag, the double click on the title opening the parameters, the tip,
// the menu and the class table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../chart_test_support.h"
#include "../../graphics/drawing_test_support.h"
#include "CutGannAnalysis.h"
#include "DrawGannHexagon.h"
#include "DrawGannSquare.h"
#include "MouseTipTextInfo.h"
#include "PageTestView.h"
#include "kr/clock.h"
#include "market_fixture.h"

namespace {

// Exercises the Gann page and its two diagrams through the calls a host view makes: create, key,
// mouse, tip and draw. GannView plays the host, recording each parameter request and tip text
// instead of showing anything. The fixture adds a market, creates the view's window and gives it a
// frame, because Open builds the page through that view. Its tests open kind 112 for the square or
// 113 for the hexagon and check pointers, zoom, pan and pixels. The GannClasses tests need no
// fixture and work on objects made by class name or directly.
class GannView : public CPageTestView {
 public:
  int SetGannParam(long code, void* record) override {
    codes.push_back(code);
    // Only code 112 changes its record, so a later cell count of 7 proves that the square took
    // over what the host wrote.
    if (code == 112) static_cast<GannSquareParam*>(record)->m_nCells = 7;
    return 1;
  }
  long SendMsg(UINT msg, LPARAM param) override {
    // The text is copied into a string, so the log does not depend on how long the caller keeps
    // its record.
    if (msg == 30003) tips.push_back(std::string(reinterpret_cast<MouseTipTextInfo*>(param)->m_strText));
    return 0;
  }
  std::vector<long> codes;
  std::vector<std::string> tips;
};

class GannPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 3}},
                                       {{0x1101, "600000", "浦发", 12340}}), nullptr);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 600, 500)));
    view_.SetMainWnd(&frame_);
    stock_ = charttest::Stock(0x1101, "600000");
    stock_.m_prevClose = 12340;
  }
  // The clock is reset last: clock_ dies with the fixture, and the process-wide pointer must not
  // outlive it. The view's destructor calls Delete once more, so that call has to bear repeating.
  void TearDown() override {
    view_.Delete();
    CStockManager::FreeStock();
    kr::SetProcessClock(nullptr);
  }
  // Creates the page, or on a later call switches the diagram of the existing one. Returns null
  // when the view holds no Gann page, which is why callers assert on the first result.
  CCutGannAnalysis* Open(int kind) {
    PageViewInfo p;
    p.m_nPageType = 116;
    p.m_nOptions = kind;
    // Copies eight bytes of the stock code into the descriptor from m_nMarket on, so the two
    // layouts must agree over that span.
    std::memcpy(&p.m_nMarket, &stock_.m_stockCode, 8);
    view_.CreatePage(&p, 1, 1, nullptr, 0);
    auto* page = dynamic_cast<CCutGannAnalysis*>(view_.GetPageObj(CKqView::ObjGann));
    if (page != nullptr) page->MoveTo(CRect(0, 0, 600, 500), nullptr);
    return page;
  }

  // Members are destroyed in reverse order, so view_ goes before the frame_ it was given in SetUp.
  kr::ManualClock clock_;
  CPageTestFrame frame_;
  GannView view_;
  StockUserInfo stock_;
};

}  // namespace

TEST(GannClasses, AreMadeByTheirNames) {
  for (const char* name : {"CCutGannAnalysis", "CDrawGannBase", "CDrawGannSquare", "CDrawGannHexagon"}) {
    SCOPED_TRACE(name);
    CRuntimeClass* rc = CRuntimeClass::FromName(name);
    ASSERT_NE(rc, nullptr);
    CObject* made = rc->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CKqDrawObj)));
    delete made;
  }
  CDrawGannSquare square;
  CDrawGannHexagon hexagon;
  EXPECT_EQ(std::string(square.GetKqHelpID()), "[江恩正方]");
  EXPECT_EQ(std::string(hexagon.GetKqHelpID()), "[江恩六角]");
}

TEST(GannClasses, APageMadeByClassNameShowsTheSquareForTheClose) {
  CRuntimeClass* rc = CRuntimeClass::FromName("CCutGannAnalysis");
  ASSERT_NE(rc, nullptr);
  std::unique_ptr<CCutGannAnalysis> page(static_cast<CCutGannAnalysis*>(rc->CreateObject()));
  StockUserInfo stock = charttest::Stock(0x1101, "600000");
  stock.m_prevClose = 8000;
  ASSERT_EQ(page->Create(&stock, nullptr), 1);
  ASSERT_NE(dynamic_cast<CDrawGannSquare*>(page->GetGann()), nullptr);
  // Without a host frame the unit is 1000 and the decimals 2.
  EXPECT_FLOAT_EQ(page->GetGann()->GetBase(), 8.0f);
  EXPECT_EQ(page->GetGann()->GetDecimal(), 2);
  EXPECT_EQ(page->OnKey(VK_NEXT, 1, 0), 0) << "no view, no keys";
  // The ignored key has left the starting zoom of 10 untouched.
  EXPECT_EQ(page->GetGann()->GetZoom(), 10);
}

TEST_F(GannPageTest, TheDescriptorPicksTheDiagramAndEachIsMadeOnce) {
  CCutGannAnalysis* page = Open(112);
  ASSERT_NE(page, nullptr);
  auto* square = dynamic_cast<CDrawGannSquare*>(page->GetGann());
  ASSERT_NE(square, nullptr);
  // The close 12340 divided by the market's unit of 1000 gives 12.34.
  EXPECT_FLOAT_EQ(square->GetBase(), 12.34f) << "the market's record of the stock";
  EXPECT_EQ(square->GetDecimal(), 3);
  EXPECT_EQ(square->GetObjectView(), &view_);
  EXPECT_EQ(page->GetMenuID(0, CPoint()), 26091u);
  EXPECT_EQ(std::string(page->GetKqHelpID()), "[江恩正方]");

  ASSERT_EQ(Open(113), page) << "one page a view";
  auto* hexagon = dynamic_cast<CDrawGannHexagon*>(page->GetGann());
  ASSERT_NE(hexagon, nullptr);
  // The replaced diagram is hidden, not deleted, so the square pointer stays usable and can be
  // compared when kind 112 is opened again.
  EXPECT_FALSE(square->IsShow());
  EXPECT_EQ(page->GetMenuID(0, CPoint()), 26090u);
  EXPECT_EQ(Open(112)->GetGann(), square);
  EXPECT_TRUE(square->IsShow());
  EXPECT_FALSE(hexagon->IsShow());

  // Another stock moves the diagram to its close.
  StockUserInfo other = charttest::Stock(0x1101, "600000");
  other.m_prevClose = 9870;
  view_.SetStock(&other);
  EXPECT_FLOAT_EQ(square->GetBase(), 9.87f);
  // The new start value also drops the layout, so the cells are computed again before they are
  // next used.
  EXPECT_EQ(square->IsCalc(), 0);
}

TEST_F(GannPageTest, KeysZoomAndPan) {
  CCutGannAnalysis* page = Open(112);
  ASSERT_NE(page, nullptr);
  CDrawGannBase* g = page->GetGann();
  // Each row continues from the state the previous one left. Zoom starts at 10: three VK_PRIOR
  // give 7, nine more stop at the lower limit 5, and twenty VK_NEXT stop at the upper limit 20.
  // VK_END restores 10. An arrow key pans by 2, so three VK_LEFT give -6, and VK_HOME clears the
  // pan. 'A' changes neither value, yet OnKey still returns 1.
  const struct {
    UINT key;
    int times;
    int zoom;
    CPoint pan;
  } steps[] = {
      {VK_PRIOR, 3, 7, {0, 0}},   {VK_PRIOR, 9, 5, {0, 0}},    {VK_NEXT, 20, 20, {0, 0}}, {VK_END, 1, 10, {0, 0}},
      {VK_LEFT, 3, 10, {-6, 0}},  {VK_UP, 1, 10, {-6, -2}},    {VK_RIGHT, 1, 10, {-4, -2}},
      {VK_DOWN, 2, 10, {-4, 2}},  {VK_HOME, 1, 10, {0, 0}},     {'A', 1, 10, {0, 0}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    const int before = view_.m_nInvalidations;
    for (int i = 0; i < s.times; ++i) EXPECT_EQ(page->OnKey(s.key, 1, 0), 1);
    EXPECT_EQ(g->GetZoom(), s.zoom);
    EXPECT_EQ(g->GetLeftTop(), s.pan);
    // Only the keys that act on the diagram must ask for a repaint; for 'A' the count is left
    // open.
    if (s.key != 'A') { EXPECT_GT(view_.m_nInvalidations, before); }
  }
  // A zoom change lays the diagram out again.
  g->SetCalc(1);
  // The table ends at zoom 10, clear of both limits, so this key really changes the zoom.
  page->OnKey(VK_PRIOR, 1, 0);
  EXPECT_EQ(g->IsCalc(), 0);
}

TEST_F(GannPageTest, DragPansAndADoubleClickOnTheTitleOpensTheParameters) {
  CCutGannAnalysis* page = Open(112);
  ASSERT_NE(page, nullptr);
  auto* square = static_cast<CDrawGannSquare*>(page->GetGann());
  page->MouseDown(MK_LBUTTON, CPoint(100, 100), nullptr);
  page->MouseMove(MK_LBUTTON, CPoint(130, 90), nullptr);
  page->MouseMove(MK_LBUTTON, CPoint(140, 95), nullptr);
  page->MouseUp(0, CPoint(140, 95), nullptr);
  // The button is up again, so this move must not pan. The expected offset is the drag from (100,
  // 100) to (140, 95), which is (40, -5).
  page->MouseMove(0, CPoint(400, 400), nullptr);
  EXPECT_EQ(square->GetLeftTop(), CPoint(40, -5));
  // Clears the pan, so the clicks below meet the diagram in its unmoved place.
  page->OnKey(VK_HOME, 1, 0);

  // The title holds the parameters; below it a double click selects a cell.
  EXPECT_EQ(page->MouseDBDown(MK_LBUTTON, CPoint(50, 10), nullptr), 1);
  EXPECT_EQ(view_.codes, std::vector<long>{112});
  EXPECT_EQ(square->GetXCell(), 7);
  // No Draw has run in this test, so the layout is computed by hand before a cell's rectangle is
  // read.
  square->CalcData();
  const CPoint centre = CRect(square->GetCell(1)->m_rect).CenterPoint();
  page->MouseDBDown(MK_LBUTTON, centre, nullptr);
  // Still one request: the double click on a cell selected it and did not open the parameters
  // again.
  EXPECT_EQ(view_.codes.size(), 1u);
  EXPECT_EQ(square->GetSelected(), 1);

  // The tip of a cell reaches the view as message 30003.
  page->UpdateTipText(WM_MOUSEMOVE, centre, nullptr, nullptr);
  ASSERT_EQ(view_.tips.size(), 1u);
  // rfind with position 0 matches at the start only, so this checks a prefix and leaves the rest
  // of the tip open.
  EXPECT_EQ(view_.tips[0].rfind("编号：1\r\n数据：12.340\r\n度数：0.00\r\n百分比：0.00%", 0), 0u) << view_.tips[0];
  page->UpdateTipText(WM_MOUSEMOVE, CPoint(50, 10), nullptr, nullptr);
  EXPECT_EQ(view_.tips.size(), 1u) << "no tip off the cells";

  // The hexagon's title opens its own.
  Open(113);
  page->MouseDBDown(MK_LBUTTON, CPoint(50, 10), nullptr);
  EXPECT_EQ(view_.codes, (std::vector<long>{112, 113}));
}

TEST_F(GannPageTest, ThePageDrawsTheShownDiagramOverItsRectangle) {
  charttest::SettingsWithFormulas();
  CCutGannAnalysis* page = Open(112);
  ASSERT_NE(page, nullptr);
  page->MoveTo(CRect(0, 0, 900, 640), nullptr);
  charttest::Raster r(900, 640, RGB(255, 255, 255));
  CRect clip(0, 0, 900, 640);
  page->Draw(r.dc(), clip);
  auto* square = static_cast<CDrawGannSquare*>(page->GetGann());
  const CRect centre(square->GetCell(1)->m_rect);
  EXPECT_EQ(r.Pixel(centre.left + 3, centre.top + 3), RGB(200, 0, 0));
  // (899, 639) is the last pixel of the 900 by 640 raster, so the background must reach the far
  // corner.
  EXPECT_EQ(r.Pixel(899, 639), square->GetBackColor()) << "the whole region is the diagram's";

  // The hexagon zoomed twice and moved so that its centre stays in the middle.
  Open(113);
  page->MoveTo(CRect(0, 0, 900, 640), nullptr);
  // Ten steps take the zoom from 10 to its upper limit of 20.
  for (int i = 0; i < 10; ++i) page->OnKey(VK_NEXT, 1, 0);
  auto* hexagon = static_cast<CDrawGannHexagon*>(page->GetGann());
  hexagon->SetDateTime(20260321);
  // This first drawing lays the hexagon out at the new zoom, so that its centre can be read. Pan
  // then moves it by the difference to (450, 330), and the second drawing paints it there.
  page->Draw(r.dc(), clip);
  const CPoint c = hexagon->GetCenterPoint();
  hexagon->Pan(450 - c.x, 330 - c.y);
  page->Draw(r.dc(), clip);
  ASSERT_TRUE(r.Capture("gann_page_hexagon_zoom20"));
  EXPECT_EQ(hexagon->GetZoom(), 20);
  EXPECT_EQ(CPoint(hexagon->GetCenterPoint()), CPoint(450, 330));
  // The start number, the close 12.34 at the coefficient 0.1, in red (its text smoothed).
  const CDrawGannHexagon::Cell& one = hexagon->GetSide(1, 0)->m_pCell[0];
  ASSERT_EQ(one.m_nNum, 1);
  EXPECT_EQ(hexagon->GetStartNum(), 1);
  // Smoothed text blends red with its background, so an exact colour match would miss most of it.
  // Pixels with red above 150 and green and blue below 60 are counted, and at least four must be
  // found.
  int red = 0;
  const CRect box(one.m_rect);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) {
      const COLORREF p = r.Pixel(x, y);
      red += GetRValue(p) > 150 && GetGValue(p) < 60 && GetBValue(p) < 60;
    }
  EXPECT_GT(red, 3);
}
