// The bar's operations behind its dialogs: a new table as HTML at the cursor, the table,
// the horizontal line and the first paragraph at the cursor edited in place.
#include <afxdisp.h>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dialogs/HyperDialogs.h"
#include "htmleditor/toolbar/CHyperToolBar.h"

namespace {

// Fills a dialog from the element at the cursor, runs it modally and writes the fields back once
// IDOK is returned; on a cancel nothing here touches the document. InsertTable differs: it reads
// its numbers with LeadingNumber, builds one string of markup and hands that to PasteHtml. The
// three editing methods hold their element and style wrappers across the modal dialog and write
// through the same wrappers afterwards. A missing element ends in ShowError, a missing editor in a
// silent return.
unsigned LeadingNumber(const CString& text) {
  unsigned n = 0;
  for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9' && n < 100000000u; ++i)
    n = n * 10 + (unsigned)(text[i] - '0');
  return n;
}

// " NAME: %upx;" or, with a "%", " NAME: %u%%;" limited to 100; nothing for a text shorter
// than two characters.
CString Length(const char* name, const CString& text) {
  CString out;
  if (text.GetLength() < 2) return out;
  unsigned n = LeadingNumber(text);
  // With WIDTH as the name, "50" gives "WIDTH: 50px;" and "150%" gives "WIDTH: 100%;".
  if (text.Find('%') < 0) {
    out.Format("%s: %upx;", name, n);
  } else {
    if (n > 100) n = 100;
    out.Format("%s: %u%%;", name, n);
  }
  return out;
}

}  // namespace

void CHyperToolBar::InsertTable() {
  if (!m_pEditor) return;
  CHyperTableProperties dlg(this);
  dlg.m_bSizeEditable = TRUE;
  if (dlg.DoModal() != IDOK) return;
  const unsigned rows = LeadingNumber(dlg.m_strRows), columns = LeadingNumber(dlg.m_strColumns);
  // Text without a leading digit counts as 0, so an empty field or "abc" ends here without a
  // message. The upper bounds keep the markup to 10000 cells.
  if (rows < 1 || rows > 100 || columns < 1 || columns > 100) return;
  dlg.m_strWidth.MakeLower();
  dlg.m_strWidth.Replace("px", "");
  dlg.m_strHeight.MakeLower();
  dlg.m_strHeight.Replace("px", "");
  CString style = " style=\"" + Length("WIDTH", dlg.m_strWidth) + Length("HEIGHT", dlg.m_strHeight) + "\"";
  CString html = "<TABLE ";
  // The opening of the attribute is 8 characters long, so the colon of "WIDTH:" stands at 13 at
  // the earliest. Without any length Find returns -1 and the empty attribute is left out.
  if (style.Find(':') > 5) html += style;
  CString part;
  if (!dlg.m_strCellSpacing.IsEmpty()) {
    part.Format(" cellSpacing=%u", LeadingNumber(dlg.m_strCellSpacing));
    html += part;
  }
  if (!dlg.m_strCellPadding.IsEmpty()) {
    part.Format(" cellPadding=%u", LeadingNumber(dlg.m_strCellPadding));
    html += part;
  }
  static const char* const kRules[] = {" rules=all", " rules=rows", " rules=cols", " rules=none"};
  // The dialog's choice is the index into kRules; a value outside 0 to 3 adds no rules attribute.
  if (dlg.m_nRules >= 0 && dlg.m_nRules <= 3) html += kRules[dlg.m_nRules];
  if (!dlg.m_strBorderWidth.IsEmpty()) {
    part.Format(" border=%u", LeadingNumber(dlg.m_strBorderWidth));
    html += part;
  }
  CString colour = NormalizeHtmlColor(dlg.m_strBorderColor);
  if (!colour.IsEmpty()) html += " borderColor=" + colour;
  colour = NormalizeHtmlColor(dlg.m_strBgColor);
  if (!colour.IsEmpty()) html += " bgColor=" + colour;
  html += ">";
  for (unsigned r = 0; r < rows; ++r) {
    html += "<TR>";
    for (unsigned c = 0; c < columns; ++c) html += "<TD><P>&nbsp;</P></TD>";
    html += "</TR>";
  }
  html += "</TABLE>";
  m_pEditor->GetDocument().PasteHtml(html);
}

