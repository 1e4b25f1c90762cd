// CCutStockTrend: building the figures, the status, the layout of the figures and
// dividers, the XOR cursor with its data box, the times of positions, the zoom of the time
// axis and the page's own drawing.
#include <algorithm>
#include <memory>
#include <cstring>

#include "ConfigHelper.h"
#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawBox.h"
#include "DrawSplitter.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

using namespace trendpage;

namespace {

constexpr int kDividerHeight = 5;
constexpr DWORD kVolumeAxes = 0x88080;
// Holds all bits of kVolumeAxes plus 0x20000, so removing this mask removes the volume axes too.
constexpr DWORD kIndicatorAxes = 0xA8080;
constexpr DWORD kAbsoluteAxis = 0x2000000;
constexpr short kCursorLineColour = 55;
constexpr short kTitleColour = 46;
constexpr short kRiseColour = 9;   // "上涨"
constexpr short kFallColour = 10;  // "下跌"
constexpr short kLevelColour = 11;  // "平盘"

uint16_t MarketOf(const StockUserInfo* stock) { return stock != nullptr ? (uint16_t)stock->m_stockCode.m_marketType : 0; }
int GroupOf(uint16_t type) { return type & 0xF000; }

// An exchange index: a stock market code with an exchange nibble and category 0 or 14.
bool IsExchangeIndex(uint16_t type) {
  // 0x1100 and 0x110E pass; 0x1000 has no exchange nibble and 0x1101 has category 1, so both fail.
  return GroupOf(type) == 0x1000 && (type & 0x0F00) != 0 && ((type & 0x000F) == 0 || (type & 0x000F) == 14);
}

// The plotting area inside the figure, or its whole rectangle when it has no graphics; a missing
// figure gives an empty rectangle.
CRect ChartOf(CDrawTechKLine* f) {
  if (f == nullptr) return CRect();
  CGraphics* g = f->GetLinear();
  return g != nullptr ? g->GetChartRect() : f->GetRect();
}

}  // namespace

namespace trendpage {

// Small charts and market groups 0x4000 and 0x5000 start without an indicator, whatever was
// remembered. The range test relies on the statuses from kBuySell to kETF being consecutive.
int StatusAtCreation(int requested, uint16_t marketType, int smallChart) {
  if (smallChart) return kTrendOnly;
  const int group = marketType & 0xF000;
  if (group == 0x4000 || group == 0x5000) return kTrendOnly;
  return requested >= kBuySell && requested <= kETF ? requested : kTrendOnly;
}

// Forward runs trend, buy/sell, volume ratio and back to trend; backward is the same ring
// reversed. Holding lies between trend and buy/sell, and kETF stays put. Groups 0x5000 and 0x8000
// don't change status.
int NextStatus(int status, int forward, uint16_t marketType) {
  const int group = marketType & 0xF000;
  if (group == 0x5000 || group == 0x8000) return status;
  if (forward) {
    switch (status) {
      // Group 0x4000 does not enter the ring forward from the trend alone.
      case kTrendOnly: return group == 0x4000 ? kTrendOnly : kBuySell;
      case kBuySell: return kVolumeRatio;
      case kVolumeRatio: return kTrendOnly;
      case kHolding: return kBuySell;
      default: return status;
    }
  }
  switch (status) {
    case kTrendOnly: return kVolumeRatio;
    case kBuySell: return kTrendOnly;
    case kVolumeRatio: return kBuySell;
    case kHolding: return kTrendOnly;
    default: return status;
  }
}

// Number of points that one zoom step takes off the time axis.
int ZoomUnit(uint16_t marketType, int hasStock) {
  if (!hasStock) return 30;
  // The mask keeps the exchange nibble, so 0x4000 to 0x400F use 120 while 0x4100 falls through to
  // 30.
  if ((marketType & 0xFFF0) == 0x4000) return 120;
  const int group = marketType & 0xF000;
  if (group == 0x8000 || group == 0x5000) return 240;
  return 30;
}

// Divides the height among the figures, giving the last one the remainder so that rounding loses
// no pixel. A height of 0 or less gives three zeros.
FigureHeights SplitHeights(int status, int height, int keep, int prevPrice, int prevVolume) {
  FigureHeights h{0, 0, 0};
  if (height <= 0) return h;
  if (status == kTrendOnly) {
    const int before = prevPrice + prevVolume;
    // Without keep, a height of 100 gives 66 and 34. With keep, earlier heights of 150 and 50 in a
    // new height of 400 give 300 and 100.
    h.price = keep && prevPrice > 0 && before > 0 ? (int)((double)prevPrice / before * height) : 2 * (height / 3);
    h.volume = height - h.price;
    return h;
  }
  // With an indicator the kept shares are those of the three figures (the page knows the
  // indicator's previous height).
  h.price = height / 2;
  h.volume = height / 4;
  // A height of 403 gives 201, 100 and 102.
  h.indicator = height - h.price - h.volume;
  return h;
}

// Works out the new cursor position without touching the page; -2 means no move. lastDrawn is used
// as one past the last drawn point.
int CursorAfterKey(UINT key, int ctrl, int cursor, int active, int firstVisible, int lastDrawn, int visible,
                   int valid) {
  // The Ctrl step: 240 visible points give 60. Fewer than four would give 0, so the step is at
  // least 1.
  const int quarter = std::max(1, visible / 4);
  switch (key) {
    case VK_LEFT:
      if (active && cursor >= 0) {
        const int p = cursor - (ctrl ? quarter : 1);
        // A step past the start ends at 0 if the view is scrolled; if point 0 is already the first
        // one shown, it is no move.
        if (p < 0) return firstVisible == 0 ? -2 : 0;
        return p;
      }
      // Left brings the cursor in from the right: with 240 points drawn and 120 valid it starts at
      // 119. Right brings it in at the first visible point.
      return valid > 0 ? std::min(lastDrawn, valid) - 1 : -2;
    case VK_RIGHT:
      // Never beyond the data: 230 plus a Ctrl step of 60 with 240 valid points stops at 239.
      if (active && cursor >= 0) return std::min(cursor + (ctrl ? quarter : 1), valid - 1);
      return valid > 0 ? firstVisible : -2;
    case VK_HOME:
      if (!active || cursor < 0) return -2;
      // Home and End stay within the visible range; with Ctrl they go to the ends of the data.
      return ctrl ? 0 : firstVisible;
    case VK_END:
      if (!active || cursor < 0) return -2;
      return ctrl ? valid - 1 : std::min(lastDrawn - 1, valid - 1);
    default: return -2;
  }
}

}  // namespace trendpage

