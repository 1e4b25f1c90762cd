// What the trend page's files share: the global blocks of the series and the bridge to the
// figure classes (the ETF groups the page owns).
#pragma once

#include <cstddef>

class CArchive;
class ETFDataGroup;

namespace trendseries {
// A zeroed block of the moveable global allocator, locked; null for 0 bytes or no memory.
void* NewBlock(size_t bytes);
void FreeBlock(void* p);
}  // namespace trendseries

namespace trendfigs {
ETFDataGroup* NewETFGroup();
void DeleteETFGroup(ETFDataGroup* group);
// The chosen ETF kinds: a 32-bit count, then 16-bit kinds; loading adds each with no data.
void SerializeETFKinds(CArchive& ar, ETFDataGroup* group);
}  // namespace trendfigs

class CCutStockTrend;
class CDrawTechKLine;
class CDrawTStockTrendAdd;
class CKqView;
class CKqBaseDC;
struct ColorProperty;
struct tagPOINT;

namespace trendfigs {
// The figure of a slot (0 price, 1 volume, 2 volume ratio, 3 buy/sell force, 4 open
// interest, 5 second price figure); the margin's right is the page's right inset.
CDrawTechKLine* MakeFigure(int slot, int rightInset);
// The figure of a slot moves its current point (the indicators keep their own).
void SetFigureCursor(CDrawTechKLine* figure, int slot, int pos, CKqView* view, CKqBaseDC* dc);
// The page's scale mode through the price figure's switch.
void SetScaleMode(CCutStockTrend* page, int mode);

// What the price figures ask of their page; installed by the first page.
void InstallPageLink();

// Overlays.
CDrawTStockTrendAdd* MakeOverlay(int rightInset);
CDrawTechKLine* AsFigure(CDrawTStockTrendAdd* overlay);
int OverlayIndex(CDrawTStockTrendAdd* overlay);
void SetOverlayIndex(CDrawTStockTrendAdd* overlay, int index);
void SetOverlayColour(CDrawTStockTrendAdd* overlay, ColorProperty* colour);
ColorProperty* OverlayColour(CDrawTStockTrendAdd* overlay);
short SelectedOverlay();
void SetSelectedOverlay(short index);
// A hit of the overlay's caption (x in the low word, width in the high word); 1 on a hit.
int OverlayCaptionHit(CDrawTStockTrendAdd* overlay, unsigned long item, int x, int y);
void DeleteOverlay(CDrawTStockTrendAdd* overlay);

// The ETF kinds of the group: whether present, toggling one (sized to points when added).
int HasETFKind(ETFDataGroup* group, short kind);
void ToggleETFKind(ETFDataGroup* group, short kind, int points);
}  // namespace trendfigs
