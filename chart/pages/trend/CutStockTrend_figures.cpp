// The page's bridge to its figure classes: the figures of each slot, the overlays, the
// scale modes and the ETF groups, and the answers the price figure asks of its page.
#include <afx.h>

#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawTBuySellPower.h"
#include "DrawTStockTrend.h"
#include "DrawTVolume.h"
#include "ETFDataGroup.h"
#include "KqLinear.h"
#include "PublicData.h"

namespace trendfigs {

ETFDataGroup* NewETFGroup() { return new ETFDataGroup; }
// The delete happens where ETFDataGroup is a complete type, so its destructor runs; a null group
// is harmless.
void DeleteETFGroup(ETFDataGroup* group) { delete group; }

// Archives the kinds only, not their lines: an int32 count, then one int16 per kind, so three
// kinds take 4 + 6 = 10 bytes. A null group neither writes nor reads a byte, so saving and loading
// must agree on whether the group exists, or everything after it in the archive shifts.
void SerializeETFKinds(CArchive& ar, ETFDataGroup* group) {
  if (group == nullptr) return;
  if (ar.IsStoring()) {
    const int32_t count = group->GetCount();
    ar.Write(&count, sizeof count);
    for (POSITION p = group->GetStartPosition(); p != nullptr;) {
      WORD kind = 0;
      ETFData* data = nullptr;
      group->GetNextAssoc(p, kind, data);
      const int16_t k = (int16_t)kind;
      ar.Write(&k, sizeof k);
    }
    return;
  }
  int32_t count = 0;
  if (ar.Read(&count, sizeof count) != sizeof count) AfxThrowArchiveException(CArchiveException::endOfFile);
  // Kinds beyond the colour table are not kinds: a count past them is a damaged file.
  if (count < 0 || count > kEtfKinds) AfxThrowArchiveException(CArchiveException::badIndex);
  // The group is not emptied first, so kinds it already holds stay beside the loaded ones.
  for (int32_t i = 0; i < count; ++i) {
    int16_t kind = 0;
    if (ar.Read(&kind, sizeof kind) != sizeof kind) AfxThrowArchiveException(CArchiveException::endOfFile);
    group->FindOrAdd(kind);
  }
}

// The caller owns the new figure. It starts with an empty rectangle and needs a size before it can
// show anything; a slot without a figure class gives null, which the caller has to check.
CDrawTechKLine* MakeFigure(int slot, int rightInset) {
  const CRect margin(0, 0, rightInset, 0);
  switch (slot) {
    case trendpage::kPrice:
    case trendpage::kETFPrice: return new CDrawTStockTrend(CRect(), margin, 0);
    case trendpage::kVolume: return new CDrawTVolume(CRect(), margin, 0);
    case trendpage::kRatio: return new CDrawTVolumeRatio(CRect(), margin);
    case trendpage::kPower: return new CDrawTBuySellPower(CRect(), margin);
    case trendpage::kHold: return new CDrawTTotalHolding(CRect(), margin);
    default: return nullptr;
  }
}

// Ratio, power and holding figures are called through their own class. One whose type does not
// match its slot leaves the switch and gets the call through the base class below.
void SetFigureCursor(CDrawTechKLine* figure, int slot, int pos, CKqView* view, CKqBaseDC* dc) {
  if (figure == nullptr) return;
  switch (slot) {
    case trendpage::kRatio:
      if (auto* f = dynamic_cast<CDrawTVolumeRatio*>(figure)) return f->SetCurrentPoint(pos, view, dc);
      break;
    case trendpage::kPower:
      if (auto* f = dynamic_cast<CDrawTBuySellPower*>(figure)) return f->SetCurrentPoint(pos, view, dc);
      break;
    case trendpage::kHold:
      if (auto* f = dynamic_cast<CDrawTTotalHolding*>(figure)) return f->SetCurrentPoint(pos, view, dc);
      break;
    default: break;
  }
  figure->SetCurrentPoint(pos, view, dc);
}

void SetScaleMode(CCutStockTrend* page, int mode) {
  if (page == nullptr) return;
  CDrawTStockTrend::Empty(page->GetUnitValuePtr(), reinterpret_cast<char*>(page->GetUseSamePtr()), mode);
}

CDrawTStockTrendAdd* MakeOverlay(int rightInset) {
  auto* overlay = new CDrawTStockTrendAdd;
  overlay->SetSize(CRect());
  (void)rightInset;
  return overlay;
}
CDrawTechKLine* AsFigure(CDrawTStockTrendAdd* overlay) { return overlay; }
// -1 stands for no overlay, so it must not be used as an index unchecked.
int OverlayIndex(CDrawTStockTrendAdd* overlay) { return overlay != nullptr ? overlay->m_nIndex : -1; }
void SetOverlayIndex(CDrawTStockTrendAdd* overlay, int index) {
  if (overlay != nullptr) overlay->m_nIndex = index;
}
// Keeps the pointer, not a copy: the colour must outlive its use by the overlay, since the title
// row reads through it at every drawing.
void SetOverlayColour(CDrawTStockTrendAdd* overlay, ColorProperty* colour) {
  if (overlay != nullptr) overlay->m_pColor = colour;
}
ColorProperty* OverlayColour(CDrawTStockTrendAdd* overlay) { return overlay != nullptr ? overlay->m_pColor : nullptr; }
// The selection belongs to the overlay class, not to one overlay or page.
short SelectedOverlay() { return CDrawTStockTrendAdd::GetSelected(); }
void SetSelectedOverlay(short index) { CDrawTStockTrendAdd::SetSelected(index); }
int OverlayCaptionHit(CDrawTStockTrendAdd* overlay, unsigned long item, int x, int y) {
  return overlay != nullptr ? overlay->TitleHitTest((DWORD)item, CPoint(x, y)) : 0;
}
// Delete() has to come first, while the object still exists; the caller's pointer is dead
// afterwards.
void DeleteOverlay(CDrawTStockTrendAdd* overlay) {
  if (overlay == nullptr) return;
  overlay->Delete();
  delete overlay;
}

int HasETFKind(ETFDataGroup* group, short kind) { return group != nullptr && group->Lookup(kind) != nullptr; }

// Adds a missing kind sized to points, or drops a present one. With kinds 2, 5 and 7 held,
// toggling 5 collects 2, 7 and the end mark -1, and the group is rebuilt from those.
void ToggleETFKind(ETFDataGroup* group, short kind, int points) {
  if (group == nullptr) return;
  // The group keeps its lines in a map; a kind is removed by rebuilding without it.
  if (group->Lookup(kind) != nullptr || [&] {
        // The walk compares the keys themselves, so a kind also counts as present when its key is
        // in the map but Lookup gives null.
        for (POSITION p = group->GetStartPosition(); p != nullptr;) {
          WORD k = 0;
          ETFData* d = nullptr;
          group->GetNextAssoc(p, k, d);
          if ((short)k == kind) return true;
        }
        return false;
      }()) {
    // One place more than the kinds allowed, so that the closing -1 fits even when n has reached
    // kEtfKinds.
    short kinds[kEtfKinds + 1];
    int n = 0;
    for (POSITION p = group->GetStartPosition(); p != nullptr;) {
      WORD k = 0;
      ETFData* d = nullptr;
      group->GetNextAssoc(p, k, d);
      if ((short)k != kind && n < kEtfKinds) kinds[n++] = (short)k;
    }
    kinds[n] = -1;
    // The remaining kinds must be copied out before this, as the map they are read from is emptied
    // here.
    group->RemoveAll();
    group->AddKinds(kinds);
    group->ResizeAll(points);
    return;
  }
  if (ETFData* added = group->FindOrAdd(kind)) added->Resize(points);
}

}  // namespace trendfigs

