// The indicator object's calculation, extremes (its own and those shared across a price
// pane), drawing through its figure, title row, hit test and period parameters.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "StockManager.h"
#include "TechAnalysisObj.h"
#include "TechAnalysisObj_internal.h"

namespace {

// Draw draws no lines for these types, DrawExplainText passes no lines to the title, and
// GetSelLine adds a flag of its own.
bool IsSignalType(DWORD style) { return (style & (TECH_CONDITION | TECH_TRADING_SYSTEM | TECH_COLOUR_BARS)) != 0; }

bool IsDrawn(const CLineProperty* line) { return !line->IsEmpty() && line->IsStyle(KQ_VALUE_LINE) != 0; }

// Two separate tests, because the first value put into an empty pair has to become both the
// maximum and the minimum.
void Widen(ZetDrawData& max, ZetDrawData& min, double v) {
  if (v > max.m_dData) max.m_dData = v;
  if (v < min.m_dData) min.m_dData = v;
}

}  // namespace

// Loads the parameters stored for this period. When the section cannot be read, both the
// parameters and the remembered period stay. With three parameters and two stored values the third
// keeps its old value; extra values are ignored.
void CTechAnalysisObj::SetPeriod(const char* period) {
  if (period == nullptr) return;
  CArray<int, int> values;
  const CString section(m_szParamKey, static_cast<int>(strnlen(m_szParamKey, sizeof m_szParamKey)));
  if (!GetZetPublicData()->ReadSectionInt(section, period, values, nullptr)) return;
  for (int i = 0; i < m_nParamCount && i < values.GetSize() && m_pParam != nullptr; ++i) m_pParam[i] = values[i];
  strncpy(m_szPeriod, period, sizeof m_szPeriod - 1);
  m_szPeriod[sizeof m_szPeriod - 1] = '\0';
}

// Fills the lines by running each output of the formula. The bars argument is unused here, and
// begin is only checked: the calculation runs from bar 0 up to end.
void CTechAnalysisObj::CalculateValue(StockDay*, int begin, int end) {
  // A finance object may be asked with the empty range 0 to 0, which the range test below would
  // refuse.
  if (m_bFinance != 0 && begin == 0 && end == 0) {
    m_drawParam.m_nValidCount = 0;
  } else if (begin < 0 || begin >= end || end > m_nDataSize) {
    return;
  }
  CMapVariabile* outputs = techobj::Outputs(m_nameProperty);
  if (m_nameProperty.IsStyle(TECH_NAME_WAITING) != 0)
    UpDate(m_nameProperty.m_strName, m_nameProperty.m_wStyle & TECH_TYPE_MASK);
  if (outputs == nullptr) return;
  const int count = techobj::DrawCount(outputs);
  if (count == 0) {
    DeleteData();
    return;
  }
  for (int i = 0; i < count; ++i) {
    auto* output = dynamic_cast<CExpValue*>(outputs->GetValueAt(i));
    CLineProperty* line = GetDataAt(i);
    if (output == nullptr || line == nullptr) continue;
    // A line without room is skipped, except for a finance object, whose lines are calculated even
    // when empty.
    if (m_bFinance != 0 || !line->IsEmpty()) output->Calculate(&line, 0, end, 0);
  }
}

