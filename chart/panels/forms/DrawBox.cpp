// The cursor data box: a caption row and a value row for each figure, the rows chosen by
// the box kind; it takes the width of its widest value.
#include "DrawBox.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <vector>

#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"
#include "table/TableDC.h"

namespace {

constexpr short kBoxFont = 2011;       // "纵向坐标"
constexpr int64_t kKeepRightEdge = 0x100000;  // the settings' "日线图, 纵坐标右边显示"

struct BoxRow {
  const char* caption;
  short valueColour;  // 0: by the value's colour character
  uint16_t valueFlags = 0xA00;
};

// The captions of a box kind, in row order.
std::vector<BoxRow> RowsOf(int kind) {
  // The kind is a set of bits. Any of 0x4, 0x10 and 0x20 selects the bar rows; otherwise 0x80
  // decides between the two shorter sets.
  const bool bars = (kind & (0x4 | 0x10 | 0x20)) != 0;
  const bool day = (kind & 0x4) != 0;
  const bool plain = (kind & 0x80) == 0;
  std::vector<BoxRow> rows;
  // The order of these rows is a contract with the callers of SetBoxText, which places values by
  // index alone. Kind 0x4 gives 13 figures, from "日期" to "值"; kind 0x1 gives five, ending in "成交".
  rows.push_back({"日期", 7});
  if (!day) rows.push_back({"时间", 7});
  if (bars) rows.push_back({"开盘", 0});
  else if (plain) rows.push_back({(kind & 0x42) ? "最新" : "指数", 0});
  else rows.push_back({"市值", 0});
  // The whole kind is compared here, so 0x4 combined with another bit takes the second set of
  // flags.
  const uint16_t third = kind == 4 ? 0xA00 : 0x2A00;
  if (bars) rows.push_back({"最高", 0, third});
  else if (plain) rows.push_back({(kind & 0x40) ? "涨跌    " : "涨跌", 0, third});
  else rows.push_back({"净值", 0, third});
  if (bars) {
    rows.push_back({"最低", 0});
    rows.push_back({"收盘", 0});
    rows.push_back({"结算", 0});
  } else if (plain) {
    if (kind & 0x2) rows.push_back({"均价", 0});
  } else {
    rows.push_back({"成本", 0});
  }
  if (!(day && (kind & 0x40))) {
    if (bars) rows.push_back({"总手", 0});
    else if (plain) rows.push_back({(kind & 0x40) ? "跳动量" : (kind & 0x1) ? "成交" : "手数", 0});
    else rows.push_back({"利率", 7});
  }
  if ((kind & 0x2) && (kind & 0x100)) rows.push_back({"总持", 35});
  if (bars) {
    if (kind & 0x100) rows.push_back({"总持", 0});
    else if (!(kind & 0x40)) rows.push_back({"金额", 0});
    rows.push_back({"涨跌", 0});
    if (!(kind & (0x40 | 0x200))) {
      rows.push_back({"换手", 7});
      if (day) rows.push_back({"总额", 7});
    }
    if (kind & 0x10) rows.push_back({"净值", 0});
    if (kind & 0x20) rows.push_back({"利率", 0});
    if (!(kind & (0x100 | 0x40 | 0x200))) rows.push_back({"振幅", 0});
    rows.push_back({"值", 0});
  }
  return rows;
}

// A value that does not begin with a colour character is shown whole, in the level colour.
CString Coded(const CString& value) {
  // An empty text has no first character to test. "+0.15" passes unchanged, while "12.30" becomes
  // " 12.30" so that its first digit is not taken for a colour code.
  if (value.IsEmpty()) return value;
  switch (value[0]) {
    case '+': case '-': case '~': case '`': case '^': case ' ': return value;
    default: return " " + value;
  }
}

}  // namespace

CDrawBox::CDrawBox(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(RT_ROW_TITLES | RT_ROWS_GIVEN | RT_BORDER_LEFT | RT_BORDER_RIGHT | RT_BORDER_TOP | RT_BORDER_BOTTOM |
           RT_BACKGROUND | 0x2);
}

