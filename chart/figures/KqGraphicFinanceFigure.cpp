// The finance bar figure: items, units, texts, hits and tips; its painting is in
// KqGraphicFinanceFigure_draw.cpp.
#include "KqGraphicFinanceFigure.h"

#include <afxwin.h>

#include <cmath>
#include <cstring>

#include "KqView.h"

CRect CKqGraphicFinanceFigure::m_rcMargin(0, 0, 0, 0);

CKqGraphicFinanceFigure::CKqGraphicFinanceFigure(CWnd* parent) {
  Default();
  m_pParentWnd = parent;
}

CKqGraphicFinanceFigure::CKqGraphicFinanceFigure(int dataIndex, CWnd* parent) {
  Default();
  m_nDataIndex = dataIndex;
  m_pParentWnd = parent;
}

CKqGraphicFinanceFigure::CKqGraphicFinanceFigure(CRect, CWnd* parent) {
  Default();
  m_pParentWnd = parent;
}

CKqGraphicFinanceFigure::CKqGraphicFinanceFigure(CKqView* view) {
  Default();
  SetView(view);
}

CKqGraphicFinanceFigure::~CKqGraphicFinanceFigure() {
  FreeItems();
  m_font.DeleteObject();
  m_titleFont.DeleteObject();
}

// Each constructor runs this before storing its own arguments, because it resets m_nDataIndex to
// -1 and would wipe an index stored earlier. Items and font handles are released first, so it can
// also reset a figure already in use; the parent window and view pointers are left as they are.
int CKqGraphicFinanceFigure::Default() {
  FreeItems();
  m_font.DeleteObject();
  m_titleFont.DeleteObject();
  m_font.CreatePointFont(120, "FixedSys");
  m_titleFont.CreatePointFont(120, "FixedSys");
  m_strTitle.Empty();
  m_unitItem = tagUnitItem{};
  m_nUnit = 10000;
  m_nDecimal = 2;
  m_strUnit = "万";
  m_rcDraw.SetRectEmpty();
  m_nTitleHeight = 0;
  m_nDataIndex = -1;
  m_clBk = 0xFF000000;
  m_clBorder = RGB(0x80, 0, 0);
  m_clTitle = RGB(0x81, 0xC0, 0);
  m_clTitleBk = RGB(0x80, 0, 0);
  m_nDrawMode = 1;
  m_dMinValue = m_dMaxValue = 0;
  SetKqHelpID("[财务图示]");
  return 0;
}

// The array holds bare pointers that the figure owns, so each item is deleted before the array is
// emptied. Pointers taken from m_ayItem are dead after this call.
void CKqGraphicFinanceFigure::FreeItems() {
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) delete m_ayItem[i];
  m_ayItem.RemoveAll();
}

// An item record holds pointers to fonts, so only what a reader can rebuild is stored:
// the count, then each value and date.
void CKqGraphicFinanceFigure::Serialize(CArchive& ar) {
  CKqDrawObj::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (int)m_ayItem.GetSize();
    for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) ar << m_ayItem[i]->m_dValue << m_ayItem[i]->m_nDate;
    return;
  }
  int count = 0;
  ar >> count;
  // A negative count can only come from a damaged archive. Throwing here, before anything is
  // freed, leaves the present items in place.
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // Read whole before the items are replaced, so a short archive keeps what was there.
  CArray<GFFITEMEX*, GFFITEMEX*> read;
  try {
    for (int i = 0; i < count; ++i) {
      auto* item = new GFFITEMEX;
      // The item joins the list before its fields are read, so that the catch block also frees the
      // one whose read failed.
      read.Add(item);
      ar >> item->m_dValue >> item->m_nDate;
    }
  } catch (...) {
    for (INT_PTR i = 0; i < read.GetSize(); ++i) delete read[i];
    throw;
  }
  FreeItems();
  // Only the pointers are copied. Ownership passes to m_ayItem, and the local array releases its
  // own storage without deleting the items.
  m_ayItem.Append(read);
}

void CKqGraphicFinanceFigure::OnUpdateData(void*, CKqView*) {}

void CKqGraphicFinanceFigure::Delete() {
  FreeItems();
  CKqDrawObj::Delete();
}

// The title is measured here on a memory context, so that GetItemRect and the hit tests know the
// strip's height before the first paint.
int CKqGraphicFinanceFigure::MoveTo(const CRect& rect, CKqView* view) {
  m_rcDraw = rect;
  CDC dc;
  if (dc.CreateCompatibleDC(nullptr)) MeasureTitle(&dc);
  return CKqDrawObj::MoveTo(rect, view);
}