// Finds the value range over the bars from begin up to, but not including, end. A nonzero reset
// starts afresh; with 0 the earlier extremes can only widen, unless the axis has reference levels.
// Objects without lines use their integer curves instead.
void CTechAnalysisObj::CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset) {
  m_drawParam.m_nValidCount = 0;
  if (m_nDataSize == 0) {
    m_dMax.m_dData = TECH_EMPTY_MAX;
    m_dMin.m_dData = TECH_EMPTY_MIN;
    return;
  }
  if (begin < 0 || begin >= end || end > m_nDataSize) return;
  if (reset != 0) {
    m_dMax.m_dData = TECH_EMPTY_MAX;
    m_dMin.m_dData = TECH_EMPTY_MIN;
  }
  if (figure == nullptr) return;
  if (m_ayLine.GetSize() == 0) {
    for (int c = 0; c < m_nCurveCount && m_ppCurve != nullptr; ++c)
      if (m_ppCurve[c] != nullptr) {
        // The figure returns the maximum and changes the minimum through a long, so the double is
        // copied out and back.
        long min = static_cast<long>(m_dMin.m_dData);
        m_dMax.m_dData = static_cast<double>(
            figure->GetMaxMinValue(m_ppCurve[c], begin, end, static_cast<long>(m_dMax.m_dData), min));
        m_dMin.m_dData = static_cast<double>(min);
      }
  } else {
    CGraphics* axis = techobj::Axis(figure);
    // Reference levels start the range over, even with reset 0, and the lines then widen it:
    // levels 20 and 80 with a line from 35 to 90 give 20 to 90.
    if (axis != nullptr && axis->GetUsrDefAxis()->GetSize() > 0) {
      m_dMax.m_dData = TECH_EMPTY_MAX;
      m_dMin.m_dData = TECH_EMPTY_MIN;
      const CArray<double, double>& refs = *axis->GetUsrDefAxis();
      for (INT_PTR i = 0; i < refs.GetSize(); ++i) Widen(m_dMax, m_dMin, refs[i]);
    }
    for (INT_PTR i = 0; i < m_ayLine.GetSize(); ++i) {
      CLineProperty* line = m_ayLine[i];
      // A line with style 0x40000000 does not affect the scale, though Draw still passes it to the
      // figure.
      if (!IsDrawn(line) || line->IsStyle(0x40000000) != 0) continue;
      ++m_drawParam.m_nValidCount;
      line->DefMinMax();
      // A line may hold fewer values than end, so the search stops at its own size.
      const int last = end < line->GetSize() ? end : line->GetSize();
      if (begin < last) line->m_dMax = figure->GetMaxMinValue(line->m_pData, begin, last, line->m_dMax, line->m_dMin);
      double lmax = line->m_dMax.m_dData, lmin = line->m_dMin.m_dData;
      // A flat line over the first bar alone still needs a range to be drawn in.
      if (lmax == lmin && lmin != KQ_NO_VALUE && end == 1) {
        // A flat 5 gets the range 0 to 5, a flat 0 gets -1 to 1, and a flat -3 gets -3 to 0.
        // Without this Draw would return at once, as it does when maximum and minimum are equal.
        if (lmax > 0) {
          lmin = 0;
        } else if (lmax == 0) {
          lmin = -1;
          lmax = 1;
        } else {
          lmax = 0;
        }
        line->m_dMax.m_dData = lmax;
        line->m_dMin.m_dData = lmin;
      }
      // Missing and empty values must not get into the shared range, so they are tested before the
      // comparison.
      if (lmin != KQ_NO_VALUE && lmin != TECH_EMPTY_MIN && lmin < m_dMin.m_dData) m_dMin.m_dData = lmin;
      if (lmax != TECH_EMPTY_MAX && lmax > m_dMax.m_dData) m_dMax.m_dData = lmax;
    }
  }
  CalcCurMaxMinValue(figure, figure->GetFirstPoint(), figure->GetLastPoint());
}

// The search reads the other objects of the pane and changes nothing.
double CTechAnalysisObj::GetMinValue() const { return const_cast<CTechAnalysisObj*>(this)->CombinedExtreme(false); }
double CTechAnalysisObj::GetMaxValue() const { return const_cast<CTechAnalysisObj*>(this)->CombinedExtreme(true); }

