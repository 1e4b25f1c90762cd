// What the K-line figure asks of its indicator and of its page's data set, in one place:
// the indicator class grows with the formula engine, and the figure should not follow
// every change of it.
#pragma once

#include "AnalisysObjData.h"
#include "TechAnalysisObj.h"

class CDrawTechKLine;

namespace kline_indicator {

// The formula type of a pane's own indicator (the others are drawn over the price pane).
constexpr int kTechnicalFormula = 1;

// Flags of an indicator drawn on the price pane: condition, trading system, coloured bars.
constexpr DWORD kOnPricePane = 0x2 | 0x4 | 0x8;

// The indicator by expression when one is given, else by name; bound to the figure and
// loaded. Null when the factory makes none.
inline CTechAnalysisObj* Make(const CString& name, CExpression* expression, CDrawTechKLine* figure) {
  CTechAnalysisObj* obj =
      CTechAnalysisObj::GetTechAnalysisObj(expression != nullptr || name.IsEmpty() ? nullptr : (const char*)name, 0);
  if (obj == nullptr) return nullptr;
  obj->SetPKLine(figure);
  if (expression != nullptr)
    obj->UpDate(expression);
  else if (!name.IsEmpty())
    obj->UpDate(name, kTechnicalFormula);
  return obj;
}

inline void Range(CTechAnalysisObj* obj, ZetDrawData& minimum, ZetDrawData& maximum) {
  obj->GetMaxMinValue(minimum, maximum);
}

// Re-ranges over bars begin..end-1.
inline void Recalc(CTechAnalysisObj* obj, CDrawTechKLine* figure, int begin, int end) {
  obj->CalcMaxMinValue(figure, begin, end, 1);
}

// The indicator keeps no preferred band count of its own yet.
inline int PreferredCells(CTechAnalysisObj*) { return 0; }

// Bars the indicator needs before its first value.
inline int ExtraBars(CTechAnalysisObj* obj) { return obj != nullptr ? obj->GetMaxParam() : 0; }

inline bool IsPriceLine(CTechAnalysisObj* obj) { return obj->IsPKLine() != 0; }
inline bool OnPricePane(CTechAnalysisObj* obj) { return obj->IsStyle(kOnPricePane) != 0; }


inline int DayCount(const AnalisysObjData* data) { return data->m_nDayCount; }
inline StockDay* Days(const AnalisysObjData* data) { return data->m_pDay; }

// A finance figure is one whose indicator reads finance values.
inline bool IsFinance(CTechAnalysisObj* obj) { return obj != nullptr && obj->IsFinanceType(0xFFFFFFFF) != 0; }

}  // namespace kline_indicator
