// CCutStockTrend: the instruments overlaid on the price figure (at most three, two while
// one waits in the overlay buffer), their removal and renumbering, the buffer, and the
// cursor, zoom and size handed to every overlay.
#include <algorithm>
#include <cstring>

#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

namespace {

// Added to the place index, so place 0 draws with default colour 7, place 1 with 8 and place 2
// with 9.
constexpr int kFirstOverlayColour = 7;

// Besides the code this compares both name buffers byte for byte, the previous close and the
// five-day volume, so a record of the same instrument with another close counts as different. A
// null on either side gives false, which lets AddStockTu run on a page that has no instrument yet.
bool SameRecord(const StockUserInfo* a, const StockUserInfo* b) {
  return a != nullptr && b != nullptr && std::memcmp(&a->m_stockCode, &b->m_stockCode, sizeof(CodeInfo)) == 0 &&
         std::memcmp(a->m_stockName, b->m_stockName, sizeof a->m_stockName) == 0 &&
         std::memcmp(a->m_pinyinCode, b->m_pinyinCode, sizeof a->m_pinyinCode) == 0 &&
         a->m_prevClose == b->m_prevClose && a->m_fiveDayVolume == b->m_fiveDayVolume;
}

// The code alone decides here, because the waiting instrument may come back as another record
// object whose names or prices differ.
bool SameCode(const StockUserInfo* a, const StockUserInfo* b) {
  return a != nullptr && b != nullptr && std::memcmp(&a->m_stockCode, &b->m_stockCode, sizeof(CodeInfo)) == 0;
}

// An overlay's colour: the default indicator colour of its place, drawn 2 wide. The
// settings' own entry keeps its width; overlays draw with copies, one a place.
ColorProperty* OverlayColourOf(int index) {
  // Static, so the pointer given to an overlay stays valid after the call. A later call for the
  // same index rewrites that copy in place.
  static ColorProperty copies[8];
  if (index < 0 || index >= 8) return nullptr;
  const ColorProperty* colour = GetZetPublicData()->GetDefTechColor(index + kFirstOverlayColour);
  if (colour == nullptr) return nullptr;
  copies[index] = *colour;
  copies[index].m_nWidth = 2;
  return &copies[index];
}

}  // namespace

// Fills the caller's array with a sorted snapshot of the map. The pointers stay owned by the page,
// and because it is a snapshot, DelAllPrice2Tu can walk it while it removes map entries.
void CCutStockTrend::GetOverlays(CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*>& out) {
  out.RemoveAll();
  for (POSITION p = m_mapAddStock.GetStartPosition(); p != nullptr;) {
    CString code;
    void* value = nullptr;
    m_mapAddStock.GetNextAssoc(p, code, value);
    // Null values are left out because the sort below reads the index of each element.
    if (value != nullptr) out.Add(static_cast<CDrawTStockTrendAdd*>(value));
  }
  // Index order, so that captions and colours follow the places.
  std::sort(out.GetData(), out.GetData() + out.GetSize(), [](CDrawTStockTrendAdd* a, CDrawTStockTrendAdd* b) {
    return trendfigs::OverlayIndex(a) < trendfigs::OverlayIndex(b);
  });
}

CDrawTStockTrendAdd* CCutStockTrend::GetPrice2Tu(const StockUserInfo* stock) {
  if (stock == nullptr) return nullptr;
  void* value = nullptr;
  return m_mapAddStock.Lookup(stock->m_stockCode.GetCode(), value) ? static_cast<CDrawTStockTrendAdd*>(value) : nullptr;
}

void CCutStockTrend::RemoveStockTu(const StockUserInfo* stock) { (void)GetPrice2Tu(stock); }

