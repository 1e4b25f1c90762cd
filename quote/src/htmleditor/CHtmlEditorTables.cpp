// The HTML editor's table model: rows and cells by index and column, the layout matrix,
// the table's attributes and its standard look.
#include <afxdisp.h>

#include <cstring>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// Finds rows and cells in an MSHTML table, maps merged columns and writes table attributes.
// Lookups go from table to row to cell through GetCollectionElement, and an empty wrapper marks
// the end of a collection, which the cell loops use to stop. Cell index and column differ as soon
// as a cell spans columns, so GetCellAtColumn and GetLayout add up the spans. FormatTable sets
// attributes through the DOM first and then edits the element's HTML text to add the collapsed
// border. PutText serves the attribute setters, taking the COM setter as a member pointer.
bool PutText(IHTMLTable* t, HRESULT (IHTMLTable::*put)(VARIANT), const CString& text) {
  if (!t) return false;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = kr::afx::BstrFromText(text);
  HRESULT hr = (t->*put)(v);
  VariantClear(&v);
  return SUCCEEDED(hr);
}

// Without an owner the box belongs to the main window, or to no window if there is none.
void Tell(CWnd* owner, const char* text) {
  CWnd* wnd = owner ? owner : AfxGetMainWnd();
  ::MessageBoxA(wnd ? wnd->GetSafeHwnd() : nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

// Gives an empty wrapper for a null collection, a failed call or an index past the end, so callers
// can count up until the result is not Valid.
CHtmlEditor::cHtmlElement CHtmlEditor::GetCollectionElement(long index, IHTMLElementCollection* collection) {
  if (!collection) return cHtmlElement();
  VARIANT n, i;
  VariantInit(&n);
  VariantInit(&i);
  n.vt = i.vt = VT_I4;
  n.lVal = i.lVal = index;
  IDispatch* d = nullptr;
  if (FAILED(collection->item(n, i, &d)) || !d) return cHtmlElement();
  IHTMLElement* e = nullptr;
  d->QueryInterface(IID_IHTMLElement, (void**)&e);
  d->Release();
  cHtmlElement out(e);
  // The wrapper holds its own reference, so the one from QueryInterface is given back.
  if (e) e->Release();
  return out;
}

// Begins with the element itself, so a TABLE is its own parent table. The comparison is
// case-sensitive; callers pass upper-case names. Running out of parents gives an empty wrapper.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlElement::GetParentByTag(const CString& tag) const {
  cHtmlElement cur = *this;
  while (cur.Valid() && cur.GetTagName() != tag) {
    IHTMLElement* parent = nullptr;
    cur.m_pElement->get_parentElement(&parent);
    cHtmlElement next(parent);
    if (parent) parent->Release();
    cur = next;
  }
  return cur;
}

CHtmlEditor::cHtmlTable CHtmlEditor::cHtmlElement::GetParentTable() const {
  cHtmlElement t = GetParentByTag("TABLE");
  IHTMLElement* e = t.GetElement();
  cHtmlTable out(e);
  if (e) e->Release();
  return out;
}

void CHtmlEditor::cHtmlTableCell::SetBgColor(const CString& colour) {
  if (!m_pCell) return;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = kr::afx::BstrFromText(colour);
  m_pCell->put_bgColor(v);
  VariantClear(&v);
}

// Counts cells, not columns; GetCellAtColumn takes spans into account.
CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlTableRow::GetCell(long index) const {
  IHTMLElementCollection* cells = nullptr;
  if (!m_pRow || FAILED(m_pRow->get_cells(&cells)) || !cells) return cHtmlTableCell();
  cHtmlElement e = GetCollectionElement(index, cells);
  cells->Release();
  IHTMLElement* el = e.GetElement();
  cHtmlTableCell out(el);
  if (el) el->Release();
  return out;
}

// Walks the row adding up column spans. With spans 2 and 1, column 0 is the first cell and column
// 2 the second; column 1 starts no cell, so it gives the first cell if orCovering is set and an
// empty one if not.
CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlTableRow::GetCellAtColumn(unsigned column, bool orCovering) const {
  unsigned position = 0;
  cHtmlTableCell last;
  for (long i = 0;; ++i) {
    cHtmlTableCell cell = GetCell(i);
    if (!cell.Valid()) break;
    if (position > column) break;
    if (position == column) return cell;
    last = cell;
    position += (unsigned)cell.GetColSpan();
  }
  // A column past the row's end also lands here, so orCovering then gives the row's last cell.
  return orCovering ? last : cHtmlTableCell();
}

CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlTableRow::InsertCell(long index) {
  IDispatch* d = nullptr;
  if (!m_pRow || FAILED(m_pRow->insertCell(index, &d)) || !d) return cHtmlTableCell();
  IHTMLElement* e = nullptr;
  d->QueryInterface(IID_IHTMLElement, (void**)&e);
  d->Release();
  cHtmlTableCell cell(e);
  if (e) e->Release();
  // The new cell gets a paragraph with a non-breaking space, so it isn't left without content.
  cell.SetParagraphContent("&nbsp;");
  return cell;
}

CHtmlEditor::cHtmlTableRow CHtmlEditor::cHtmlTable::GetRow(long index) const {
  IHTMLElementCollection* rows = nullptr;
  if (!m_pTable || FAILED(m_pTable->get_rows(&rows)) || !rows) return cHtmlTableRow();
  cHtmlElement e = GetCollectionElement(index, rows);
  rows->Release();
  IHTMLElement* el = e.GetElement();
  cHtmlTableRow out(el);
  if (el) el->Release();
  return out;
}

// Only the first row is measured, by adding its spans: cells spanning 2 and 1 make 3 columns.
// GetLayout checks the other rows against this.
long CHtmlEditor::cHtmlTable::GetColumnCount() const {
  cHtmlTableRow row = GetRow(0);
  if (!row.Valid()) return 0;
  long n = 0;
  for (long i = 0;; ++i) {
    cHtmlTableCell cell = row.GetCell(i);
    if (!cell.Valid()) break;
    n += cell.GetColSpan();
  }
  return n;
}

CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlTable::GetCell(long row, unsigned column, bool orCovering) const {
  cHtmlTableRow r = GetRow(row);
  return r.Valid() ? r.GetCellAtColumn(column, orCovering) : cHtmlTableCell();
}

// Fills a row-by-row matrix in which each cell's first column holds its span and the columns it
// covers hold 0. A row with spans 2 and 1 becomes 2, 0, 1. On TRUE the caller owns the array and
// must free it with delete[]; on FALSE the three outputs are untouched.
BOOL CHtmlEditor::cHtmlTable::GetLayout(long* rows, long* columns, int** matrix) const {
  long nr = GetRowCount(), nc = GetColumnCount();
  if (nr == 0 || nc == 0) return FALSE;
  // The trailing () zeroes the array; the covered columns depend on it, as the loop writes just
  // the starting ones.
  int* m = new int[(size_t)(nr * nc)]();
  for (long r = 0; r < nr; ++r) {
    cHtmlTableRow row = GetRow(r);
    long position = 0;
    for (long i = 0;; ++i) {
      cHtmlTableCell cell = row.GetCell(i);
      if (!cell.Valid()) break;
      if (cell.GetRowSpan() > 1) {
        delete[] m;
        Tell(m_pOwner, "Cells which span over multiple rows are NOT supported !");
        return FALSE;
      }
      // Checked before the write, which would otherwise run into the next row or past the array.
      if (position >= nc) {
        delete[] m;
        Tell(m_pOwner, "All rows must contain the same amount of columns!");
        return FALSE;
      }
      long span = cell.GetColSpan();
      m[r * nc + position] = (int)span;
      position += span;
    }
    // Catches rows that are too short, and a last cell whose span reaches beyond the first row's
    // width.
    if (position != nc) {
      delete[] m;
      Tell(m_pOwner, "All rows must contain the same amount of columns!");
      return FALSE;
    }
  }
  *rows = nr;
  *columns = nc;
  *matrix = m;
  return TRUE;
}

void CHtmlEditor::cHtmlTable::SetBgColor(const CString& colour) { PutText(m_pTable.get(), &IHTMLTable::put_bgColor, colour); }
bool CHtmlEditor::cHtmlTable::SetBorderColor(const CString& colour) {
  return PutText(m_pTable.get(), &IHTMLTable::put_borderColor, colour);
}
bool CHtmlEditor::cHtmlTable::SetBorder(const CString& width) { return PutText(m_pTable.get(), &IHTMLTable::put_border, width); }
bool CHtmlEditor::cHtmlTable::SetCellSpacing(const CString& spacing) {
  return PutText(m_pTable.get(), &IHTMLTable::put_cellSpacing, spacing);
}
bool CHtmlEditor::cHtmlTable::SetCellPadding(const CString& padding) {
  return PutText(m_pTable.get(), &IHTMLTable::put_cellPadding, padding);
}

// Gives the enclosing table a standard look. A false after the first check can still leave the
// table's attributes changed.
bool CHtmlEditor::cHtmlDocument::FormatTable(cHtmlElement& element) {
  cHtmlTable table = element.GetParentTable();
  if (!table.Valid()) return false;
  // 0 is "all" in SetRules' table.
  table.SetRules(0);
  table.SetBgColor("#FFFFFF");
  table.SetBorderColor("#000000");
  table.SetCellSpacing("1");
  table.SetCellPadding("1");
  table.SetBorder("1");
  // Read after the setters, so that the text written back below already holds the new attributes.
  CString outer = element.GetOuterHtml();
  TagRange tag;
  tag.m_strStart = "<TABLE";
  tag.m_strEnd = ">";
  tag.m_nSearchPos = 0;
  tag.m_nMode = TagRange::kInnermost | TagRange::kNoCase;
  CString attrs;
  if (!FindTaggedRange(outer, tag, attrs, TRUE)) return false;
  // Used as the offset in outer where attrs begins; positions found in attrs are added to it.
  const int afterTable = tag.m_nFoundStart;
  // The style's own value: not merely the tag's first quoted one, which may be a width
  // or a colour.
  int styleAt = attrs.Find("style=\"");
  // 7 is the length of style=" with its quote. For attrs of ' style="color:red"', styleAt is 1,
  // valueAt 8 and valueEnd 17.
  int valueAt = styleAt < 0 ? -1 : styleAt + 7;
  int valueEnd = valueAt < 0 ? -1 : attrs.Find('"', valueAt);
  CString result;
  // No style, or one with no closing quote: a new attribute goes in right behind the tag name.
  if (valueEnd < 0) {
    result = outer.Left(afterTable) + " style=\"border-collapse: collapse\"" + outer.Mid(afterTable);
  } else {
    CString style = attrs.Mid(valueAt, valueEnd - valueAt), value;
    int at = style.Find("border-collapse");
    if (at < 0) {
      value = style + "; border-collapse: collapse";
    } else {
      // Replaces the declaration up to its semicolon and keeps what follows: "border-collapse:
      // separate; width: 5px" becomes " border-collapse: collapse; width: 5px".
      int semi = style.Find(';', at);
      value = semi >= 0 ? style.Left(at) + " border-collapse: collapse;" + style.Mid(semi + 1)
                        : style.Left(at) + "border-collapse: collapse";
    }
    result = outer.Left(afterTable + valueAt) + value + outer.Mid(afterTable + valueEnd);
  }
  // Setting the outer HTML replaces the element, so table still points at the old one.
  return element.SetOuterHtml(result);
}
