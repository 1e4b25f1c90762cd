// The analysis reports' own dialogs: the dates and ranges of a calculation ("设置更改",
// template 10088) and the strength report's periods ("设定强度参数", template 10101).
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

class StockArea;
struct SelStockCondition;

// Modal over parent: IDOK when the dates, the ex-rights option or the ranges changed (the
// ranges go back into areas either way), IDCANCEL otherwise.
INT_PTR RunSelDatetimeDialog(CWnd* parent, SelStockCondition* condition, CArray<StockArea*, StockArea*>* areas);
// Modal over parent: IDOK with the five periods changed in place.
INT_PTR RunTableParamSetting(CWnd* parent, CArray<int, int>& periods);
// Modal block category choice ("板块类型选择", template 10103) over parent: IDOK with chosen
// holding "全部板块股" or a category (a section of the block definition files).
INT_PTR RunBlockSubTypeSelect(CWnd* parent, CString& chosen);
