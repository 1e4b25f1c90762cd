// The two tab controls and the tab window in its three styles.
#include <memory>
#include <string>
#include <vector>

#include "ZetDrawTabCtrl.h"
#include "ZetTabCtrl.h"
#include "ZetTabWnd.h"
#include "gallery.h"
#include "kr/test/pump.h"

namespace {

// The colours a program's drawn tab strip gives: a light page, grey tabs, the selected one
// white with blue text.
class StripTabs : public CZetDrawTabCtrl {
 public:
  COLORREF* GetTextFgColor() override { return &m_text; }
  COLORREF* GetTextBkColor() override { return &m_face; }
  COLORREF* GetPageBkColor() override { return &m_page; }
  COLORREF* GetActiveTextFgColor() override { return &m_activeText; }
  COLORREF* GetActiveTextBkColor() override { return &m_activeFace; }
  void GetGridPen(CPen* pPen) override { pPen->CreatePen(PS_SOLID, 1, RGB(128, 128, 128)); }
  CSize GetSpinOffSize() override { return CSize(-4, 0); }

 private:
  COLORREF m_text = RGB(0, 0, 0), m_face = RGB(212, 208, 200), m_page = RGB(240, 240, 240);
  COLORREF m_activeText = RGB(0, 0, 160), m_activeFace = RGB(255, 255, 255);
};

// The tab window as the programs derive it: face-coloured strip, grey border, white
// active tab.
class PanelTabs : public CZetTabWnd {
 public:
  COLORREF GetTabBKColor() override { return ::GetSysColor(COLOR_BTNFACE); }
  COLORREF GetTabBorderColor() override { return ::GetSysColor(COLOR_BTNSHADOW); }
};

const std::vector<std::string> kMarkets{"上证A股", "深证A股", "创业板", "中小板", "沪深300", "港股通", "基金", "债券"};

void Fill(CTabCtrl& tabs, size_t count) {
  for (size_t i = 0; i < count; ++i) tabs.InsertItem((int)i, kMarkets[i % kMarkets.size()].c_str());
}

}  // namespace

GALLERY_SCENE(ZetTabCtrls) {
  gallery::Host host(360, 190);
  CZetTabCtrl fits, overflows;
  StripTabs strip, stripOverflow;
  ASSERT_TRUE(fits.Create(WS_CHILD | WS_VISIBLE, CRect(6, 6, 354, 46), &host, 100));
  Fill(fits, 4);
  fits.SetCurSel(1);
  fits.HighlightItem(3);
  ASSERT_TRUE(overflows.Create(WS_CHILD | WS_VISIBLE, CRect(6, 52, 240, 92), &host, 101));
  Fill(overflows, 8);
  // As the programs make them: fixed widths with room for the slanted edges.
  ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, CRect(6, 100, 354, 140), &host, 102));
  strip.SetItemSize(CSize(72, 22));
  Fill(strip, 4);
  strip.SetCurSel(2);
  ASSERT_TRUE(stripOverflow.Create(WS_CHILD | WS_VISIBLE | TCS_FIXEDWIDTH, CRect(6, 146, 240, 186), &host, 103));
  stripOverflow.SetItemSize(CSize(72, 22));
  Fill(stripOverflow, 8);
  stripOverflow.SetCurSel(1);
  // The drawn strip places its arrows on a resize.
  stripOverflow.SetWindowPos(nullptr, 0, 0, 234, 40, SWP_NOMOVE | SWP_NOZORDER);
  kr::test::PumpPending();
  gallery::Shot(host, "tabctrls");
}

GALLERY_SCENE(ZetTabWndStyles) {
  struct Look {
    CZetTabWnd::Style style;
    CZetTabWnd::Location where;
    WORD flags;
    size_t tabs;
    const char* name;
  } const looks[] = {
      {CZetTabWnd::STYLE_3D, CZetTabWnd::LOCATION_BOTTOM, 0, 4, "tabwnd_3d_bottom"},
      {CZetTabWnd::STYLE_3D, CZetTabWnd::LOCATION_TOP, 0, 4, "tabwnd_3d_top"},
      {CZetTabWnd::STYLE_3D, CZetTabWnd::LOCATION_BOTTOM, 0, 14, "tabwnd_3d_shrunk"},
      {CZetTabWnd::STYLE_FLAT, CZetTabWnd::LOCATION_BOTTOM, 0, 8, "tabwnd_flat"},
      {CZetTabWnd::STYLE_FLAT_SHARED_HORZ_SCROLL, CZetTabWnd::LOCATION_BOTTOM, CZetTabWnd::FLAG_MORE_BUTTON, 8,
       "tabwnd_flat_shared_scroll"},
  };
  for (const Look& look : looks) {
    gallery::Host host(360, 160);
    std::vector<std::unique_ptr<CWnd>> pages;  // outlive the tab window, which destroys them
    PanelTabs tabs;
    ASSERT_TRUE(tabs.Create(look.style, CRect(4, 4, 356, 156), &host, 200, look.where, look.flags));
    for (size_t i = 0; i < look.tabs; ++i) {
      auto page = std::make_unique<CWnd>();
      const std::string text = kMarkets[i % kMarkets.size()] + " 行情列表";
      page->CreateEx(WS_EX_CLIENTEDGE, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 10, 10,
                     tabs.m_hWnd, nullptr);
      tabs.AddTab(page.get(), kMarkets[i % kMarkets.size()].c_str());
      pages.push_back(std::move(page));
    }
    tabs.SetActiveTab(1);
    if (CZetScrollBar* bar = tabs.GetScrollBar(pages[1].get())) bar->SetScrollRange(0, 100);
    kr::test::PumpPending();
    gallery::Shot(host, look.name);
  }
}