int CKqGraphicFinanceFigure::UpdateTipText(UINT msg, CPoint, CWnd*, void*) { return msg != 0; }

int CKqGraphicFinanceFigure::GetTipText(MouseTipTextInfo*, int, CPoint&) { return 1; }

int CKqGraphicFinanceFigure::Load(const char*) { return 0; }
int CKqGraphicFinanceFigure::Save(const char*) { return 0; }

// Each record starts with a four-byte int date followed by four-byte floats, so data index 0 is
// read at byte offset 4 and index 2 at offset 12. Records must be long enough for the chosen
// column, as nothing here checks their length. A null list leaves the figure empty.
void CKqGraphicFinanceFigure::SetHisFinanceData(CPtrArray* records) {
  FreeItems();
  if (records != nullptr) {
    const int column = m_nDataIndex + 1;
    for (INT_PTR i = 0; i < records->GetSize(); ++i) {
      const char* record = static_cast<const char*>(records->GetAt(i));
      // A null entry ends the list; records after it are not read.
      if (record == nullptr) break;
      auto* item = new GFFITEMEX;
      // Copying the bytes avoids reading the int and the float through a char pointer cast, which
      // would depend on the record's alignment.
      std::memcpy(&item->m_nDate, record, sizeof(int));
      float value = 0;
      if (column >= 0) std::memcpy(&value, record + (size_t)column * sizeof(float), sizeof(float));
      item->m_dValue = value;
      m_ayItem.Add(item);
    }
  }
  if (m_pParentWnd != nullptr && ::IsWindow(m_pParentWnd->m_hWnd)) Refresh();
}

// Replaces all items. Both arrays must hold at least count entries; if either is null, or count is
// zero or less, the figure ends up empty and is still repainted.
void CKqGraphicFinanceFigure::UpdateData(const int* dates, const int* values, int count) {
  FreeItems();
  for (int i = 0; dates != nullptr && values != nullptr && i < count; ++i) {
    auto* item = new GFFITEMEX;
    item->m_nDate = dates[i];
    item->m_dValue = values[i];
    m_ayItem.Add(item);
  }
  Refresh();
}

// Overwrites the first item with this date, or appends a new one at the right end whatever its
// date, as nothing sorts the items. Unlike the array form it does not repaint, so a caller can
// make several changes and then call Refresh once.
void CKqGraphicFinanceFigure::UpdateData(int date, double value) {
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) {
    if (m_ayItem[i]->m_nDate == date) {
      m_ayItem[i]->m_dValue = value;
      return;
    }
  }
  auto* item = new GFFITEMEX;
  item->m_nDate = date;
  item->m_dValue = value;
  m_ayItem.Add(item);
}

// Works on magnitudes and skips zeros, since a zero marks a missing value and would otherwise
// always win. Values 0, -300 and 500 give 300; with no nonzero value the result is 0.
double CKqGraphicFinanceFigure::SmallestValue() const {
  double m = 0;
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) {
    const double a = std::fabs(m_ayItem[i]->m_dValue);
    if (a != 0 && (m == 0 || a < m)) m = a;
  }
  return m;
}

// The smallest value decides, so that no bar's text shows a fraction of the unit.
void CKqGraphicFinanceFigure::DecideUnit(int& divisor, CString& unitText) const {
  divisor = m_nUnit;
  if (unitText == "%") return;
  const double m = SmallestValue();
  if (m_unitItem.m_nUnit == 1000) {
    if (m > 100000) {
      divisor = 100000;
      unitText = "亿元";
    } else {
      divisor = 1000;
      if (m > 1000) unitText = "百万元";
    }
  } else if (m_unitItem.m_nUnit == 10000) {
    if (m > 10000) {
      divisor = 10000;
      unitText = "亿股";
    } else if (m > 100) {
      divisor = 100;
      unitText = "百万股";
    } else {
      divisor = 10000;
    }
  }
}

// Works on a copy of the unit name, so painting can call it for each item without changing
// m_strUnit; SetTitle is what stores the chosen name. Returns 0 with divisor untouched when there
// are no items, and otherwise a divisor of at least 1, which makes it fit to divide by.
int CKqGraphicFinanceFigure::AutoUnit(int& divisor) {
  if (m_ayItem.GetSize() == 0) return 0;
  CString text = m_strUnit;
  DecideUnit(divisor, text);
  if (divisor < 1) divisor = 1;
  return 1;
}