CDrawBox::~CDrawBox() = default;

// Builds the grid for a kind and must run before SetBoxText fills it. Earlier captions and texts
// are dropped, so the box can be rebuilt for another kind.
void CDrawBox::CreateRows(CKqView* view, int kind) {
  if (view != nullptr) SetParent(view);
  m_nFlags = kind;
  m_ayCaptions.RemoveAll();
  m_ayTexts.RemoveAll();
  COLORREF* code = GetTableColour(7);
  CGridLineArray columns, rows;
  columns.Add(new GridLine(0, "", GL_FILL, DT_CENTER, code, nullptr));
  for (const BoxRow& r : RowsOf(kind)) {
    m_ayCaptions.Add(r.caption);
    rows.Add(new GridLine(0, r.caption, GL_SHARE, DT_RIGHT, code, nullptr));
    // Each figure takes two grid rows, the caption at 2 * i and the value right below it at 2 * i
    // + 1.
    rows.Add(new GridLine(0, "", r.valueFlags, DT_RIGHT, code, r.valueColour != 0 ? GetTableColour(r.valueColour) : nullptr));
  }
  JwLOGPEN pen;
  pen.lopnStyle = PS_INSIDEFRAME;
  pen.lopnHorColor = GetTableColour(17);
  pen.lopnVerColor = GetTableColour(18);
  CPublicData* settings = GetZetPublicData();
  Create(0, 1, (int)rows.GetSize(), 1, settings != nullptr ? settings->GetFontEntry(kBoxFont) : nullptr, pen, columns,
         rows, view);
  m_nDataRows = (int)rows.GetSize();
}

// Puts the values into their rows, fits the width to the widest and shows the box. The values must
// follow the row order of the kind given to CreateRows.
void CDrawBox::SetBoxText(CStringArray& values, CKqView* view, CKqBaseDC* dc) {
  if (view != nullptr) SetParent(view);
  m_ayTexts.Copy(values);
  m_bVisible = 1;
  rtable::MeasureDC measure(view != nullptr ? view : m_pParentView, rtable::FontOf(m_pFont));
  CDC* mdc = measure.ok() ? measure.dc() : nullptr;
  int widest = 0;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const CString text = Coded(values[i]);
    // The value with index 2 goes to row 5, the one under the third caption.
    SetCellText(CPoint(0, 1 + 2 * (int)i), text);
    const CString shown = rtable::DrawnText(text, false);
    // Without a device context to measure with, 8 pixels are assumed for each character: a text of
    // 6 counts as 48.
    widest = std::max(widest, mdc != nullptr ? (int)mdc->GetTextExtent(shown).cx : 8 * shown.GetLength());
  }
  const int width = widest + 8;
  if (width != m_rect.Width()) {
    CRect rect = m_rect;
    CPublicData* settings = GetZetPublicData();
    // Normally the left edge stays and the right one moves. For a day chart with the setting on,
    // the right edge stays: going from 60 to 72 pixels moves the left edge 12 to the left.
    const bool keepRight = (m_nFlags & 0x4) && settings != nullptr && settings->IsStyle(kKeepRightEdge);
    if (keepRight) rect.left = rect.right - width;
    else rect.right = rect.left + width;
    MoveTo(rect, nullptr);
  }
  // Given a device context, the box paints at once; otherwise it marks itself invalid and leaves
  // the painting to the view.
  if (dc != nullptr) {
    CRect clip = m_rect;
    Draw(dc, clip);
  } else if (CKqView* v = view != nullptr ? view : m_pParentView) {
    m_rcInvalid = m_rect;
    v->InvalObject(this);
  }
}

void CDrawBox::Draw(CKqBaseDC* dc, CRect& clip) {
  // A hidden box paints nothing; SetBoxText makes it visible.
  if (m_bVisible) CDrawRTable::Draw(dc, clip);
}

// Keys are answered with 0 here and do not reach the table base.
int CDrawBox::OnChar(UINT, UINT, UINT, CKqView*) { return 0; }