// Builds the page in a fixed order: status, price figure, volume and indicators, dividers, then
// the stock and the scale mode, which work on figures that exist by then.
void CCutStockTrend::Create(const StockUserInfo* stock, CKqView* view) {
  if (view == nullptr) return;
  PageViewInfo* info = view->GetPageInfo();
  const int requested = info != nullptr ? (info->m_nOptions & 0xFF) : 0;
  m_nStatus = StatusAtCreation(requested, MarketOf(stock), IsStyle(kSmallChart) ? 1 : 0);
  const int group = GroupOf(MarketOf(stock));
  // Writes the forced status back, so the remembered option agrees with what the page shows.
  if (info != nullptr && (group == 0x4000 || group == 0x5000)) info->m_nOptions = (info->m_nOptions & ~0xFF) | kTrendOnly;

  // A figure is entered in the slot table, in the list used for hit tests and in the page's child
  // objects. If none could be made, all three are left as they were.
  auto add = [&](int slot) {
    CDrawTechKLine* f = trendfigs::MakeFigure(slot, m_nRightInset);
    if (f == nullptr) return;
    f->SetParentObj(this);
    f->SetParent(view);
    m_pFigures[slot] = f;
    m_ayFigure.Add(f);
    AddObj(f);
  };
  add(kPrice);
  if (CDrawTechKLine* price = m_pFigures[kPrice]) {
    if (view->IsViewType((CKqView::CutViewType)2)) price->SetKqHelpID("[历史分时走势]");
    CGraphics* g = price->GetLinear();
    if (IsStyle(kSmallChart)) {
      g->AddAxesStyle(0x2020040);
      g->RemoveAxesStyle(0x10010);
    } else if (IsStyle(kMultiDay)) {
      g->AddAxesStyle(0x20000);
      g->RemoveAxesStyle(0x50000);
    } else {
      g->AddAxesStyle(0x40);
    }
    g->SetRelating(reinterpret_cast<CArray<CKqDrawObj*, CKqDrawObj*>*>(&m_ayFigure), nullptr);
    // The page's zoom starts from the price figure's own index, so that ZoomInOut counts on from
    // there.
    m_nZoom = price->GetZoomIndex();
  }
  // kTop and kBottom are second names for figures in other slots. ReSize points kBottom at
  // whichever figure is lowest, and DrawCursorLine ends the line there.
  m_pFigures[kTop] = m_pFigures[kPrice];
  add(kVolume);
  if (CDrawTechKLine* volume = m_pFigures[kVolume]) {
    CGraphics* g = volume->GetLinear();
    g->AddAxesStyle(kVolumeAxes);
    if (IsStyle(kSmallChart)) g->RemoveAxesStyle(0x10010);
    else if (IsStyle(kMultiDay)) g->RemoveAxesStyle(0x50000);
  }
  m_pFigures[kBottom] = m_pFigures[kVolume];
  // All indicator figures are made up front; ReSize shows the one belonging to the status and
  // hides the rest.
  for (int slot : {kRatio, kHold, kETFPrice, kPower}) add(slot);

  // Both dividers exist for the page's whole life; ReSize gives the second an empty rectangle when
  // it isn't needed.
  for (DWORD id : {0x10000u, 0x10001u}) {
    auto* s = new CDrawYSplitter(CRect(), view, this);
    s->SetID(id, SplitterHor);
    s->SetMinWidth(2, 2);
    AddObj(s);
    m_aySplitter.Add(s);
  }
  SetStockInfo(stock);
  // Mode 2 is the value MenuMsg reports as the fixed axis being on.
  if (ConfigHelper::singleton().isYAxisFixed()) trendfigs::SetScaleMode(this, 2);
}

// Changes the indicator, remembers it in the view's options and lays the page out again. Without a
// parent view, or with status 0, nothing happens.
void CCutStockTrend::SetStatus(int status, int request) {
  if (m_pParentView == nullptr || status == 0) return;
  // The ETF status can't be chosen this way; it turns into the plain trend.
  m_nStatus = status == kETF ? kTrendOnly : status;
  if (PageViewInfo* info = m_pParentView->GetPageInfo()) info->m_nOptions = (info->m_nOptions & ~0xFF) | m_nStatus;
  CRect client;
  if (HWND wnd = m_pParentView->GethWnd()) ::GetClientRect(wnd, &client);
  MoveTo(client.IsRectEmpty() ? m_rect : client, m_pParentView);
  // The indicator just shown has missed the cursor moves made while it was hidden, so it is set to
  // the present position.
  if (m_nStatus == kVolumeRatio) trendfigs::SetFigureCursor(m_pFigures[kRatio], kRatio, m_nCursor, m_pParentView, nullptr);
  if (m_nStatus == kBuySell) {
    trendfigs::SetFigureCursor(m_pFigures[kPower], kPower, m_nCursor, m_pParentView, nullptr);
    // The caller passes request = 0 when it asks for the data itself, as the Tab key does.
    if (request) RequestData();
  }
}

