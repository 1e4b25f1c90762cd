/*
 * Keeps a formula's parameters as text in grid cells and converts between that text and numeric
 * values. InitParamGrid comes first, since it makes the rows the other methods work on. FillParams
 * then copies parameters from a variable map into rows, and AddParamsToExpression goes the
 * opposite way, building a value for each named row through GetParamRow. The cells are the only
 * store here, so a number comes back as its text was shown or edited.
 */
#include "editor/ParamGridCtrl.h"

#include <evalcore/expression.h>

#include <cstdlib>

namespace {
constexpr UINT kHeadingFormat = DT_WORDBREAK;
constexpr UINT kRowNumberFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr UINT kDataFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
const char* const kHeadings[] = {"", "参数名", "最小", "最大", "当前值", "步长"};

double ReadNumber(const CString& text) {
  const CString normal = ReplaceNumber(text);
  return std::strtod(normal, nullptr);  // text that is not a number gives 0
}
}  // namespace

BOOL CParamGridCtrl::InitParamGrid(int capacity) {
  try {
    // capacity counts parameter rows only: 10 makes 11 rows, and the row numbers written below run
    // from 1 to 10.
    SetRowCount(capacity + 1);
    SetColumnCount(kColumns);
    SetFixedRowCount(1);
    SetFixedColumnCount(1);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    return FALSE;
  }
  GV_ITEM item;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      item.row = r;
      item.col = c;
      if (r == 0) {
        item.nFormat = kHeadingFormat;
        item.strText = kHeadings[c];
      } else if (c == 0) {
        item.nFormat = kRowNumberFormat;
        item.strText.Format("%d", r);
      } else {
        item.nFormat = kDataFormat;
        item.strText.Empty();
      }
      SetItem(&item);
    }
  AutoSize();
  if (CDC* dc = GetSafeHwnd() ? GetDC() : nullptr) {
    CFont* old = dc->SelectObject(CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))));
    const CSize a = dc->GetTextExtent("A", 1);
    dc->SelectObject(old);
    ReleaseDC(dc);
    // Set after AutoSize, which sizes rows by their contents and would otherwise replace this
    // height.
    SetRowHeight(0, a.cy);
  } else {
    SetRowHeight(0, GetRowHeight(0) * 2 / 3);
  }
  return TRUE;
}

BOOL CParamGridCtrl::SetItemDouble(int row, int col, double value) {
  if (!GetCell(row, col)) return FALSE;
  CString text;
  // Six decimals survive the trip through text: 0.1234567 is stored as 0.123457.
  text.Format("%f", value);
  return SetItemText(row, col, jwSubZero(text));
}

CNumericValue* CParamGridCtrl::GetParamRow(int row, CString& name) const {
  // name is filled in even when the result is null; an unnamed row returns before the allocation,
  // so nothing needs freeing.
  name = GetItemText(row, kColName);
  if (name.IsEmpty()) return nullptr;
  auto* value = new CNumericValue;
  value->SetValue(ReadNumber(GetItemText(row, kColValue)));
  value->m_dMin = ReadNumber(GetItemText(row, kColMin));
  value->m_dMax = ReadNumber(GetItemText(row, kColMax));
  value->m_dTestStep = ReadNumber(GetItemText(row, kColStep));
  return value;
}

void CParamGridCtrl::AddParamsToExpression(CExpression* expression) const {
  if (!expression) return;
  for (int r = GetFixedRowCount(); r < GetRowCount(); ++r) {
    CString name;
    CNumericValue* value = GetParamRow(r, name);
    if (!value) continue;  // an empty row adds nothing to the formula
    expression->AddParamer(name, value);
  }
}

void CParamGridCtrl::FillParams(CMapVariabile* map, BOOL append) {
  const int first = GetFixedRowCount();
  if (!append)
    for (int r = first; r < GetRowCount(); ++r)
      for (int c = kColName; c < kColumns; ++c) SetItemText(r, c, "");
  if (map) {
    int row = first;
    // The first row without a name counts as the end of the rows in use.
    if (append)
      while (row < GetRowCount() && !GetItemText(row, kColName).IsEmpty()) ++row;
    for (INT_PTR i = 0; i < map->GetValueCount(); ++i) {
      CValue* v = map->GetValueAt(i);
      // i moves on but row does not, so skipped entries leave no gaps: if only entries 1 and 3 are
      // parameters, they land next to each other.
      if (!v || !v->IsStyle(KQ_PARAM_STYLE)) continue;
      if (row >= GetRowCount()) break;  // rows beyond the table are dropped
      auto* num = dynamic_cast<CNumericValue*>(v);
      CString name;
      name.Format("%s", (LPCTSTR)map->GetObjectName(v));
      SetItemText(row, kColName, name);
      // A parameter that is not numeric gets just its name.
      if (num) {
        SetItemDouble(row, kColMin, num->GetMinValue());
        SetItemDouble(row, kColMax, num->GetMaxValue());
        SetItemDouble(row, kColValue, num->m_dValue);
        SetItemDouble(row, kColStep, num->GetTestStep());
      }
      ++row;
    }
  }
  if (GetSafeHwnd()) Invalidate();
}
