// The indicator the figure tests bind their figures to until the formula indicators come:
// extremes and output lines that a test sets, which no calculation changes, and a record
// of what the figure asked of it.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "TechAnalysisObj.h"

namespace charttest {

class TestIndicator : public CTechAnalysisObj {
 public:
  // The drawn-line style bit of an output line.
  static constexpr DWORD kDrawn = 0x200000;

  struct Range {
    int begin;
    int end;  // the count for Draw
    int reset;
  };

  explicit TestIndicator(DWORD type = 1) {
    SetStyle(type);
    m_nameProperty.SetStyle(static_cast<WORD>(type));
    m_nameProperty.m_strName = "TEST";
  }

  // The range the scale takes (minimum, maximum).
  void SetExtremes(double min, double max) {
    m_dMin.m_dData = min;
    m_dMax.m_dData = max;
  }

  // An output line over the values (KQ_NO_VALUE where one is absent), drawn in the given
  // style. The bar count becomes that of the longest line.
  CLineProperty& AddLine(const std::vector<double>& values, DWORD style = 0, COLORREF colour = RGB(255, 255, 255),
                         const char* name = "") {
    auto* line = new CLineProperty;
    const int n = static_cast<int>(values.size());
    line->Alloc(n, 0);
    for (int i = 0; i < n; ++i) line->m_pData[i].m_dData = values[i];
    line->SetStyle(style | kDrawn);
    line->m_lColor.m_lColor = colour;
    line->m_strName = name;
    m_ayLine.Add(line);
    if (n > m_nDataSize) m_nDataSize = n;
    return *line;
  }
  CLineProperty& AddLine(std::initializer_list<double> values, DWORD style = 0, COLORREF colour = RGB(255, 255, 255)) {
    return AddLine(std::vector<double>(values), style, colour);
  }

  // A bar count without lines (a figure that only needs its indicator's range).
  void SetBarCount(int count) { m_nDataSize = count; }

  // The extremes stay as set; the calls are recorded.
  void CalcMaxMinValue(CDrawTechKLine* figure, int begin, int end, int reset) override {
    (void)figure;
    calcCalls.push_back({begin, end, reset});
  }
  void CalculateValue(StockDay* bars, int begin, int end) override {
    (void)bars;
    calculateCalls.push_back({begin, end, 0});
  }
  // Hands each drawn line with values to onDrawLine, in line order, with its ordinal among
  // the drawn lines.
  void Draw(CKqBaseDC* dc, const CRect& rect, CDrawTechKLine* figure, int begin, int count) override {
    (void)rect;
    drawCalls.push_back({begin, count, 0});
    int ordinal = 0;
    for (int i = 0; i < GetSize(); ++i) {
      CLineProperty* line = GetDataAt(i);
      if (line->IsEmpty() || !line->IsStyle(kDrawn)) continue;
      if (onDrawLine) onDrawLine(dc, figure, *line, ordinal, begin, count);
      ++ordinal;
    }
  }
  long GetSelLine(CDrawTechKLine* figure, CPoint& point, int begin, int count, DWORD flags, int extra) override {
    (void)extra;
    return onSelLine ? onSelLine(figure, point, begin, count, flags) : -1;
  }

  std::vector<Range> calcCalls;
  std::vector<Range> calculateCalls;
  std::vector<Range> drawCalls;
  std::function<void(CKqBaseDC*, CDrawTechKLine*, CLineProperty&, int ordinal, int begin, int count)> onDrawLine;
  std::function<long(CDrawTechKLine*, CPoint&, int begin, int count, DWORD flags)> onSelLine;
};

}  // namespace charttest