// Maps the status to the slot of its figure; -1 stands for a page of just price and volume.
int CCutStockTrend::IndicatorSlot() const {
  switch (m_nStatus) {
    case kBuySell: return kPower;
    case kVolumeRatio: return kRatio;
    case kHolding: return kHold;
    case kETF: return kETFPrice;
    default: return -1;
  }
}

int CCutStockTrend::MoveTo(const CRect& rect, CKqView* view) {
  CCutBase::MoveTo(rect, view);
  // keep = 0 brings back the default shares, so heights changed since are lost on a move. Callers
  // that want to preserve them use ReSize with 1.
  return ReSize(rect, view, 0);
}

// Lays out price, volume and at most one indicator from top to bottom, then the dividers, overlays
// and data box, which depend on the figures' new places.
int CCutStockTrend::ReSize(const CRect& rect, CKqView* view, int keep) {
  // An empty rectangle means lay out again in the present one.
  if (!rect.IsRectEmpty()) m_rect = rect;
  if (view == nullptr) view = m_pParentView;
  CDrawTechKLine* price = m_pFigures[kPrice];
  CDrawTechKLine* volume = m_pFigures[kVolume];
  if (price == nullptr || volume == nullptr) return 0;
  const CRect r = m_rect;
  const int H = r.Height();
  // The old rectangles are read before a figure moves, as the kept shares are computed from them.
  const CRect oldPrice = price->GetRect(), oldVolume = volume->GetRect();
  const int slot = IndicatorSlot();
  const CRect oldIndicator = slot >= 0 && m_pFigures[slot] != nullptr ? m_pFigures[slot]->GetRect() : CRect();
  // There is nothing to keep on the first layout, when the price figure is still empty.
  const bool kept = keep && !oldPrice.IsRectEmpty();
  FigureHeights h = SplitHeights(m_nStatus, H, kept ? 1 : 0, oldPrice.Height(), oldVolume.Height());
  if (m_nStatus != kTrendOnly && kept) {
    const int before = oldPrice.Height() + oldVolume.Height() + oldIndicator.Height();
    if (before > 0) {
      // Old heights of 200, 100 and 100 in a new height of 800 give 400, 200 and 200.
      h.price = (int)((double)oldPrice.Height() / before * H);
      h.volume = (int)((double)oldVolume.Height() / before * H);
      h.indicator = H - h.price - h.volume;
    }
  }
  auto show = [&](CDrawTechKLine* f, bool on) {
    if (f == nullptr) return;
    f->ShowObject(on ? 1 : 0, nullptr);
    // A hidden figure is shrunk to nothing, so no stale rectangle of it remains on the page.
    if (!on) f->SetSize(CRect());
  };
  const bool small = IsStyle(kSmallChart) != 0;
  const bool multiView = view != nullptr && view->IsMultiView() != 0;
  CGraphics* gPrice = price->GetLinear();
  CGraphics* gVolume = volume->GetLinear();

  const CRect priceRect(r.left, r.top, r.right, r.top + h.price);
  price->MoveTo(priceRect, view);
  show(price, true);
  if (m_nStatus == kTrendOnly) {
    // The volume figure runs down to the page's bottom edge instead of using h.volume, which
    // absorbs the one-pixel gap below the price figure.
    volume->MoveTo(CRect(r.left, priceRect.bottom + 1, r.right, r.bottom), view);
    show(volume, true);
    for (int s : {kRatio, kPower, kHold, kETFPrice}) {
      show(m_pFigures[s], false);
      if (m_pFigures[s] != nullptr) m_pFigures[s]->GetLinear()->RemoveAxesStyle(kVolumeAxes);
    }
    // Without an indicator the cursor line ends at the volume figure.
    m_pFigures[kBottom] = volume;
    if (small) {
      gVolume->RemoveAxesStyle(kVolumeAxes);
      gVolume->AddAxesStyle(kAbsoluteAxis);
      gPrice->AddAxesStyle(kAbsoluteAxis);
    } else {
      gVolume->AddAxesStyle(kVolumeAxes);
      gPrice->RemoveAxesStyle(kAbsoluteAxis);
      // In a multi-view the price figure also gives up the volume axes bits.
      if (multiView) gPrice->RemoveAxesStyle(kAbsoluteAxis | kVolumeAxes);
    }
  } else {
    const CRect volumeRect(r.left, priceRect.bottom + 1, r.right, priceRect.bottom + 1 + h.volume);
    volume->MoveTo(volumeRect, view);
    show(volume, true);
    for (int s : {kRatio, kPower, kHold, kETFPrice}) {
      CDrawTechKLine* f = m_pFigures[s];
      if (f == nullptr) continue;
      if (s == slot) {
        // Like the volume figure in the plain trend, the indicator takes what is left down to the
        // page's bottom edge.
        f->MoveTo(CRect(r.left, volumeRect.bottom + 1, r.right, r.bottom), view);
        show(f, true);
        if (s == kETFPrice) {
          f->GetLinear()->RemoveAxesStyle(kIndicatorAxes);
          f->GetLinear()->AddAxesStyle(0x10880C0);
        } else {
          f->GetLinear()->AddAxesStyle(small && m_nStatus == kBuySell ? kVolumeAxes : kIndicatorAxes);
        }
      } else {
        show(f, false);
        f->GetLinear()->RemoveAxesStyle(kIndicatorAxes);
      }
    }
    // With an indicator beneath it the volume figure gives these axes up; the lowest figure
    // carries them.
    gVolume->RemoveAxesStyle(kIndicatorAxes);
    gPrice->AddAxesStyle(0x200000);
    // If the indicator's figure could not be made, the volume figure still counts as the lowest.
    m_pFigures[kBottom] = slot >= 0 && m_pFigures[slot] != nullptr ? m_pFigures[slot] : volume;
  }

  // Dividers: below the price figure, and below the volume figure while an indicator with
  // a divider is shown.
  const int right = r.right - m_nRightInset;
  if (m_aySplitter.GetSize() > 0) {
    auto* first = dynamic_cast<CDrawYSplitter*>(m_aySplitter[0]);
    if (first != nullptr) {
      // The neighbours of a divider change with the status, so the old panes are detached before
      // the new ones are attached.
      first->DetachAllPanes();
      first->SetSize(CRect(r.left, priceRect.bottom, right, priceRect.bottom + kDividerHeight));
      first->AttachAsAbovePane(price->GetID());
      first->AttachAsBelowPane(volume->GetID());
    }
  }
  if (m_aySplitter.GetSize() > 1) {
    auto* second = dynamic_cast<CDrawYSplitter*>(m_aySplitter[1]);
    if (second != nullptr) {
      second->DetachAllPanes();
      // Holding has no divider above its figure, and neither has a page without an indicator; the
      // divider is then parked with an empty rectangle.
      if (slot >= 0 && m_nStatus != kHolding && m_pFigures[slot] != nullptr) {
        const int y = volume->GetRect().bottom;
        second->SetSize(CRect(r.left, y, right, y + kDividerHeight));
        second->AttachAsAbovePane(volume->GetID());
        second->AttachAsBelowPane(m_pFigures[slot]->GetID());
      } else {
        second->SetSize(CRect());
      }
    }
  }
  // Done after the price figure has moved, because the overlays take over its plotting area.
  SizeAddStockTu(ChartOf(price));
  if (CDrawBox* box = GetBox()) {
    const CRect chart = ChartOf(price);
    const CRect b = box->GetRect();
    // The data box returns to the left edge, level with the top of the price chart, and keeps its
    // size.
    box->SetSize(CRect(0, chart.top, b.Width(), chart.top + b.Height()));
  }
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
  return 1;
}

