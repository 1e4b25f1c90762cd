// What the intraday figure tests share: the settings filled once, a view that keeps each
// repaint rectangle, series built from short price lists, an update record over them, and
// a raster page whose pictures go to build/captures/Chartcraft/.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "AnalisysObjData.h"
#include "CutStockTrend.h"
#include "DrawTStockTrend.h"
#include "FenShiUpdateData.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"
#include "kr/display.h"
#include "kr/gdi_raster.h"
#include "kr_test_support.h"

namespace intradaytest {

inline CPublicData* Settings() {
  static bool done = false;
  if (!done) {
    GetZetPublicData()->Init();
    CKqBaseDC::Init();
    done = true;
  }
  return GetZetPublicData();
}

inline COLORREF Colour(short id) { return Settings()->GetColorEntry(id)->m_lColor; }

// Keeps the rectangle each repaint request names.
class RepaintView : public CKqView {
 public:
  void InvalObject(CKqBase* obj) override {
    rects.push_back(obj != nullptr ? obj->GetInvalidRect() : CRect());
  }
  std::vector<CRect> rects;
};

// A trend page as its figures see it: the shared scale value and mode through the link.
struct PageStandIn {
  static inline double shared = 0;
  static inline char mode = 0;
  CCutStockTrend page;
  CDrawTStockTrend::PageLink saved = CDrawTStockTrend::GetPageLink();
  PageStandIn() {
    shared = 0;
    mode = 0;
    auto& link = CDrawTStockTrend::GetPageLink();
    link.unitValue = [](CKqBase*) { return &shared; };
    link.scaleMode = [](CKqBase*) { return &mode; };
  }
  ~PageStandIn() { CDrawTStockTrend::GetPageLink() = saved; }
  PageStandIn(const PageStandIn&) = delete;
  PageStandIn& operator=(const PageStandIn&) = delete;
};

// Minute records of the prices, in order.
inline std::vector<DrawFenShiData> Minutes(const std::vector<int32_t>& prices) {
  std::vector<DrawFenShiData> out(prices.size());
  for (size_t i = 0; i < prices.size(); ++i) out[i].m_lNewPrice = prices[i];
  return out;
}

// An update record over series the caller keeps alive.
struct Update {
  FenShiUpdateData data;
  std::vector<void*> series;
  Update(int count, int start, int32_t reference, std::vector<void*> s, int32_t high = 0, int32_t low = 0)
      : series(std::move(s)) {
    data.m_nCount = count;
    data.m_nStart = start;
    data.m_lReference = reference;
    data.m_lHigh = high;
    data.m_lLow = low;
    data.m_nSeriesCount = static_cast<int>(series.size());
    data.m_pSeries = series.empty() ? nullptr : series.data();
  }
  void* get() { return &data; }
};

// A black raster page with a chart context on it.
struct Page {
  int w, h;
  std::vector<uint32_t> px;
  HDC hdc;
  CKqBaseDC* dc;
  Page(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {
    hdc = kr::gdi::CreateDCOnRaster(kr::gdi::Raster{reinterpret_cast<uint8_t*>(px.data()), w, h, w * 4});
    dc = new CKqBaseDC(CDC::FromHandle(hdc));
  }
  ~Page() {
    delete dc;
    DeleteDC(hdc);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;
  COLORREF at(int x, int y) const {
    const uint32_t v = px[static_cast<size_t>(y) * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // Pixels of the colour inside the rectangle; with a tolerance, smoothed text counts too.
  int Count(const CRect& r, COLORREF c, int tolerance = 0) const {
    int n = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, h); ++y)
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, w); ++x) {
        const COLORREF p = at(x, y);
        if (std::abs(GetRValue(p) - GetRValue(c)) <= tolerance && std::abs(GetGValue(p) - GetGValue(c)) <= tolerance &&
            std::abs(GetBValue(p) - GetBValue(c)) <= tolerance)
          ++n;
      }
    return n;
  }
  bool Save(const std::string& name) const {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "Chartcraft";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;
    kr::display::Surface s{reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(px.data())), w, h, w * 4};
    return kr::display::WriteSurfacePng(s, (dir / (name + ".png")).string().c_str());
  }
};

}  // namespace intradaytest
