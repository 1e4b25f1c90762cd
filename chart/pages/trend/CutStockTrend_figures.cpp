// The page's bridge to the figure classes: stand-in figures of the intraday layout until the
// trend figures are part of the library.
#include <afx.h>

#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawTechKLine.h"

namespace trendfigs {

ETFDataGroup* NewETFGroup() { return nullptr; }
void DeleteETFGroup(ETFDataGroup*) {}
void SerializeETFKinds(CArchive&, ETFDataGroup*) {}

CDrawTechKLine* MakeFigure(int, int rightInset) { return new CDrawTechKLine(CRect(), CRect(0, 0, rightInset, 0), -1, 0); }
void SetFigureCursor(CDrawTechKLine* figure, int, int pos, CKqView* view, CKqBaseDC* dc) {
  if (figure != nullptr) figure->SetCurrentPoint(pos, view, dc);
}
void SetScaleMode(CCutStockTrend* page, int mode) {
  if (page != nullptr) page->GetUseSamePtr()[0] = (uint8_t)mode;
}

CDrawTStockTrendAdd* MakeOverlay(int) { return nullptr; }
CDrawTechKLine* AsFigure(CDrawTStockTrendAdd*) { return nullptr; }
int OverlayIndex(CDrawTStockTrendAdd*) { return -1; }
void SetOverlayIndex(CDrawTStockTrendAdd*, int) {}
void SetOverlayColour(CDrawTStockTrendAdd*, ColorProperty*) {}
ColorProperty* OverlayColour(CDrawTStockTrendAdd*) { return nullptr; }
static short g_selected = -1;
short SelectedOverlay() { return g_selected; }
void SetSelectedOverlay(short index) { g_selected = index; }
int OverlayCaptionHit(CDrawTStockTrendAdd*, unsigned long, int, int) { return 0; }
void DeleteOverlay(CDrawTStockTrendAdd*) {}
int HasETFKind(ETFDataGroup*, short) { return 0; }
void ToggleETFKind(ETFDataGroup*, short, int) {}

}  // namespace trendfigs
