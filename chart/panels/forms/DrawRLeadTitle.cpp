// The two fixed caption strips of the small index panels.
#include "DrawRLeadTitle.h"

#include "FormText.h"

namespace {
// Draws two caption strips whose texts are fixed when Create runs. Both classes take no data:
// their OnUpdateData is empty, so answers leave the captions as they are. The first strip sets
// three captions side by side, the second stacks them in two groups.
constexpr short kStripFont = 2004;  // "名称标题文本"
}

CDrawRLeadTitleLeft::CDrawRLeadTitleLeft(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN);
}
CDrawRLeadTitleLeft::~CDrawRLeadTitleLeft() = default;
void CDrawRLeadTitleLeft::Serialize(CArchive&) {}
void CDrawRLeadTitleLeft::OnUpdateData(void*, CKqView*) {}

int CDrawRLeadTitleLeft::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "1234567", GL_FILL | GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  rows.Add(rforms::Row("领先", 0xA00, 0, false, DT_CENTER));
  rows.Add(rforms::Row("涨跌", 0x2A00, 0, false, DT_CENTER));
  rows.Add(rforms::Row("幅度", 0x8A00, 0, false, DT_CENTER));
  // One row in each of three groups puts the captions on a single line.
  CDrawRTable::Create(0, 1, 1, 3, rforms::Font(kStripFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 3;
  return 1;
}

CDrawRLeadTitleLeft2::CDrawRLeadTitleLeft2(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN);
}
CDrawRLeadTitleLeft2::~CDrawRLeadTitleLeft2() = default;
void CDrawRLeadTitleLeft2::Serialize(CArchive&) {}
void CDrawRLeadTitleLeft2::OnUpdateData(void*, CKqView*) {}

int CDrawRLeadTitleLeft2::Create(CKqView* view) {
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "123456", GL_COLOURED, DT_CENTER, GetTableColour(5), nullptr));
  for (const char* caption : {"最高", "最低", "昨收"}) rows.Add(rforms::Row(caption, 0xA00, 0, false, DT_CENTER));
  // Two groups of two offer four places for three captions: the first two fill the left group, the
  // third starts the right one, and the last place stays empty.
  CDrawRTable::Create(0, 1, 2, 2, rforms::Font(kStripFont), rforms::FormPen(), columns, rows, view);
  m_nDataRows = 3;
  return 1;
}