void CCutStockTrend::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  CCutBase::Refresh(view, msg, lParam);
  CDrawTechKLine* price = m_pFigures[kPrice];
  CGraphics* g = price != nullptr ? price->GetLinear() : nullptr;
  if (g == nullptr) return;
  CKqView* target = view != nullptr ? view : m_pParentView;
  // Only the active pane of a split view marks its price figure's title as active.
  if (target != nullptr && target->IsActive() && target->IsSplitterView()) {
    CRect r = g->GetExplainTextRect();
    r.OffsetRect(-1, 0);
    // The marked title area is stretched to the right edge of the chart, so the whole title row
    // counts and not just its text.
    r.right = g->GetChartRect().right;
    g->SetExplainRect(r, price, 0);
  } else {
    g->SetExplainEmpty();
  }
}

// 2 repaints the price figure and changes nothing; other values switch the title on or off.
void CCutStockTrend::ShowTitle(int show) {
  CDrawTechKLine* price = m_pFigures[kPrice];
  if (show == 2) {
    if (price != nullptr) price->InvalObject();
    return;
  }
  // An unchanged value stops here, which saves a new layout.
  if (show == m_nShowTitle) return;
  m_nShowTitle = show;
  if (price != nullptr) {
    if (show) price->GetLinear()->AddAxesStyle(0x20020);
    else price->GetLinear()->RemoveAxesStyle(0x20020);
  }
  // The title takes room from the chart, so the page is laid out again with the shares of the
  // heights kept.
  ReSize(m_rect, m_pParentView, 1);
}

void CCutStockTrend::Active(int active) {
  if (active) {
    // Stores 2 for an argument of 1; the cursor code tests for nonzero.
    m_nActive = active + 1;
    if (m_nCursor < 0 && m_pParentView != nullptr) m_pParentView->ShowBox(0);
    return;
  }
  // Not through SetCursorPos: hiding the view's box deactivates the view's current page,
  // which comes back here.
  if (m_nCursor >= 0 && m_pParentView != nullptr) {
    CWnd* wnd = m_pParentView->GetSelfWnd();
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
      CClientDC dc(wnd);
      // Must come before the two resets below: drawing needs the old position and a nonzero
      // m_nActive, and without it the line would stay on the screen.
      DrawCursorLine(&dc);  // erases it
    }
  }
  m_nCursor = -1;
  m_nActive = 0;
  ShowBox(0, CRect());
}

// ---- the cursor -------------------------------------------------------------------------------

int CCutStockTrend::CursorX(int pos) {
  // The volume figure supplies the x for the whole page, so that one vertical line fits all
  // figures. -1 means there is no place to draw.
  CDrawTechKLine* volume = m_pFigures[kVolume];
  if (volume == nullptr || pos < 0) return -1;
  const float x = volume->GetDataPos(pos);
  return x < 0 ? -1 : (int)x;
}

