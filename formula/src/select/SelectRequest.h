// What every stock-selection dialog shares: the profile section that keeps the range, the
// history period and the options, the range texts, the result block files and the
// requests to the host.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CExpTabCtrl;
class CTreeCtrl;
class CWnd;
class StockArea;
class StockUserInfo;
struct SelStockCondition;

namespace formulary::select {

// What a dialog's formula tree tells it (WM_USER + 104): a formula, a saved combined
// condition or a node chosen, a formula to hand to the editor.
inline constexpr unsigned kTreeNotify = 0x0400 + 104;
inline constexpr unsigned long kChoseFormula = 0x800000;
inline constexpr unsigned long kChoseUnion = 0x8000000;
inline constexpr unsigned long kChoseNode = 7;
inline constexpr unsigned long kShowInEditor = 2;
// The request's kind of run.
inline constexpr unsigned short kRunSingle = 0x0100;
inline constexpr unsigned short kRunUnion = 0x0200;
inline constexpr unsigned short kRunSort = 0x0400;
// The line of a formula with one unnamed output.
inline constexpr const char* kFirstLine = "第1条指标线";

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

// The formula tabs made in place of the dialog's placeholder control id, the tree below the
// row of tabs, so that the four ways of listing stay in sight.
void PlaceFormulaTabs(CWnd* dialog, CExpTabCtrl& tabs, unsigned id);
// The trees of combined conditions: the host's formula images and the skin's background.
void SetUpConditionTree(CTreeCtrl& tree);

// The run name of a host's code 2: lParam points at a pointer to the name's text.
CString RunNameOf(LPARAM lParam);

// A "Compile Data" request to the recorded host window; 0 when it is not a window.
LRESULT AskHost(WPARAM code, LPARAM lParam);

}  // namespace formulary::select