// Appends the unit name in brackets, chosen from the items present at this moment, so the unit and
// the data should be set first. DecideUnit writes straight into m_strUnit here; its divisor is
// dropped, because DrawItem works it out again through AutoUnit.
void CKqGraphicFinanceFigure::SetTitle(const char* title) {
  m_strTitle = title != nullptr ? title : "";
  if (m_strTitle.IsEmpty()) return;
  int divisor = m_nUnit;
  DecideUnit(divisor, m_strUnit);
  m_strTitle += "(" + m_strUnit + ")";
}

void CKqGraphicFinanceFigure::SetUnitInfo(const tagUnitItem* unit) {
  if (unit == nullptr) return;
  m_unitItem = *unit;
  // The name is a fixed-size array, so its last byte is forced to zero before it is used as a
  // string; a name filling the array loses its last byte.
  m_unitItem.m_szName[sizeof(m_unitItem.m_szName) - 1] = 0;
  m_nUnit = m_unitItem.m_nUnit;
  m_strUnit = m_unitItem.m_szName;
}

void CKqGraphicFinanceFigure::SetUnitAndDecimal(int unit, int decimals) {
  m_nUnit = unit;
  m_nDecimal = decimals;
}

void CKqGraphicFinanceFigure::Repaint(int repaint) {
  if (repaint) Refresh();
}

void CKqGraphicFinanceFigure::Refresh(CWnd* wnd) {
  if (wnd == nullptr) wnd = m_pParentWnd;
  if (wnd == nullptr || !::IsWindow(wnd->m_hWnd)) return;
  // No background erase is asked for, because Draw fills the whole of m_rcDraw itself and an erase
  // would only add flicker.
  wnd->InvalidateRect(&m_rcDraw, FALSE);
}