// Draws in XOR mode, so a second call at the same position removes the line. Each change of
// position therefore needs one call before it and one after it.
void CCutStockTrend::DrawCursorLine(CDC* dc) {
  if (dc == nullptr || !m_nActive || m_nCursor < 0) return;
  CDrawTechKLine* top = m_pFigures[kPrice];
  CDrawTechKLine* bottom = m_pFigures[kBottom];
  const int x = CursorX(m_nCursor);
  if (top == nullptr || bottom == nullptr || x < 0) return;
  const ColorProperty* colour = GetZetPublicData()->GetColorEntry(kCursorLineColour);
  // A missing colour entry is replaced by a solid grey pen one pixel wide.
  CPen pen(colour != nullptr ? colour->m_nPenStyle : PS_SOLID, colour != nullptr ? colour->m_nWidth : 1,
           colour != nullptr ? colour->m_lColor : RGB(128, 128, 128));
  CPen* oldPen = dc->SelectObject(&pen);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  dc->MoveTo(x, ChartOf(top).top + 1);
  dc->LineTo(x, ChartOf(bottom).bottom);
  dc->SetROP2(oldRop);
  // The old pen is put back before the local one is destroyed, as a pen still selected into a DC
  // can't be deleted.
  dc->SelectObject(oldPen);
}

// Single entry for cursor moves by key and mouse. It erases the old line, switches the cursor on
// or off, passes the position to the figures and overlays, draws the new line and fills the data
// box; a negative pos switches it off.
void CCutStockTrend::SetCursorPos(int pos, int y, CKqView* view) {
  if (IsStyle(kSmallChart | kHistoryDay)) return;
  if (view == nullptr) view = m_pParentView;
  if (view == nullptr) return;
  CWnd* wnd = view->GetSelfWnd();
  std::unique_ptr<CClientDC> dc;
  // Without a window dc stays empty; DrawCursorLine accepts that and draws nothing.
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) dc = std::make_unique<CClientDC>(wnd);
  // The cursor is off already, so it is enough to make sure the page is inactive and the box
  // hidden.
  if (pos == m_nCursor && pos < 0) {
    m_nActive = 0;
    view->ShowBox(0);
    return;
  }
  if (pos != m_nCursor) {
    // Has to run while m_nCursor still holds the old position.
    DrawCursorLine(dc.get());  // erases the old line
    if (pos < 0) {
      // The line is gone: the view's box hiding may deactivate this page meanwhile.
      m_nCursor = pos;
      view->ShowBox(0);
      if (GetBox() != nullptr) view->InvalObject(GetBox());
    } else if (!m_nActive) {
      // Set before the new line is drawn, since DrawCursorLine does nothing on an inactive page.
      m_nActive = 1;
      view->ShowBox(1);
    }
  }
  // Compared before m_nCursor is overwritten. Drawing again at an unchanged position would wipe
  // the line out.
  const bool moved = pos != m_nCursor;
  m_nCursor = pos;
  m_ptLastCursor.y = y;
  if (pos < 0) return;
  CKqBaseDC* kdc = nullptr;
  const int slot = IndicatorSlot();
  // Just the indicator on show follows the cursor; the status changes bring a newly shown one up
  // to date.
  if (slot >= 0) trendfigs::SetFigureCursor(m_pFigures[slot], slot, pos, view, kdc);
  trendfigs::SetFigureCursor(m_pFigures[kPrice], kPrice, pos, view, kdc);
  trendfigs::SetFigureCursor(m_pFigures[kVolume], kVolume, pos, view, kdc);
  AddStockSetCursorPos(pos, view, dc.get());
  if (moved) DrawCursorLine(dc.get());
  UpdateStockBox();
}

// ---- the data box -----------------------------------------------------------------------------

void CCutStockTrend::UpdateStockBox() {
  // Fills the box for the cursor's point. StockDay serves as a carrier here: its open price holds
  // the average and its debt ratio the holding.
  if (m_nCursor < 0 || m_nCursor >= m_nValid || m_pPrice == nullptr || m_pStock == nullptr) return;
  StockDay day;
  std::memset(&day, 0, sizeof day);
  CString text;
  GetTimeByPos(m_nCursor, text, 0);
  // In the multi-day and tick charts the text is MMDDHHMM, so 05121030 becomes the number 5121030.
  day.m_lDate = atol(text);
  day.m_lClosePrice = m_pPrice[m_nCursor].m_lNewPrice;
  day.m_lOpenPrice = m_pAverage != nullptr ? m_pAverage[m_nCursor] : 0;
  // Index volume is shown undivided; for others m_nHand is raised to at least 1 to avoid dividing
  // by zero.
  const int hand = IsExchangeIndex(MarketOf(m_pStock)) ? 1 : std::max(1, m_nHand);
  // Whole hands only: a volume of 1250 with a hand of 100 shows 12.
  day.m_lTotal = m_pVolume != nullptr ? (uint32_t)(m_pVolume[m_nCursor] / hand) : 0;
  day.m_lNationalDebtRatio = m_pHolding != nullptr ? m_pHolding[m_nCursor] : 0;
  day.m_nMark = (uint16_t)m_pPrice[m_nCursor].m_nFlags;
  day.m_nMarkId = m_pPrice[m_nCursor].m_lExtra;
  GeneralBoxData(day);
}

