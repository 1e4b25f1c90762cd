// The lists a selection condition is edited with: the engine's comparisons and the finance
// items of the host's column groups (store entry 7), shared by the formula browser and the
// stock-selection dialogs.
#pragma once

#include <afx.h>

class CComboBox;
class CExpression;

// Empties the combo, adds the first count comparison texts (every one for -1) and selects
// the first.
void FillComparisonList(CComboBox* combo, int count);
// Every item of the named finance group, by id, with the id as item data; the quote fields
// the conditions cannot test are left out, and 11151 (总股本) is selected when it is met.
void AddFinanceItems(CComboBox* combo, const char* group);
// The name of a finance item id (decimal text) in "股本数据", else "财务数据"; empty when
// neither holds it.
CString GetFinanceItemName(const char* id);
// The formula's output lines (compiled first when needed), "第1条指标线" for a single
// unnamed line or none; the last one selected.
void FillLineList(CComboBox* combo, CExpression* exp);