// Finds the minimum or maximum this object is scaled by. In a group of several objects the price
// bars and the colour-bar objects share one extreme, while an ordinary formula object keeps its
// own. Where there is no value at all, the answer is 0 and not the empty mark.
double CTechAnalysisObj::CombinedExtreme(bool max) {
  const double empty = max ? TECH_EMPTY_MAX : TECH_EMPTY_MIN;
  const double own = max ? m_dMax.m_dData : m_dMin.m_dData;
  CGraphics* axis = techobj::Axis(m_pPKLine);
  const GraphicsFigureAccess& access = CGraphics::GetFigureAccess();
  CDragObjManager* group = axis != nullptr ? axis->GetDragObjManager(m_pPKLine) : nullptr;
  // An empty second slot means the object has the pane to itself, so its own extreme is enough.
  if (group == nullptr || access.groupAt == nullptr || access.groupAt(group, 1) == nullptr)
    return own == empty ? 0.0 : own;

  double result = empty, factor = 1;
  auto take = [&](double v) {
    if (v == empty) return;
    if (max ? v > result : v < result) result = v;
  };
  for (short i = 0;; ++i) {
    CKqBase* member = access.groupAt(group, i);
    // The list has no count here; the first null member ends it.
    if (member == nullptr) break;
    CTechAnalysisObj* obj = access.techObj != nullptr ? access.techObj(member) : nullptr;
    if (obj == nullptr) continue;
    const double extreme = max ? obj->m_dMax.m_dData : obj->m_dMin.m_dData;
    if (obj->IsPKLine()) {
      CDrawTechKLine* figure = obj->GetPKLine();
      // Price bars hold larger units than the other objects, so they are divided before comparing.
      // A divisor of 0 or a missing figure counts as 1.
      factor = figure != nullptr && figure->GetDivide() != 0 ? figure->GetDivide() : 1;
      if (extreme != empty) take(extreme / factor);
    } else if (obj == this && IsStyle(TECH_COLOUR_BARS) == 0) {
      // An ordinary formula object ends the search with its own extreme as soon as the loop
      // reaches it.
      if (GetExpress() != nullptr) return own == empty ? 0.0 : own;
    } else if (obj->IsStyle(TECH_COLOUR_BARS) != 0) {
      take(extreme);
    }
  }
  if (result == empty) return 0.0;
  // Price bars need the result back in their units. With divisor 1000, a bar maximum of 12500
  // counts as 12.5; if a colour-bar object reaches 13, the price object gets 13000 and a
  // colour-bar object 13.
  return IsPKLine() ? result * factor : result;
}

namespace {

// The base of a percentage axis: the first visible open in the object's own units; 0 when
// the axis is not a percentage one.
bool PercentBase(CTechAnalysisObj* obj, CDrawTechKLine* figure, bool needMain, double& base) {
  CGraphics* axis = techobj::Axis(figure);
  if (axis == nullptr || axis->IsAxesStyle(0x2000000) != 0) return false;
  if (needMain && !axis->IsMainChart()) return false;
  const long open = figure->GetFirstOpenPrice();
  // The largest 32-bit value is treated as "no open price", which leaves no base.
  if (open == 2147483647) return false;
  base = static_cast<double>(open);
  if (!obj->IsPKLine()) {
    // 1000 stands in when the figure has no stock or the price unit is 0. With unit 1000 an open
    // of 12500 gives the base 12.5.
    long unit = 1000;
    if (StockUserInfo* stock = figure->GetStock()) unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    base /= unit != 0 ? unit : 1000;
  }
  return true;
}

}  // namespace

// On a percentage axis the value is worked out from the base: base 12.5 and percent -10 give 0.9 *
// 12.5 = 11.25. Otherwise percent is ignored and the combined minimum is returned.
double CTechAnalysisObj::GetMinValue(CDrawTechKLine* figure, double percent) {
  double base = 0;
  if (PercentBase(this, figure, false, base)) return (percent / 100 + 1) * base;
  return CombinedExtreme(false);
}

double CTechAnalysisObj::GetMaxValue(CDrawTechKLine* figure, double percent) {
  double base = 0;
  if (PercentBase(this, figure, true, base)) return (percent / 100 + 1) * base;
  return CombinedExtreme(true);
}

