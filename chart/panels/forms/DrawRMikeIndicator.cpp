// The MIKE support and resistance table.
#include "DrawRMikeIndicator.h"

#include <evalcore/expression.h>

#include "FormText.h"
#include "table/TableDC.h"

namespace {
// Shows six price levels in a table of two rows, 压力 above and 支撑 below, with three strengths as
// columns. Create measures the font, builds the grid and writes the row captions; SetData then
// fills the other cells and marks one row as current.
constexpr short kMikeFont = 2014;  // "图元内文本"
}

CDrawRMikeIndicator::CDrawRMikeIndicator(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(RT_TITLE_ROW | RT_SELECTABLE | RT_ROWS_GIVEN | RT_BORDER_LEFT | RT_BORDER_RIGHT | RT_BORDER_TOP |
           RT_BORDER_BOTTOM | RT_BACKGROUND | RT_FILL_BARS);
}

CDrawRMikeIndicator::~CDrawRMikeIndicator() = default;

int CDrawRMikeIndicator::Create(CKqView* view) {
  FontProperty* font = rforms::Font(kMikeFont);
  // Used when no device context or text metrics can be had; otherwise the row takes the font's
  // height and leading plus 4.
  int height = 20;
  {
    rtable::MeasureDC measure(view, rtable::FontOf(font));
    TEXTMETRIC tm{};
    if (measure.ok() && measure.dc()->GetTextMetrics(&tm)) height = tm.tmHeight + tm.tmExternalLeading + 4;
  }
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "项目", 0x8300, DT_CENTER, GetTableColour(8), GetTableColour(6)));
  for (const char* caption : {"初 级", "中 级", "强 力"})
    columns.Add(new GridLine(0, caption, GL_PERCENT | GL_COLOURED | 28, DT_RIGHT, GetTableColour(8), nullptr));
  GridLine* row = rforms::Row("", 0xA00, 0, true);
  row->m_nSize = height;
  row->m_nMin = height;
  rows.Add(row);
  CDrawRTable::Create(0, 4, 2, 1, font, rforms::FormPen(), columns, rows, view);
  m_nDataRows = 2;
  SetCellText(CPoint(0, 0), "压力");
  SetCellText(CPoint(0, 1), "支撑");
  return 1;
}

void CDrawRMikeIndicator::SetData(long* values, long reference, int supportSelected, long divisor, int decimals,
                                  CDC* dc) {
  if (values == nullptr) return;
  // The caller must supply six values, the upper row first. Column 0 holds the captions, so index
  // 4 lands in column 2 of row 1.
  for (int i = 0; i < 6; ++i)
    SetCellText(CPoint(1 + i % 3, i / 3), rforms::Price(values[i], reference, divisor, (short)decimals), dc);
  m_ptCur = supportSelected ? CPoint(0, 1) : CPoint(0, 0);
}
