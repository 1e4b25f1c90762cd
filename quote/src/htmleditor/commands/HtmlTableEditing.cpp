// Table editing on the grid of column positions: the cell at the cursor, a new table,
// rows and columns in and out, a cell split in two or merged with its right neighbour.
// Every change keeps the grid rectangular.
#include <afxdisp.h>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// Changes tables through the page's DOM by grid column, where a cell with a column span of 3 takes
// three positions. The commands at the cursor turn the current cell into a row or column position,
// the table applies a column change to its rows one by one, and each row adds, widens, narrows or
// removes the cell found there. Positions are counted from the live elements, so they have to be
// taken before a change moves them. Merging cells and deleting a row can leave a column in which
// no cell starts, and RemoveCoveredColumns then takes it out.
void TellError(CWnd* owner, const char* text) {
  ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "Error", MB_OK | MB_ICONERROR);
}

}  // namespace

// Text and other nodes between the elements are stepped over; an empty element marks the end of
// the siblings.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDomNode::GetNextElement() const {
  HtmlRef<IHTMLDOMNode> cur = m_pNode;
  while (cur) {
    IHTMLDOMNode* next = nullptr;
    if (FAILED(cur->get_nextSibling(&next)) || !next) return cHtmlElement();
    HtmlRef<IHTMLDOMNode> n;
    n.Attach(next);
    HtmlRef<IHTMLElement> e = n.As<IHTMLElement>(IID_IHTMLElement);
    if (e) return cHtmlElement(e.get());
    cur = n;
  }
  return cHtmlElement();
}

// ---- cells ----
CHtmlEditor::cHtmlTableRow CHtmlEditor::cHtmlTableCell::GetRow() const {
  return GetParentByTag("TR").As<cHtmlTableRow>();
}

CHtmlEditor::cHtmlTable CHtmlEditor::cHtmlTableCell::GetTable() const {
  return GetParentByTag("TABLE").As<cHtmlTable>();
}

// Sums the spans to the left: after cells spanning 2 and 1, this cell is at column 3, though it is
// only the third cell of its row.
long CHtmlEditor::cHtmlTableCell::GetColumnIndex() const {
  long column = 0;
  for (cHtmlTableCell cell = GetPreviousElement().As<cHtmlTableCell>(); cell.Valid();
       cell = cell.GetPreviousElement().As<cHtmlTableCell>())
    column += cell.GetColSpan();
  return column;
}

long CHtmlEditor::cHtmlTableCell::GetRowIndex() const {
  cHtmlTableRow row = GetRow();
  return row.Valid() ? row.GetRowIndex() : 0;
}

void CHtmlEditor::cHtmlTableCell::Split() {
  if (!Valid()) return;
  const long r = GetRowIndex(), c = GetColumnIndex(), s = GetColSpan();
  // Column c + s is the edge right after this cell, so the row makes a new cell there instead of
  // widening one.
  cHtmlTableCell made = GetRow().InsertColumn((unsigned)(c + s));
  if (s == 1) {
    // The grid gains a column: every other row's cell over it is widened to cover it.
    cHtmlTable table = GetTable();
    for (long i = 0;; ++i) {
      cHtmlTableRow row = table.GetRow(i);
      if (!row.Valid()) break;
      // This row already gained its column through the new cell; widening here too would make it
      // one column longer than the others.
      if (i == r) continue;
      cHtmlTableCell over = row.GetCellAtColumn((unsigned)c, true);
      if (over.Valid()) over.SetColSpan(over.GetColSpan() + 1);
    }
  } else if (made.Valid()) {
    // The old span is shared out, so the row's width stays the same: a span of 3 becomes 1 and 2,
    // and the other rows need no change.
    SetColSpan(s / 2);
    made.SetColSpan(s - s / 2);
  }
}

bool CHtmlEditor::cHtmlTableCell::MergeRight() {
  cHtmlTableCell right = GetNextElement().As<cHtmlTableCell>();
  if (!Valid() || !right.Valid()) return false;
  // The filler blanks at the seam are stripped and a single one is put back, so "A" and "B" become
  // "A&nbsp;B" inside one paragraph.
  CString left = StripAffix(StripOuterTag(GetInnerHtml(), "P"), "&nbsp;", TRUE);
  CString next = StripAffix(StripOuterTag(right.GetInnerHtml(), "P"), "&nbsp;", FALSE);
  SetParagraphContent(left + "&nbsp;" + next);
  SetColSpan(GetColSpan() + right.GetColSpan());
  // The right cell goes only after its content and span have been taken over.
  right.Remove();
  // In a table of one row with two cells, the merged cell spans 2 and nothing starts in the second
  // column, so that column goes and the span falls back to 1.
  GetTable().RemoveCoveredColumns();
  return true;
}

// ---- rows ----
CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlTableRow::InsertColumn(unsigned column) {
  // With cells spanning 2 and 1, column 1 falls inside the first cell and widens it to 3, column 2
  // puts a new cell before the second, and column 3 or beyond appends one. The cell returned is
  // therefore either new or the widened one.
  unsigned position = 0;
  long i = 0;
  for (cHtmlTableCell cell = GetCell(0); cell.Valid(); cell = GetCell(++i)) {
    const unsigned span = (unsigned)cell.GetColSpan();
    if (column == position) return InsertCell(i);
    if (column > position && column < position + span) {
      cell.SetColSpan((long)span + 1);
      return cell;
    }
    position += span;
  }
  return InsertCell(i);
}