// Builds the rows in an order that depends on the market type and passes a flag naming the set to
// SetBoxData, so rows and flag have to change together.
void CCutStockTrend::GeneralBoxData(const StockDay& day) {
  if (m_pStock == nullptr) return;
  const uint16_t type = MarketOf(m_pStock);
  const long unit = (long)m_fPriceUnit;
  CStringArray rows;
  CString s;
  auto price = [&](long v) {
    char t[64] = {};
    // The unit is kept at 1 or more here, as the cast to long turns a price unit below 1 into 0.
    LongToString((int)v, (int)m_lReference, (int)std::max(1L, unit), (short)m_nDecimal, t);
    return CString(t);
  };
  // A point without a price shows a change of 0, not a fall by the whole reference price.
  const long change = day.m_lClosePrice > 0 ? day.m_lClosePrice - m_lReference : 0;
  CString full;
  GetTimeByPos(m_nCursor, full, 1);
  const int64_t t = GetTimeByPos(m_nCursor);
  // Away from the tick chart t is YYYYMMDDHHMM: 202405121030 splits into hour 10 and minute 30,
  // and t / 10000 gives 20240512.
  const int hh = (int)((t / 100) % 100), mm = (int)(t % 100);
  int flag = 0;
  if (IsExchangeIndex(type)) {
    const int today = (int)(CTime::GetCurrentTime().GetYear() * 10000 + CTime::GetCurrentTime().GetMonth() * 100 +
                            CTime::GetCurrentTime().GetDay());
    // For an index, a point of today shows just the time, while one of another day shows the full
    // text.
    if ((int)(t / 10000) == today) s.Format("+%02d:%02d", hh, mm);
    else s = full;
    rows.Add(s);
    rows.Add(price(day.m_lClosePrice));
    rows.Add(price(change));
    s.Format("%u", day.m_lTotal);
    rows.Add(s);
    flag = 1;
  } else {
    s.Format("%lld", (long long)(t / 10000));
    rows.Add(s);
    s.Format("+%02d:%02d", hh, mm);
    rows.Add(s);
    rows.Add(price(day.m_lClosePrice));
    rows.Add(price(change));
    // Group 0x8000 has no average row.
    if (GroupOf(type) == 0x8000) {
      s.Format("%u", day.m_lTotal);
      rows.Add(s);
      flag = 64;
    } else {
      rows.Add(price(day.m_lOpenPrice));
      s.Format("%u", day.m_lTotal);
      rows.Add(s);
      flag = 2;
      if (GroupOf(type) == 0x4000) {
        s.Format("%d", day.m_lNationalDebtRatio);
        rows.Add(s);
        // 258 is the ordinary 2 plus 256, which goes with the additional holding row.
        flag = 258;
      }
    }
  }
  SetBoxData(rows, m_pStock, flag, m_pParentView, nullptr);
  // Comes after SetBoxData, so the overlays' prices are added to a box already filled for this
  // point.
  UpAddStockPrice();
}

// ---- times of positions ---------------------------------------------------------------------

int64_t CCutStockTrend::GetTimeByPos(int pos) {
  // Gives the time as one number, YYYYMMDDHHMM, or 0 when there is none. The tick chart instead
  // returns the time stored with the tick.
  if (pos < 0 || m_pStock == nullptr) return 0;
  const short type = m_pStock->m_stockCode.m_marketType;
  if (IsStyle(kTickChart)) {
    if (pos < m_nValid && pos < m_nPoints && m_pPrice != nullptr) return m_pPrice[pos].m_lExtra;
    return 0;
  }
  CTime t;
  if (IsStyle(kMultiDay)) {
    // Days are blocks of one width, as they are merged.
    const int w = DayWidth();
    if (w <= 0) return 0;
    // With a day width of 241, position 500 is day 2, minute 18.
    const int day = pos / w, minute = pos % w;
    // The minute's clock time comes from the market's trading hours; a result of 0 means there is
    // none.
    if (CKqBourseInfo::GetTimer(t, type, minute, 0, 0) == 0) return 0;
    long date;
    // Merged days carry their own date; a block beyond them takes the date from the trading clock.
    if (day < m_ayDays.GetSize() && m_ayDays[day] != nullptr) date = m_ayDays[day]->m_head.m_lDate;
    else date = t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
    // 20240512 at 10:30 gives 202405121030, which doesn't fit in 32 bits, hence the cast before
    // the multiplication.
    return (int64_t)date * 10000 + t.GetHour() * 100 + t.GetMinute();
  }
  if (CKqBourseInfo::GetTimer(t, type, pos, 0, 0) == 0) return 0;
  return (int64_t)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay()) * 10000 + t.GetHour() * 100 + t.GetMinute();
}

