// What the trend page tests share: a market with two sessions (240 minutes) for stocks and
// one for futures, a headless view in a frame that records the menus it is asked to show,
// a page filled with a walking minute series, and the paint of every shown figure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "ConfigHelper.h"
#include "CutStockTrend.h"
#include "DrawTBuySellPower.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "DrawTechKLine.h"
#include "FenShiUpdateData.h"
#include "KqBaseDC.h"
#include "MouseTipTextInfo.h"
#include "KqBourseInfo.h"
#include "PublicData.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "TestView.h"
#include "market_fixture.h"
#include "../../graphics/drawing_test_support.h"

namespace trendtest {

// Builds a trend page that tests can drive without a window or a server. SetUp registers the
// markets and opens the view, Make attaches a page to that view, and Fill writes minute series
// into the page's own arrays and passes them on through Hand. FillOverlay does the same for one
// overlay with buffers of its own. Paint then draws from what the figures were handed, so a page
// needs its layout and its data first. What the page asks of the view in the meantime is kept in
// the view's vectors for the test to check.
constexpr int kW = 800, kH = 600;

inline std::filesystem::path ScratchDir() { return std::filesystem::current_path(); }

// A view that keeps the items of each menu it is asked to show.
class MenuView : public CTestView {
 public:
  struct Shown {
    UINT id;
    std::vector<UINT> items;
  };
  int IsSupport(PageViewInfo*) override { return 1; }
  int IsMultiView() override { return m_multi; }
  // As the client's page view: hiding the box deactivates the current page.
  void ShowBox(int show) override {
    CTestView::ShowBox(show);
    if (show == 0 && m_pDeactivated != nullptr) m_pDeactivated->Active(0);
  }
  // Not owned, and null unless a test sets it; reset it before the page is destroyed, since
  // ShowBox(0) calls through it.
  CKqDrawObj* m_pDeactivated = nullptr;
  int m_multi = 0;
  int CreatePopupMenu(UINT id, CPoint, CMenu& menu, CWnd*, int, char) override {
    Shown s{id, {}};
    // Only the ids are copied, as the menu belongs to the caller. In MFC a separator gives id 0
    // and a submenu gives (UINT)-1.
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) s.items.push_back(menu.GetMenuItemID(i));
    m_menus.push_back(s);
    return 1;
  }
  long SendMsg(UINT msg, LPARAM lParam) override {
    m_messages.push_back({msg, lParam});
    // The text is copied during the call because the record belongs to the sender. It stays until
    // the next tip, even when a test clears m_messages.
    if (msg == 30003 && lParam != 0) m_tipText = reinterpret_cast<MouseTipTextInfo*>(lParam)->m_strText;
    if (msg == GetOpenDetailReportMessage() && lParam != 0)
      m_detailTypes.push_back(reinterpret_cast<DetailReportRecord*>(lParam)->m_nPageType);
    return 0;
  }
  CString m_tipText;
  std::vector<int> m_detailTypes;
  std::vector<Shown> m_menus;
  // Each message in order of arrival. An LPARAM that was a pointer is kept as a plain number and
  // must not be followed later.
  std::vector<std::pair<UINT, LPARAM>> m_messages;
};