// A cell of span 1 is removed, a wider one over the column loses one from its span, and a column
// past the row's end gives false.
bool CHtmlEditor::cHtmlTableRow::DeleteColumn(unsigned column) {
  unsigned position = 0;
  for (cHtmlTableCell cell = GetCell(0); cell.Valid(); cell = cell.GetNextElement().As<cHtmlTableCell>()) {
    const unsigned span = (unsigned)cell.GetColSpan();
    if (span == 1 && position == column) {
      bool removed = cell.Remove();
      // In a rectangular grid a row without cells means the last column went, so the whole table
      // goes with it.
      if (GetCellCount() == 0) GetParentTable().Remove();
      return removed;
    }
    if (span > 1 && position <= column && column < position + span) return cell.SetColSpan((long)span - 1);
    position += span;
  }
  return false;
}

// ---- tables ----
CHtmlEditor::cHtmlTableRow CHtmlEditor::cHtmlTable::InsertRow(long index, long cells) {
  if (!m_pTable) return cHtmlTableRow();
  // A negative count asks for one cell per grid column, counted before the new, still empty row
  // joins the table.
  if (cells < 0) cells = GetColumnCount();
  IDispatch* d = nullptr;
  if (FAILED(m_pTable->insertRow(index, &d)) || !d) return cHtmlTableRow();
  HtmlRef<IDispatch> made;
  made.Attach(d);
  HtmlRef<IHTMLElement> e = made.As<IHTMLElement>(IID_IHTMLElement);
  cHtmlTableRow row(e.get());
  for (long i = 0; i < cells; ++i) row.InsertCell(0);
  return row;
}

bool CHtmlEditor::cHtmlTable::DeleteRow(long index) {
  if (!m_pTable) return false;
  bool deleted = SUCCEEDED(m_pTable->deleteRow(index));
  // The deleted row may have held the only cell starting in some column. If it had two cells above
  // one cell spanning 2, that cell is narrowed to 1.
  if (GetRowCount() == 0)
    Remove();
  else
    RemoveCoveredColumns();
  return deleted;
}

// A row that fails does not stop the others; it only turns the result to false.
bool CHtmlEditor::cHtmlTable::InsertColumn(unsigned column) {
  bool all = true;
  for (long i = 0;; ++i) {
    cHtmlTableRow row = GetRow(i);
    if (!row.Valid()) break;
    if (!row.InsertColumn(column).Valid()) all = false;
  }
  return all;
}

bool CHtmlEditor::cHtmlTable::DeleteColumn(unsigned column) {
  bool all = true;
  for (long i = 0;; ++i) {
    cHtmlTableRow row = GetRow(i);
    if (!row.Valid()) break;
    if (!row.DeleteColumn(column)) all = false;
  }
  return all;
}

void CHtmlEditor::cHtmlTable::RemoveCoveredColumns() {
  long rows = 0, columns = 0;
  int* matrix = nullptr;
  if (!GetLayout(&rows, &columns, &matrix)) return;
  // Goes from right to left because the matrix is not rebuilt: deleting a column shifts only those
  // to its right, which are already done.
  for (long c = columns - 1; c >= 0; --c) {
    bool starts = false;
    for (long r = 0; r < rows && !starts; ++r) starts = matrix[r * columns + c] != 0;
    if (!starts) DeleteColumn((unsigned)c);
  }
  // The matrix from GetLayout belongs to this method once that call has succeeded.
  delete[] matrix;
}

// ---- at the cursor ----
CHtmlEditor::cHtmlTableCell CHtmlEditor::cHtmlDocument::GetCurrentCell() {
  // Errors are shown here, so callers just return when the cell is not valid.
  CWnd* owner = m_pEditor ? m_pEditor->GetParentWnd() : nullptr;
  cHtmlElement at = GetSelectedElement(true);
  const CString tag = at.GetTagName();
  if (tag == "TR" || tag == "TBODY" || tag == "TABLE") {
    TellError(owner, "A selection spanning over multiple cells is not allowed.");
    return cHtmlTableCell();
  }
  cHtmlElement cell = at.GetParentByTag("TD");
  if (!cell.Valid()) {
    TellError(owner, "Please set the cursor into a table cell!");
    return cHtmlTableCell();
  }
  return cell.As<cHtmlTableCell>();
}

bool CHtmlEditor::cHtmlDocument::InsertTable(long rows, long columns) {
  if (rows <= 0 || columns <= 0) return false;
  CString html = "<TABLE border=1 cellpadding=3>";
  for (long r = 0; r < rows; ++r) {
    html += "<TR>";
    // The blank gives each new cell some content; MergeRight strips the same filler.
    for (long c = 0; c < columns; ++c) html += "<TD><P>&nbsp;</P></TD>";
    html += "</TR>";
  }
  html += "</TABLE>";
  return PasteHtml(html);
}

void CHtmlEditor::cHtmlDocument::InsertRowAtCursor(bool after) {
  cHtmlTableCell cell = GetCurrentCell();
  if (!cell.Valid()) return;
  cell.GetTable().InsertRow(cell.GetRowIndex() + (after ? 1 : 0), -1);
}

void CHtmlEditor::cHtmlDocument::InsertColumnAtCursor(bool after) {
  cHtmlTableCell cell = GetCurrentCell();
  if (!cell.Valid()) return;
  // For a cell at column 1 spanning 2, inserting after uses column 3 and inserting before uses
  // column 1. Both are edges of that cell, so its own row gets a new cell, while a cell in another
  // row that spans the position is widened.
  cell.GetTable().InsertColumn((unsigned)(cell.GetColumnIndex() + (after ? cell.GetColSpan() : 0)));
}