CString CCutStockTrend::GetTimeByPos(int pos, CString& text, int kind) {
  // Kind 0 gives bare digits and kind 1 text to read; kind 2 is the tick number in the tick chart
  // and a sparse axis label in multi-day. Text that can't be worked out stays empty.
  text.Empty();
  if (pos < 0) return text;
  if (IsStyle(kTickChart)) {
    if (kind == 2) {
      text.Format("%i", pos);
    } else if (pos < m_nValid && m_pPrice != nullptr) {
      // A tick's time is HHMMSS of the trading day.
      const CTime now = CTime::GetCurrentTime();
      // Drops the seconds: 103045 becomes 1030, shown as 10:30.
      const int hhmm = (int)(m_pPrice[pos].m_lExtra / 100);
      if (kind == 1) text.Format("%02d/%02d-%02d:%02d", now.GetMonth(), now.GetDay(), hhmm / 100, hhmm % 100);
      else text.Format("%02d%02d%02d%02d", now.GetMonth(), now.GetDay(), hhmm / 100, hhmm % 100);
    }
    return text;
  }
  if (m_pStock == nullptr) return text;
  const short type = m_pStock->m_stockCode.m_marketType;
  if (IsStyle(kMultiDay)) {
    const int w = DayWidth();
    if (w <= 0) return text;
    const int p = pos;
    const int day = p / w;
    int minute = p % w;
    // The page's last point and anything after it show the last minute of the day.
    if (pos >= m_nPoints - 1) minute = w - 1;
    CTime t;
    if (CKqBourseInfo::GetTimer(t, type, minute, 0, 0) == 0) return text;
    const bool older = day < m_ayDays.GetSize() && m_ayDays[day] != nullptr;
    int month = t.GetMonth(), dom = t.GetDay();
    if (older) {
      const long date = m_ayDays[day]->m_head.m_lDate;
      // 20240512 / 100 % 100 gives month 5, and % 100 gives day 12.
      month = (int)(date / 100 % 100);
      dom = (int)(date % 100);
    }
    if (kind == 0) {
      text.Format("%02d%02d%02d%02d", month, dom, t.GetHour(), t.GetMinute());
    } else if (kind == 1) {
      if (older) text.Format("%02d/%02d-%02d:%02d", month, dom, t.GetHour(), t.GetMinute());
      else text.Format("%02d:%02d", t.GetHour(), t.GetMinute());
    } else if (older) {
      const int at = p % w;
      // Dates are written only near the edges of a day: with a width of 241, at minutes 0 to 24
      // and from 217 on. In between the label stays empty.
      if (at <= w / 10 || at >= w - w / 10) text.Format("%02d/%02d", month, dom);
    } else {
      text.Format("%02d:%02d", t.GetHour(), t.GetMinute());
    }
    return text;
  }
  if (IsStyle(kSmallChart | kHistoryDay)) {
    CTime t;
    if (CKqBourseInfo::GetTimer(t, type, pos, 0, 0) != 0) text.Format("%02d:%02d", t.GetHour(), t.GetMinute());
    return text;
  }
  // The ordinary one-day chart leaves the text to the base class.
  return CCutBase::GetTimeByPos(pos, text, kind);
}

// ---- zoom -------------------------------------------------------------------------------------

int CCutStockTrend::ZoomInOut(int step, CKqView* view) {
  // Shortens the time axis by one unit of points per step, the same for all figures and overlays
  // so that they stay aligned.
  const int unit = ZoomUnit(MarketOf(m_pStock), m_pStock != nullptr);
  // Rounded up, so a remainder counts as a step: 240 points in units of 30 make 8 steps, 241 make
  // 9.
  const int steps = m_nPoints / unit + (m_nPoints % unit != 0 ? 1 : 0);
  int next;
  // -1 means no zoom has been set; the first call goes to 0 in either direction.
  if (m_nZoom == -1) {
    next = 0;
  } else {
    next = m_nZoom + step;
    // A step beyond the last is ignored, whereas one below 0 is held at 0.
    if (next >= steps) return 0;
    if (next < 0) next = 0;
  }
  if (next == m_nZoom) return 0;
  m_nZoom = next;
  // 240 points at step 2 leave 180. As next stays below steps, at least one point remains.
  const int width = std::min(m_nPoints, m_nPoints - unit * next);
  for (int s = kPrice; s <= kETFPrice; ++s)
    if (m_pFigures[s] != nullptr) m_pFigures[s]->SetHoriCellWidth(next, view, nullptr, width);
  AddStockZoomInOut(next, view, width);
  if (view != nullptr) view->InvalObject(this);
  return 0;
}

// ---- positions to points, the pointed data --------------------------------------------------

int CCutStockTrend::PointFromCursor(int pos, CPoint& pt, CDrawTechKLine* figure) {
  // Finds the screen point of a value in the given figure; 0 means that position, figure or view
  // rules it out.
  if (pos < 0 || pos > 241 || figure == nullptr || m_pParentView == nullptr) return 0;
  int32_t value = 0;
  // The figure decides which series is read. A missing series or a position past m_nPoints counts
  // as value 0, and so does a figure not named here.
  if (figure == m_pFigures[kPrice]) value = m_pPrice != nullptr && pos < m_nPoints ? m_pPrice[pos].m_lNewPrice : 0;
  else if (figure == m_pFigures[kVolume]) value = m_pVolume != nullptr && pos < m_nPoints ? m_pVolume[pos] : 0;
  else if (figure == m_pFigures[kRatio]) value = m_pVolumeRatio != nullptr && pos < m_nPoints ? m_pVolumeRatio[pos] : 0;
  else if (figure == m_pFigures[kPower]) value = m_pBuyForce != nullptr && pos < m_nPoints ? m_pBuyForce[pos] : 0;
  else if (figure == m_pFigures[kHold]) value = m_pHolding != nullptr && pos < m_nPoints ? m_pHolding[pos] : 0;
  const float x = figure->GetDataPos(pos);
  CGraphics* g = figure->GetLinear();
  pt.x = (int)x;
  pt.y = g != nullptr ? g->ValueToVertPos(value) : 0;
  return 1;
}

int CCutStockTrend::GetDataByPoint(UINT, CPoint point, DataOfCurrentPoint* data) {
  if (data == nullptr || m_pStock == nullptr || m_pPrice == nullptr) return 0;
  // Prefers the current figure to the one under the point, as HitTest does.
  CDrawTechKLine* f = m_pCurrent != nullptr ? m_pCurrent : FigureFromPoint(point);
  const int pos = f != nullptr ? f->GetHoriPos(point, 1) : -1;
  *data = DataOfCurrentPoint{};
  // The copies below use fixed offsets: code at 0, name at 8, pinyin at 24 and two 4-byte values
  // at 40 and 44. A change in either size stops the build here.
  static_assert(sizeof(CodeInfo) + 16 + 16 + 8 == sizeof data->m_stock);
  std::memcpy(data->m_stock, &m_pStock->m_stockCode, sizeof(CodeInfo));
  std::memcpy(data->m_stock + 8, m_pStock->m_stockName, 16);
  std::memcpy(data->m_stock + 24, m_pStock->m_pinyinCode, 16);
  std::memcpy(data->m_stock + 40, &m_pStock->m_prevClose, 4);
  std::memcpy(data->m_stock + 44, &m_pStock->m_fiveDayVolume, 4);
  // Beyond the valid points the instrument is still filled in, while the value stays as
  // initialised.
  if (pos >= 0 && pos < m_nValid) {
    const long unit = std::max(1L, (long)m_fPriceUnit);
    data->m_fValue = (float)(m_pPrice[pos].m_lNewPrice / unit);
  }
  return 0;
}