void CHyperToolBar::EditTableProperties() {
  if (!m_pEditor) return;
  CHtmlEditor::cHtmlDocument& doc = m_pEditor->GetDocument();
  CHtmlEditor::cHtmlTable table = doc.GetSelectedElement(true).GetParentByTag("TABLE").As<CHtmlEditor::cHtmlTable>();
  if (!table.Valid()) {
    ShowError("Please set the cursor into a table!");
    return;
  }
  CHyperTableProperties dlg(this);
  dlg.m_bSizeEditable = FALSE;
  // The counts are for display: the size fields are locked and nothing after the dialog writes
  // them back.
  dlg.m_strRows.Format("%u", (unsigned)table.GetRowCount());
  dlg.m_strColumns.Format("%u", (unsigned)table.GetColumnCount());
  dlg.m_nRules = table.GetRules();
  dlg.m_strBgColor = table.GetBgColor();
  dlg.m_strBorderColor = table.GetBorderColor();
  dlg.m_strBorderWidth = table.GetBorder();
  dlg.m_strCellSpacing = table.GetCellSpacing();
  dlg.m_strCellPadding = table.GetCellPadding();
  CHtmlEditor::cHtmlStyle style = table.GetStyle();
  dlg.m_strWidth = style.GetProperty(spWidth);
  // The unit is taken off for the dialog and put back after it, so "120px" is shown as "120" while
  // "50%" is shown as it is.
  dlg.m_strWidth.Replace("px", "");
  dlg.m_strHeight = style.GetProperty(spHeight);
  dlg.m_strHeight.Replace("px", "");
  if (dlg.DoModal() != IDOK) return;
  table.SetRules(dlg.m_nRules);
  table.SetBgColor(dlg.m_strBgColor);
  table.SetBorderColor(dlg.m_strBorderColor);
  table.SetBorder(dlg.m_strBorderWidth);
  table.SetCellSpacing(dlg.m_strCellSpacing);
  table.SetCellPadding(dlg.m_strCellPadding);
  // A bare number gets its unit back; a percentage stays, and an empty field goes to SetProperty
  // still empty.
  for (CString* length : {&dlg.m_strWidth, &dlg.m_strHeight})
    if (!length->IsEmpty() && length->Find('%') < 0) *length += "px";
  style.SetProperty(spWidth, dlg.m_strWidth);
  style.SetProperty(spHeight, dlg.m_strHeight);
}

void CHyperToolBar::EditHrProperties() {
  if (!m_pEditor) return;
  CHtmlEditor::cHtmlHR hr = m_pEditor->GetDocument().GetSelectedElement(true).As<CHtmlEditor::cHtmlHR>();
  if (!hr.Valid()) {
    ShowError("Please select a <HR> element. (horizontal line)");
    return;
  }
  CHyperHrProperties dlg(this);
  // Property 0 goes with the colour field, 1 with the size and 2 with the width; the calls after
  // the dialog must use the same numbers.
  dlg.m_strColor = hr.GetProperty(0);
  dlg.m_strWidth = hr.GetProperty(2);
  dlg.m_strSize = hr.GetProperty(1);
  // The dialog counts the other way round from the flag: 0 is shaded and 1 is not. On the way back
  // any value but 1 shades.
  dlg.m_nShading = hr.IsShaded() ? 0 : 1;
  if (dlg.DoModal() != IDOK) return;
  hr.SetProperty(0, dlg.m_strColor);
  hr.SetProperty(2, dlg.m_strWidth);
  hr.SetProperty(1, dlg.m_strSize);
  hr.SetShaded(dlg.m_nShading != 1);
}

void CHyperToolBar::EditParagraphProperties() {
  if (!m_pEditor) return;
  CHyperParagraphProp dlg(nullptr);
  CArray<IHTMLElement*, IHTMLElement*> paragraphs;
  int count = 0;
  m_pEditor->GetDocument().GetSelectedParagraphs(paragraphs, &count);
  // The first paragraph of the selection is the one edited.
  CHtmlEditor::cHtmlParagraph paragraph(paragraphs.GetSize() > 0 ? paragraphs[0] : nullptr);
  // The references held by the array are given up here, after the first element has gone into its
  // wrapper; releasing earlier could leave the wrapper a dead pointer to start from.
  for (INT_PTR i = 0; i < paragraphs.GetSize(); ++i)
    if (paragraphs[i]) paragraphs[i]->Release();
  if (!paragraph.Valid()) {
    ShowError("Please set the cursor into a paragraph!");
    return;
  }
  CHtmlEditor::cHtmlStyle style = paragraph.GetStyle();
  // This list and properties below run in parallel: field i is read from and written to property
  // i, and both loops count to 7. A new field needs an entry at the same place in both and a new
  // count.
  CString* const fields[] = {&dlg.m_strSpaceBefore, &dlg.m_strSpaceAfter,  &dlg.m_strLeftIndent,   &dlg.m_strRightIndent,
                             &dlg.m_strFirstIndent, &dlg.m_strLineHeight, &dlg.m_strLetterSpacing};
  const int properties[] = {spMarginTop, spMarginBottom, spMarginLeft, spMarginRight,
                            spTextIndent, spLineHeight, spLetterSpacing};
  for (int i = 0; i < 7; ++i) *fields[i] = style.GetProperty(properties[i]);
  dlg.m_nAlign = paragraph.GetAlign();
  if (dlg.DoModal() != IDOK) return;
  for (int i = 0; i < 7; ++i) style.SetProperty(properties[i], *fields[i]);
  paragraph.SetAlign(dlg.m_nAlign);
}