void CTechAnalysisObj::Draw(CKqBaseDC* dc, const CRect&, CDrawTechKLine* figure, int begin, int count) {
  if (figure == nullptr || IsSignalType(m_dwStyle)) return;
  if (begin < 0 || begin > m_nDataSize || begin + count > m_nDataSize) return;
  // Equal extremes leave no height to scale the values into.
  if (m_dMax.m_dData == m_dMin.m_dData) return;
  short ordinal = 0;
  for (INT_PTR i = 0; i < m_ayLine.GetSize(); ++i) {
    CLineProperty* line = m_ayLine[i];
    if (!IsDrawn(line) || begin >= line->GetSize()) continue;
    // The data pointer already starts at the first visible bar, and begin is passed along as that
    // bar's index. The figure gets two numbers: ordinal counts the lines drawn so far, while i is
    // the place in m_ayLine.
    figure->DrawGraphic(line->m_dwStyle, dc, &line->m_lColor, line->m_pData + begin, m_dMax.m_dData, m_dMin.m_dData,
                        begin, count, ordinal, nullptr, static_cast<short>(i));
    ++ordinal;
  }
}

// Draws the title row and returns what DrawVarTitle reports, or 0 without an axis. The selected
// mark is set on the name before drawing because the title receives it that way. Decimals are held
// to 0 to 6, so 9 becomes 6.
int CTechAnalysisObj::DrawExplainText(CKqBaseDC* dc, CDrawTechKLine* figure, int x, int y, int, int decimals,
                                      int selected) {
  CGraphics* axis = techobj::Axis(figure);
  if (axis == nullptr) return 0;
  axis->BeginDraw(dc);
  if (selected != 0)
    m_nameProperty.AddStyle(TECH_NAME_SELECTED);
  else
    m_nameProperty.RemoveStyle(TECH_NAME_SELECTED);
  const int end = axis->DrawVarTitle(figure, m_nameProperty, IsSignalType(m_dwStyle) ? nullptr : &m_ayLine, x, y,
                                     static_cast<short>(std::clamp(decimals, 0, 6)), 0,
                                     GetActive() != 0 ? 2048 : 0, m_dwStyle);
  axis->EndDraw(dc);
  return end;
}

// Tests the lines in order and returns the index of the first one hit, or -1. It skips the same
// lines as Draw, so a hidden or empty line cannot be picked.
long CTechAnalysisObj::GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags,
                                  int extra) {
  if (figure == nullptr || begin < 0 || begin > m_nDataSize || begin + count > m_nDataSize) return -1;
  if (m_dMax.m_dData == m_dMin.m_dData) return -1;
  const DWORD signal = IsSignalType(m_dwStyle) ? 0x40000 : 0;
  long hit = -1;
  CLineProperty* hitLine = nullptr;
  short ordinal = 0;
  for (INT_PTR i = 0; i < m_ayLine.GetSize() && hit == -1; ++i) {
    CLineProperty* line = m_ayLine[i];
    if (!IsDrawn(line) || begin >= line->GetSize()) continue;
    const int part = m_bFinance != 0 ? ordinal : static_cast<int>(i);
    (void)extra;
    const int cell = figure->SelDrawGraphic(point, line->m_dwStyle | signal | flags, line->m_pData + begin, begin,
                                            count, part, nullptr, flags);
    if (cell != -1) {
      hit = static_cast<long>(i);
      hitLine = line;
    }
    ++ordinal;
  }
  if ((flags & 0x4000) == 0) return hit;
  // The caller frees the record.
  struct HitRecord {
    int32_t result;
    CLineProperty* line;
  };
  // With flag 0x4000 a record is made even when nothing was hit, holding -1 and a null line. If
  // memory runs out, the result is 0.
  auto* record = new (std::nothrow) HitRecord{static_cast<int32_t>(hit), hitLine};
  return reinterpret_cast<long>(record);
}
