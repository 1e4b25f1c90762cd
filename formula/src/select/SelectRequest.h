// What every stock-selection dialog shares: the profile section that keeps the range, the
// history period and the options, the range texts, the result block files and the
// requests to the host.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class StockArea;
class StockUserInfo;
struct SelStockCondition;

namespace formulary::select {

using StockRange = CArray<StockArea*, StockArea*>;
using StockResults = CArray<StockUserInfo*, StockUserInfo*>;

extern const char* const kProfileSection;  // "选股-时间-股票范围-选项"

// Reads "时间", "股票范围", "选项" and "选股结果路径" of the library's profile into the
// request, the range (emptied first; the two A-share markets when nothing is kept) and the
// result folder (made when missing).
void ReadSelectProfile(SelStockCondition& request, StockRange& range, CString& folder);
// Writes "时间", "股票范围" and "选项".
void WriteSelectProfile(const SelStockCondition& request, const StockRange& range);
// The entries' names joined by ",", or "上海Ａ股,深圳Ａ股" for an empty range.
CString RangeText(const StockRange& range);
void FreeRange(StockRange& range);
void CopyRange(const StockRange& from, StockRange& to);

// Today as yyyymmdd (local time); 0 when the day cannot be had.
int TodayDate();

// Whether a run name can name a block file: no separator, "..", drive, or control
// character, and not empty.
bool IsSafeBlockName(const CString& name);
// Writes "条件.blk" and, with a safe run name, "<run name>.blk" in folder: 888, then each
// result's code. Nothing for no results. Returns the results written.
int WriteResultBlocks(const CString& folder, const CString& runName, const StockResults& results);

// A "Compile Data" request to the recorded host window; 0 when it is not a window.
LRESULT AskHost(WPARAM code, LPARAM lParam);

}  // namespace formulary::select