namespace trendfigs {

namespace {

constexpr short kTitleColour = 46;

// The price figure's title row: the instrument's name, then each overlay's name in its own
// colour; where the captions end is kept for the caption hit tests.
void DrawPageTitle(CKqBase* base, CKqBaseDC* dc, CDrawTStockTrend* figure) {
  auto* page = dynamic_cast<CCutStockTrend*>(base);
  CGraphics* g = figure != nullptr ? figure->GetLinear() : nullptr;
  if (page == nullptr || g == nullptr || dc == nullptr || page->GetStock() == nullptr) return;
  // The small chart shows its own date title in that row instead.
  if (page->IsStyle(CCutStockTrend::kSmallChart)) return;
  const ColorProperty* titleColour = GetZetPublicData()->GetColorEntry(kTitleColour);
  CArray<CToptextType<double>*, CToptextType<double>*> items;
  // The captions are allocated here and belong to this function; they are freed only after
  // DrawVarTitle has used them.
  items.Add(new CToptextType<double>(page->GetStock()->GetName(), 0,
                                     titleColour != nullptr ? titleColour->m_lColor : RGB(255, 255, 255), -1));
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  page->GetOverlays(overlays);
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
    CDrawTStockTrendAdd* o = overlays[i];
    const StockUserInfo* s = o->GetStock();
    // An overlay without an instrument gets no caption, so caption positions need not match
    // overlay positions.
    if (s == nullptr) continue;
    const COLORREF c = o->m_pColor != nullptr ? o->m_pColor->m_lColor : RGB(255, 255, 0);
    items.Add(new CToptextType<double>(s->GetName(), 0, c, -1,
                                       (uint8_t)(o->IsSelected() ? CToptextType<double>::kHighlight : 0)));
  }
  const int end = g->DrawVarTitle(items);
  for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  const int16_t x = (int16_t)end;
  // The end goes in as 16 bits just past the first element, which serves as the scale mode. memcpy
  // is used because that place need not be aligned for an int16_t.
  std::memcpy(page->GetUseSamePtr() + 1, &x, sizeof x);
}

}  // namespace

// Fills the link the price figures share, once; later calls return at the flag. The callbacks get
// a plain CKqBase and cast it, so a page of another class yields null or does nothing.
void InstallPageLink() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  CDrawTStockTrend::PageLink& link = CDrawTStockTrend::GetPageLink();
  link.unitValue = [](CKqBase* p) -> double* {
    auto* page = dynamic_cast<CCutStockTrend*>(p);
    return page != nullptr ? page->GetUnitValuePtr() : nullptr;
  };
  link.scaleMode = [](CKqBase* p) -> char* {
    auto* page = dynamic_cast<CCutStockTrend*>(p);
    return page != nullptr ? reinterpret_cast<char*>(page->GetUseSamePtr()) : nullptr;
  };
  link.drawTitle = &DrawPageTitle;
  link.resizeOverlays = [](CKqBase* p, const CRect& chart) {
    if (auto* page = dynamic_cast<CCutStockTrend*>(p)) page->SizeAddStockTu(chart);
  };
}

}  // namespace trendfigs
