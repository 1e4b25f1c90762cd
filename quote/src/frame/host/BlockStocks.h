// A stock range turned into the list of its distinct stocks.
#pragma once

#include <afxtempl.h>

class CKqBaseMainFrame;
class StockArea;
struct PageViewInfo;

// StockArea::ayStock emptied and refilled with the distinct stocks of the areas (null:
// nothing happens): -2 names one stock by its code, -1 a block by its name, any other
// value a market class. A stock seen before (same market type and code) is not added again;
// the list keeps the order the stocks were first seen. page is the template of the page record the
// blocks and classes are looked up with (null: an empty one); the look-up goes to frame,
// the active page frame when null.
void CollectBlockStocks(CArray<StockArea*, StockArea*>* areas, PageViewInfo* page = nullptr,
                        CKqBaseMainFrame* frame = nullptr);