// An index of -1 colours all present items, and a side or top of (COLORREF)-1 takes the bar's
// colour. Colours live in the items, so items created later by a data update do not have them and
// this must be called again.
void CKqGraphicFinanceFigure::SetBarColors(int index, COLORREF bar, COLORREF side, COLORREF top, int repaint) {
  if (side == (COLORREF)-1) side = bar;
  if (top == (COLORREF)-1) top = bar;
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) {
    if (index != -1 && i != index) continue;
    m_ayItem[i]->m_clBar = bar;
    m_ayItem[i]->m_clSide = side;
    m_ayItem[i]->m_clTop = top;
  }
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetBarValueColor(COLORREF colour, int index, int repaint) {
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i)
    if (index == -1 || i == index) m_ayItem[i]->m_clValueText = colour;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetBarTimeColor(COLORREF colour, int index, int repaint) {
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i)
    if (index == -1 || i == index) m_ayItem[i]->m_clDateText = colour;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetBkColor(COLORREF colour, int repaint) {
  m_clBk = colour;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetBorderColor(COLORREF colour, int repaint) {
  m_clBorder = colour;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetTitleColor(COLORREF text, COLORREF background, int repaint) {
  m_clTitle = text;
  m_clTitleBk = background;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetTitleFont(const LOGFONT& font, int repaint) {
  m_titleFont.DeleteObject();
  m_titleFont.CreateFontIndirect(&font);
  // A new font changes the title strip's height, and with it every item rectangle, so it is
  // measured again at once.
  CDC dc;
  if (dc.CreateCompatibleDC(nullptr)) MeasureTitle(&dc);
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetDrawMode(int mode, int repaint) {
  m_nDrawMode = mode;
  Repaint(repaint);
}

void CKqGraphicFinanceFigure::SetMinMaxValue(double minValue, double maxValue) {
  m_dMinValue = minValue;
  m_dMaxValue = maxValue;
}

void CKqGraphicFinanceFigure::SetStock(StockUserInfo* stock) {
  if (stock != nullptr) m_pStockInfo = stock;
}

void CKqGraphicFinanceFigure::SetView(CKqView* view) {
  m_pView = view;
  m_pParentView = view;
}

int CKqGraphicFinanceFigure::GetTitle(CString& text) const {
  text += m_strTitle;
  return 1;
}

// Compares magnitudes, so -500 counts as larger than 300, and zeros do take part in the minimum.
// The maximum is the first argument here, the reverse of SetMinMaxValue.
void CKqGraphicFinanceFigure::GetMinMaxValue(double& maxValue, double& minValue) const {
  maxValue = minValue = 0;
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i) {
    const double a = std::fabs(m_ayItem[i]->m_dValue);
    if (i == 0 || a > maxValue) maxValue = a;
    if (i == 0 || a < minValue) minValue = a;
  }
}

int CKqGraphicFinanceFigure::IsValidData() const {
  for (INT_PTR i = 0; i < m_ayItem.GetSize(); ++i)
    if (m_ayItem[i]->m_dValue != 0) return 1;
  return 0;
}

// Items share the width equally below the title strip. The division drops the remainder: 100
// pixels for 3 items gives 33 each and leaves the last column outside every item. An index out of
// range gives an empty rectangle.
CRect CKqGraphicFinanceFigure::GetItemRect(int index) const {
  const int n = (int)m_ayItem.GetSize();
  if (n <= 0 || index < 0 || index >= n) return CRect(0, 0, 0, 0);
  const int w = m_rcDraw.Width() / n;
  return CRect(m_rcDraw.left + index * w, m_rcDraw.top + m_nTitleHeight, m_rcDraw.left + (index + 1) * w,
               m_rcDraw.bottom);
}

// Returns the item's index, -2 for a point outside the figure, or -1 for one inside it but on no
// item, such as the title strip or the leftover columns at the right.
int CKqGraphicFinanceFigure::ItemFromPoint(CPoint pt) const {
  if (!m_rcDraw.PtInRect(pt)) return -2;
  for (int i = 0; i < (int)m_ayItem.GetSize(); ++i)
    if (GetItemRect(i).PtInRect(pt)) return i;
  return -1;
}

int CKqGraphicFinanceFigure::TipTextFromPoint(CString& text, CPoint pt) const {
  text.Empty();
  const int index = ItemFromPoint(pt);
  if (index == -2) return 0;
  if (index == -1) {
    text = m_strTitle;
    return 1;
  }
  // The title's bracket names the unit chosen for display, while the tip shows the undivided value
  // with its source unit, so the title is cut at the bracket.
  const int open = m_strTitle.Find('(');
  text = open > 0 ? m_strTitle.Left(open) : m_strTitle;
  const GFFITEMEX* item = m_ayItem[index];
  CString part;
  part.Format("  日期：%8d", item->m_nDate);
  text += part;
  part.Format("  数据：%f (%4s)", item->m_dValue, m_unitItem.m_szName);
  text += part;
  return 1;
}

// Zero gives the missing-value mark. The sign is put on at the end, so the size tests work on the
// magnitude: -25000 with unit 10000 gives "-2.50", while 1234 gives "0.12340", as amounts under
// one unit get five places to stay readable.
int CKqGraphicFinanceFigure::StringFromDWord(CString& text, double value, int decimals, int unit, int percent) {
  if (value == 0) {
    text = "__";
    return 1;
  }
  if (unit == 0) unit = 1;
  const double magnitude = std::fabs(value);
  if (decimals != 0) {
    const double shown = magnitude / unit;
    if (shown < 1)
      text.Format("%.5f", shown);
    else if (percent)
      text.Format("%4.2f%%", shown);
    else
      text.Format("%4.2f", shown);
  } else {
    text.Format("%d", (int)magnitude / unit);
  }
  if (value < 0) text = "-" + text;
  return 1;
}

// The side keeps the colour and the top gets four fifths of each channel, so a channel of 200
// becomes 160. Multiplying before dividing keeps the integer arithmetic from dropping to zero.
void CKqGraphicFinanceFigure::AdjustBarColors(COLORREF colour, COLORREF& side, COLORREF& top) {
  side = colour;
  top = RGB(GetRValue(colour) * 4 / 5, GetGValue(colour) * 4 / 5, GetBValue(colour) * 4 / 5);
}

COLORREF CKqGraphicFinanceFigure::InverseColor(COLORREF colour) {
  return RGB(255 - GetRValue(colour), 255 - GetGValue(colour), 255 - GetBValue(colour));
}

int CKqGraphicFinanceFigure::SetItemData(int, GFFITEMEX*) { return 0; }
int CKqGraphicFinanceFigure::Draw3DBar(CDC*, CRect, UINT) { return 0; }
int CKqGraphicFinanceFigure::Draw2DBar(CDC*, CRect, UINT) { return 0; }
int CKqGraphicFinanceFigure::DrawBar(CDC*, int) { return 0; }

int CKqGraphicFinanceFigure::OnContextMenu(CWnd* wnd, CPoint pt) {
  if (wnd != nullptr && ::IsWindow(wnd->m_hWnd)) wnd->ClientToScreen(&pt);
  return 0;
}