// Returns null when the instrument is refused, the present figure when it is already overlaid, and
// otherwise a new figure entered in the page's objects and in the map. The view's object list is
// not rebuilt here: AddStockBufToWnd and OnDragData do that themselves after a non-null result.
CDrawTStockTrendAdd* CCutStockTrend::AddStockTu(const StockUserInfo* stock, CKqView* view) {
  if (stock == nullptr || SameRecord(stock, m_pStock)) return nullptr;
  if (view == nullptr) view = m_pParentView;
  const bool waiting = m_pAddStockBuf != nullptr;
  const bool isWaiting = waiting && SameCode(m_pAddStockBuf, stock);
  // A waiting instrument keeps a place reserved. While one waits, others may fill all places but
  // one; the waiting one itself skips the check, so with a maximum of three it can return beside
  // two others.
  if (!isWaiting) {
    const int limit = waiting ? kMaxOverlays - 1 : kMaxOverlays;
    if ((int)m_mapAddStock.GetCount() >= limit) {
      CKqBaseMainFrame* main = GetMainWnd(view);
      ::MessageBox(main != nullptr ? main->GethWnd() : nullptr, "超出最大叠加支数，不能再叠加！", "叠加提示",
                   MB_OK | MB_ICONEXCLAMATION);
      return nullptr;
    }
  }
  trendfigs::SetScaleMode(this, 1);
  if (CDrawTStockTrendAdd* existing = GetPrice2Tu(stock)) return existing;
  CDrawTStockTrendAdd* overlay = trendfigs::MakeOverlay(m_nRightInset);
  CDrawTechKLine* figure = trendfigs::AsFigure(overlay);
  if (figure == nullptr) return nullptr;
  if (CGraphics* g = figure->GetLinear()) g->AddAxesStyle(0x40);
  AddObj(figure);
  figure->SetParentObj(this);
  figure->SetParent(view);
  figure->AddStyle(0x40000);
  figure->SetStock(const_cast<StockUserInfo*>(stock));
  // Taken before the map entry is added, so it is the next free place: with places 0 and 1 in use
  // the new overlay gets 2. This holds because DelAllPrice2Tu renumbers what it keeps without
  // gaps.
  const int index = (int)m_mapAddStock.GetCount();
  trendfigs::SetOverlayColour(overlay, OverlayColourOf(index));
  trendfigs::SetOverlayIndex(overlay, index);
  m_mapAddStock.SetAt(stock->m_stockCode.GetCode(), overlay);
  // The overlay takes over the price figure's chart rectangle and the page's point count, so that
  // both lie on the same horizontal axis.
  if (CDrawTechKLine* price = m_pFigures[trendpage::kPrice]) {
    if (CGraphics* g = price->GetLinear()) figure->MoveTo(g->GetChartRect(), view);
    figure->SetHoriPoints(m_nPoints);
  }
  m_nZoom = -1;
  ZoomInOut(0, view);
  return overlay;
}

// Enters a figure under its code and nothing more: no index, colour or parent is set. An entry
// already held under that code is replaced, and the figure it pointed to is not deleted.
void CCutStockTrend::AddPrice2Tu(const StockUserInfo* stock, CDrawTStockTrendAdd* figure) {
  if (stock == nullptr || figure == nullptr) return;
  m_mapAddStock.SetAt(stock->m_stockCode.GetCode(), figure);
}

// Takes away the map entry alone. Detaching the figure from the view and the object list and
// deleting it is the work of DelAllPrice2Tu.
void CCutStockTrend::DelPrice2Tu(const StockUserInfo* stock) {
  if (stock == nullptr) return;
  m_mapAddStock.RemoveKey(stock->m_stockCode.GetCode());
}

// A selector of -1 removes every overlay and 1 the selected one; any other value is taken as the
// address of an instrument record and matched against the record each figure holds. A nonzero
// request asks for new data afterwards, except on the tick chart and in multi-day.
void CCutStockTrend::DelAllPrice2Tu(intptr_t selector, int request) {
  CKqView* view = m_pParentView;
  // With nothing overlaid there is no layout to redo and no request to send, but -1 must still
  // drop the waiting instrument.
  if (m_mapAddStock.GetCount() == 0) {
    if (selector == -1) m_pAddStockBuf = nullptr;
    trendfigs::SetScaleMode(this, 0);
    return;
  }
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  // Read before the loop, since the selection refers to the numbering in force on entry, not to
  // the one given to the kept overlays below.
  const short selected = trendfigs::SelectedOverlay();
  auto removes = [&](CDrawTStockTrendAdd* o) {
    if (selector == -1) return true;
    if (selector == 1) return trendfigs::OverlayIndex(o) == selected;
    CDrawTechKLine* f = trendfigs::AsFigure(o);
    return f != nullptr && (intptr_t)f->GetStock() == selector;
  };
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> kept;
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i) {
    CDrawTStockTrendAdd* o = overlays[i];
    if (!removes(o)) {
      kept.Add(o);
      continue;
    }
    CDrawTechKLine* f = trendfigs::AsFigure(o);
    if (f != nullptr) {
      if (view != nullptr) view->RemoveObject(f);
      // Walked from the end, so that RemoveAt does not shift an unvisited element past the loop.
      for (INT_PTR k = m_ayObj.GetSize() - 1; k >= 0; --k)
        if (m_ayObj[k] == f) m_ayObj.RemoveAt(k);
      if (const StockUserInfo* s = f->GetStock()) m_mapAddStock.RemoveKey(s->m_stockCode.GetCode());
    }
    // A second pass by value finds an entry stored under a code other than the figure's present
    // one, or belonging to an overlay without a figure, so no pointer to the deleted object stays
    // in the map. GetNextAssoc has moved on before the key is removed.
    for (POSITION p = m_mapAddStock.GetStartPosition(); p != nullptr;) {
      CString code;
      void* value = nullptr;
      m_mapAddStock.GetNextAssoc(p, code, value);
      if (value == o) m_mapAddStock.RemoveKey(code);
    }
    // Deletion comes last, after the view, the object list and the map have let go of the pointer.
    trendfigs::DeleteOverlay(o);
  }
  if (selector == -1) m_pAddStockBuf = nullptr;
  if (selector == 1) trendfigs::SetSelectedOverlay(-1);
  // The kept overlays close ranks in their old order: when place 1 of 0, 1 and 2 is removed, the
  // former 2 becomes 1 and changes from colour 9 to colour 8.
  for (INT_PTR i = 0; i < kept.GetSize(); ++i) {
    trendfigs::SetOverlayIndex(kept[i], (int)i);
    trendfigs::SetOverlayColour(kept[i], OverlayColourOf((int)i));
  }
  trendfigs::SetScaleMode(this, 0);
  if (view != nullptr) {
    view->RemoveAllObj();
    AddObjToView(view, 1);
    ReSize(m_rect, view, 1);
  }
  if (request && !IsStyle(kTickChart | kMultiDay)) RequestData();
}