// ---- drawing --------------------------------------------------------------------------------

void CCutStockTrend::Draw(CKqBaseDC* dc) {
  // The figures are not drawn here; the page adds the title of a small chart and the cursor line.
  if (dc == nullptr) return;
  CDrawTechKLine* price = m_pFigures[kPrice];
  if (IsStyle(kSmallChart) && !IsStyle(kHistoryDay) && !m_strTitle.IsEmpty() && price != nullptr && m_pStock != nullptr) {
    // Rebuilt at each drawing, so the title follows a change of instrument.
    if (IsStyle(kNameAndCode)) m_strTitle.Format("%s-%s", (const char*)m_pStock->GetName(), (const char*)CPublicData::GetDispCode(&m_pStock->m_stockCode));
    CGraphics* g = price->GetLinear();
    g->BeginDraw(dc);
    const ColorProperty* colour = GetZetPublicData()->GetColorEntry(kTitleColour);
    CToptextType<double> item(m_strTitle, 0, colour != nullptr ? colour->m_lColor : RGB(255, 255, 255), -1);
    g->DrawVarTitle(&item, nullptr);
    g->EndDraw(dc);
  }
  // A repaint has wiped the old line, so one XOR pass shows it again and the next cursor move can
  // erase it.
  DrawCursorLine(static_cast<CDC*>(dc));
}

// Appends the title's parts to the caller's array. They are allocated here and not freed, so
// whoever owns the array has to delete them.
void CCutStockTrend::DrawMultiTitle(void* graphics, CArray<CToptextType<double>*, CToptextType<double>*>* titles) {
  if (graphics == nullptr || titles == nullptr || m_pStock == nullptr || m_pParentView == nullptr) return;
  if (!m_pParentView->IsMultiView() || m_pParentView->IsSplit(2) == 2 || GetMainWnd() == nullptr) return;
  CPublicData* pd = GetZetPublicData();
  const ColorProperty* titleColour = pd->GetColorEntry(kTitleColour);
  const COLORREF title = titleColour != nullptr ? titleColour->m_lColor : RGB(255, 255, 255);
  const auto* quote = reinterpret_cast<const int32_t*>(m_hisHead.m_head.m_quote);
  const long newPrice = quote[3];
  // A price unit below 1 is replaced by 1, which also keeps the divisions below from dividing by
  // zero.
  const double unit = std::max(1.0, (double)m_fPriceUnit);
  const short decimals = (short)m_nDecimal;
  // Compares with the reference price: above, below or equal picks the rise, fall or level colour,
  // with the title colour if the entry is missing.
  auto colourOf = [&](long v) {
    const ColorProperty* c =
        pd->GetColorEntry(v > m_lReference ? kRiseColour : v < m_lReference ? kFallColour : kLevelColour);
    return c != nullptr ? c->m_lColor : title;
  };
  // XOR with white inverts the title colour, so a white title colour gives black here.
  titles->Add(new CToptextType<double>(m_pStock->GetName(), 0, RGB(255, 255, 255) ^ title, -1));
  if (newPrice > 0) {
    const COLORREF c = colourOf(newPrice);
    titles->Add(new CToptextType<double>(" 价:", newPrice / unit, c, decimals));
    const double change = (newPrice - m_lReference) / unit;
    // A price of 1050 against a reference of 1000 gives 5. A reference of 0 would divide by zero
    // and counts as 0 percent.
    const double percent = m_lReference != 0 ? (newPrice * 100.0 - m_lReference * 100.0) / m_lReference : 0;
    // Differences within 0.0001 of zero are shown as a dash instead of a number; the percentage
    // follows the same rule.
    if (change > 0.0001 || change < -0.0001) titles->Add(new CToptextType<double>(" ", change, c, decimals));
    else titles->Add(new CToptextType<double>(" -", 0, c, -1));
    if (percent > 0.0001 || percent < -0.0001) titles->Add(new CToptextType<double>(" ", percent, c, 2));
    else titles->Add(new CToptextType<double>(" -", 0, c, -1));
    titles->Add(new CToptextType<double>("%", 0, c, -1));
    const long current = reinterpret_cast<const int32_t*>(m_hisHead.m_other)[1];
    // Volume turned into hands, with a divisor of at least 1.
    titles->Add(new CToptextType<double>(" 现手:", current / (double)std::max(1, m_nHand), c, 0));
  } else {
    // Without a new price the title keeps its four parts but fills them with placeholders in the
    // title colour.
    titles->Add(new CToptextType<double>(m_lReference / unit <= 0.0001 ? " 价:-" : " 价:", 0, title, -1));
    titles->Add(new CToptextType<double>(" -", 0, title, -1));
    titles->Add(new CToptextType<double>(" -%", 0, title, -1));
    titles->Add(new CToptextType<double>(" 现手:-", 0, title, -1));
  }
}
