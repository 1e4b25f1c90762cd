// The back-test records in list-view controls: columns, and rows from the records' texts.
// Kept apart from the engine so that the engine links no window library.
#pragma once

#include <evalcore/records.h>

namespace kr::evalui {

// Clears the list and sets the per-stock result columns (stock, then the five figures).
// imageList: the small images (HIMAGELIST); null takes CExpression::m_expressImages.
BOOL InitResultList(HWND list, void* imageList = nullptr);
// Appends one result row; data becomes the item data. Returns the row index or -1.
int AddResultRow(HWND list, const TCaclResult& result, const char* label, LPARAM data = 0);

// Clears the list and sets the deal columns.
BOOL InitDealList(HWND list, void* imageList = nullptr);
// Replaces the rows with stock k's deals (every stock's when k is -1); the item data of a row
// is its stock's index. Returns the number of rows.
int FillDealList(HWND list, const TDealFlow& flow, int stock);

// Appends a row of the optimisation results; the item data is the record. Returns the row
// index or -1.
int AddOptimizationRow(HWND list, const TExchCaclResult& run);

}  // namespace kr::evalui