void CCutStockTrend::AddStockWndToBuf(const StockUserInfo* stock) {
  if (stock == nullptr || GetPrice2Tu(stock) == nullptr) return;
  const StockUserInfo* kept = stock;
  if (GetMainWnd(m_pParentView) != nullptr)
    if (const StockUserInfo* own = CKqBaseMainFrame::GetStockUserInfo(&stock->m_stockCode, 1)) kept = own;
  // The buffer holds a bare pointer that outlives the overlay, so the main frame's record is
  // preferred to the caller's when it can be found.
  m_pAddStockBuf = const_cast<StockUserInfo*>(kept);
  CDrawTechKLine* f = trendfigs::AsFigure(GetPrice2Tu(stock));
  // The figure's own record is passed because the selector is compared by address, and the
  // caller's record may be another object with the same code. Not being -1, it leaves the buffer
  // just filled alone.
  if (f != nullptr) DelAllPrice2Tu((intptr_t)f->GetStock(), 0);
}

void CCutStockTrend::AddStockBufToWnd() {
  if (m_pAddStockBuf == nullptr) return;
  StockUserInfo* waiting = m_pAddStockBuf;
  // The page's own record is set aside so that a waiting instrument equal to it is taken.
  StockUserInfo own;
  const bool hasOwn = m_pStock != nullptr;
  // With code and name zeroed, SameRecord in AddStockTu no longer matches the page's instrument.
  // The saved copy has to be put back before the layout below uses the record again.
  if (hasOwn) {
    own = *m_pStock;
    std::memset(&m_pStock->m_stockCode, 0, sizeof(CodeInfo));
    std::memset(m_pStock->m_stockName, 0, sizeof m_pStock->m_stockName);
  }
  CDrawTStockTrendAdd* added = AddStockTu(waiting, m_pParentView);
  if (hasOwn) *m_pStock = own;
  // Cleared after AddStockTu, which needs the buffer still set to recognise the waiting instrument
  // and skip the limit. It is emptied even when the overlay was not added.
  m_pAddStockBuf = nullptr;
  if (added != nullptr && m_pParentView != nullptr) {
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
    ReSize(m_rect, m_pParentView, 1);
  }
}

// Each overlay is addressed as the price slot, since it shares that pane and has no slot of its
// own.
void CCutStockTrend::AddStockSetCursorPos(int pos, CKqView* view, CDC*) {
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
    trendfigs::SetFigureCursor(trendfigs::AsFigure(overlays[i]), trendpage::kPrice, pos, view, nullptr);
}

void CCutStockTrend::AddStockZoomInOut(int start, CKqView* view, int width) {
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
    if (CDrawTechKLine* f = trendfigs::AsFigure(overlays[i])) f->SetHoriCellWidth(start, view, nullptr, width);
}

void CCutStockTrend::UpAddStockPrice() {
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
    if (CDrawTechKLine* f = trendfigs::AsFigure(overlays[i])) f->InvalObject();
}

void CCutStockTrend::SizeAddStockTu(const CRect& rect) {
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  for (INT_PTR i = 0; i < overlays.GetSize(); ++i)
    if (CDrawTechKLine* f = trendfigs::AsFigure(overlays[i])) f->MoveTo(rect, m_pParentView);
}

// Returns 1 once the dragged instrument is overlaid and its data requested, and 0 when the drag is
// ignored or refused.
long CCutStockTrend::OnDragData(UINT kind, LPARAM record) {
  (void)kind;
  if (record == 0 || IsStyle(0x684000)) return 0;
  const auto* fields = reinterpret_cast<const int32_t*>(record);
  if (fields[0] != 13) return 0;
  // The third int carries the dragged instrument's record.
  const StockUserInfo* dragged = nullptr;
  // The pointer is copied out from byte 8 of the record, because that position need not be aligned
  // for a pointer.
  std::memcpy(&dragged, reinterpret_cast<const char*>(record) + 8, sizeof dragged);
  if (dragged == nullptr) return 0;
  // The frame's record for the code is used if there is one; the dragged record is the fallback.
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&dragged->m_stockCode, 1);
  if (stock == nullptr) stock = dragged;
  if (AddStockTu(stock, m_pParentView) == nullptr) return 0;
  if (m_pParentView != nullptr) {
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
    ReSize(m_rect, m_pParentView, 1);
  }
  RequestData();
  return 1;
}