// gtest makes a new fixture for each test, so the members start fresh; settings, markets and the
// selected overlay are static and carry over unless set again here.
class TrendPageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CPublicData* settings = GetZetPublicData();
    // Settings and drawing resources are initialised once per process, not once per test.
    static bool ready = false;
    if (!ready) {
      settings->Init();
      CKqBaseDC::Init();
      ready = true;
    }
    const CTime now = CTime::GetCurrentTime();
    // The date as one number, yyyymmdd: 2 January 2025 gives 20250102.
    const unsigned today = (unsigned)(now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay());
    ASSERT_NE(sysbench_test::AddMarket(0x1100, today, {{0x1100, "指数", 1000}, {0x1101, "A", 1000}},
                                       {{0x1100, "000001", "上证指数", 3000000},
                                        {0x1101, "600000", "浦发银行", 12000},
                                        {0x1101, "600001", "邯郸钢铁", 5000},
                                        {0x1101, "600002", "齐鲁石化", 8000},
                                        {0x1101, "600003", "东北高速", 4000},
                                        {0x1101, "600004", "白云机场", 9000}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x4100, today, {{0x4101, "F", 1000, {{540, 690}}}},
                                       {{0x4101, "cu2501", "沪铜", 70000}}),
              nullptr);
    // The lookups are dereferenced unchecked, so both markets must be registered first and the
    // codes must match the tables above.
    stock_ = *CStockManager::GetStockUserInfo("600000", 0x1101, 1, 0);
    futures_ = *CStockManager::GetStockUserInfo("cu2501", 0x4101, 1, 0);
    index_ = *CStockManager::GetStockUserInfo("000001", 0x1100, 1, 0);
    const char* codes[] = {"600001", "600002", "600003", "600004"};
    for (int i = 0; i < 4; ++i) other_[i] = *CStockManager::GetStockUserInfo(codes[i], 0x1101, 1, 0);
    // A client without its settings file: more days and the fixed axis on.
    ConfigHelper::singleton().m_bMultiTrend = 1;
    ConfigHelper::singleton().m_bFixedYAxis = 1;
    view_.SetMainWnd(&frame_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, kW, kH)));
    // A page takes its status from this descriptor when it is created; 48 is the trend only. A
    // test that wants another status writes it before Make.
    view_.GetPageInfo()->m_nOptions = 48;
    // The selection is static: an overlay index left by an earlier test would otherwise still
    // count as selected.
    CDrawTStockTrendAdd::SetSelected(-1);
  }
  void TearDown() override {
    CKqBaseMainFrame::EmptyInputBuffer();
    CKqBourseInfo::DelBourseInfo(0x1101);
    CKqBourseInfo::DelBourseInfo(0x4101);
  }

  // The caller owns the returned page and must destroy it before view_ goes. A null stock means
  // stock_.
  CCutStockTrend* Make(const StockUserInfo* stock = nullptr, DWORD style = 0x3000) {
    auto* page = new CCutStockTrend(CRect(0, 0, kW, kH), &view_, stock != nullptr ? stock : &stock_, style);
    page->AddObjToView(&view_, 1);
    return page;
  }

  // n minutes of a price walking about the previous close, a volume a minute and the running
  // average, handed to the figures as the answers would hand them.
  void Fill(CCutStockTrend* page, int n) {
    // Each array is written up to n - 1, so n may not pass the page's points. A failed ASSERT
    // leaves only Fill; the test itself runs on.
    ASSERT_GE(page->GetPoints(), n);
    const int32_t ref = page->GetReference();
    double amount = 0, volume = 0;
    for (int i = 0; i < n; ++i) {
      // With a reference of 12000 the wave is at most 180 either way and the ripple adds 0 to 60:
      // minute 8 gives 12000 + 81 + 10 = 12091.
      const int32_t p = ref + (int32_t)(ref * 0.015 * std::sin(i / 17.0)) + (i % 7) * 10;
      page->m_pPrice[i].m_lNewPrice = p;
      page->m_pPrice[i].m_lExtra = (uint32_t)(93000 + i * 100);
      // Between 1000 and 1899, so the average never divides by zero. Minute 20 gives 1000 + 740 =
      // 1740, which the data box test expects as 17 hands.
      page->m_pVolume[i] = 1000 + (i * 37) % 900;
      // Summed in double: a full day at 12000 passes four thousand million, beyond 32 bits.
      amount += (double)p * page->m_pVolume[i];
      volume += page->m_pVolume[i];
      page->m_pAverage[i] = (int32_t)(amount / volume);
      page->m_pVolumeRatio[i] = 8000 + (i * 53) % 6000;
      page->m_pBuyForce[i] = 40000 + (i * 71) % 20000;
      page->m_pSellForce[i] = 38000 + (i * 43) % 20000;
      page->m_pHolding[i] = 100000 + i * 30;
    }
    // Must come before Hand, which takes its count from GetValid.
    page->m_nValid = n;
    Hand(page, 0);
  }
  // The series from start on handed to the figures.
  void Hand(CCutStockTrend* page, int start) {
    const int n = page->GetValid();
    const int32_t ref = page->GetReference();
    // This pointer table is a local and ends with Hand, while the series it points to belong to
    // the page. The pointers are to position 0 whatever start is.
    std::vector<void*> priceSeries{page->m_pPrice, page->m_pAverage, nullptr, nullptr};
    FenShiUpdateData price{n, start, ref, 0, 0, 4, priceSeries.data()};
    // A slot that is empty or holds another kind of figure is passed over silently.
    if (auto* f = dynamic_cast<CDrawTStockTrend*>(page->GetFigureAt(trendpage::kPrice)))
      f->OnUpdate(&price, page->GetUnitValuePtr(), &view_, page->GetStock());
    std::vector<void*> volumeSeries{page->m_pVolume, page->m_pPrice};
    FenShiUpdateData volume{n, start, ref, 0, 0, 2, volumeSeries.data()};
    if (auto* f = dynamic_cast<CDrawTVolume*>(page->GetFigureAt(trendpage::kVolume))) f->OnUpdate(&volume, &view_);
    std::vector<void*> ratioSeries{page->m_pVolumeRatio};
    FenShiUpdateData ratio{n, start, ref, 0, 0, 1, ratioSeries.data()};
    if (auto* f = dynamic_cast<CDrawTVolumeRatio*>(page->GetFigureAt(trendpage::kRatio))) f->OnUpdate(&ratio, &view_);
    std::vector<void*> powerSeries{page->m_pBuyForce, page->m_pSellForce};
    FenShiUpdateData power{n, start, ref, 0, 0, 2, powerSeries.data()};
    if (auto* f = dynamic_cast<CDrawTBuySellPower*>(page->GetFigureAt(trendpage::kPower))) f->OnUpdate(&power, &view_);
    std::vector<void*> holdSeries{page->m_pHolding};
    FenShiUpdateData hold{n, start, ref, 0, 0, 1, holdSeries.data()};
    if (auto* f = dynamic_cast<CDrawTTotalHolding*>(page->GetFigureAt(trendpage::kHold))) f->OnUpdate(&hold, &view_);
  }
  // An overlay's own series, as its answer would leave them.
  void FillOverlay(CCutStockTrend* page, CDrawTStockTrendAdd* overlay, int n, double swing) {
    const StockUserInfo* s = overlay->GetStock();
    // The overlay's own previous close, not the page's reference.
    const int32_t ref = s->m_prevClose;
    // Releases earlier buffers before their handles are overwritten below.
    overlay->FreeBuffers();
    // Sized to the page's points, not to n, so positions from n on stay zero; n is not checked and
    // must fit.
    overlay->m_hPrice = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DrawFenShiData) * page->GetPoints());
    overlay->m_hAverage = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(int32_t) * page->GetPoints());
    overlay->m_pAddPrice = static_cast<DrawFenShiData*>(::GlobalLock(overlay->m_hPrice));
    overlay->m_pAddAverage = static_cast<int32_t*>(::GlobalLock(overlay->m_hAverage));
    for (int i = 0; i < n; ++i) {
      // A cosine starts at its peak: a close of 5000 with swing 0.02 begins at 5100, while the
      // average stays flat at 5000.
      overlay->m_pAddPrice[i].m_lNewPrice = ref + (int32_t)(ref * swing * std::cos(i / 23.0));
      overlay->m_pAddAverage[i] = ref;
    }
    overlay->m_nAddCount = n;
    std::vector<void*> series{overlay->m_pAddPrice, overlay->m_pAddAverage, nullptr, nullptr};
    FenShiUpdateData update{n, 0, ref, 0, 0, 4, series.data()};
    overlay->OnUpdate(&update, page->GetUnitValuePtr(), &view_, const_cast<StockUserInfo*>(s));
  }
  template <class Dc>
  void Paint(CCutStockTrend* page, Dc* dc) {
    for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) {
      CDrawTechKLine* f = page->GetFigure(i);
      // A figure the current status hides, or one without a layout yet, is not drawn.
      if (!f->IsShow() || f->GetRect().IsRectEmpty()) continue;
      CRect rect = f->GetRect();
      f->Draw(dc, rect);
    }
    CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
    page->GetOverlays(overlays);
    for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
      CRect rect = overlays[i]->GetRect();
      overlays[i]->Draw(dc, rect);
    }
    // Comes last, over figures and overlays. Its title row also places the overlay captions that a
    // right click is tested against.
    page->Draw(dc);
  }
  // A paint on a scratch raster, for what the title row leaves behind.
  void Paint(CCutStockTrend* page) {
    charttest::Raster r(kW, kH, RGB(0, 0, 0));
    Paint(page, r.dc());
  }

  // Declared before view_ so that it is destroyed after it, as the view holds a pointer to this
  // frame.
  CTestFrame frame_;
  MenuView view_;
  StockUserInfo stock_, futures_, index_, other_[4];
};

}  // namespace trendtest
