// The HTML editor's document wrappers.
#include <afxdisp.h>
#include <mshtmcid.h>

#include <cstring>
#include <string>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// A text for the document: the code page's text as a BSTR the caller frees.
BSTR Wide(const CString& s) { return kr::afx::BstrFromText(s); }

// A getter's BSTR as text with references (freed here), "" when the call failed.
template <class F>
CString RefText(F get) {
  BSTR b = nullptr;
  if (FAILED(get(&b))) {
    // BstrToRefText frees the string on the good path, so the failed path must do it here.
    SysFreeString(b);
    return CString();
  }
  return BstrToRefText(b);
}

// A getter's VARIANT as text by the variant rule.
template <class F>
CString VarText(F get) {
  VARIANT v;
  // Must come before the call: VariantClear runs even when the getter failed and never filled v.
  VariantInit(&v);
  CString out;
  if (SUCCEEDED(get(&v))) out = VariantToText(v);
  VariantClear(&v);
  return out;
}

// Works on its own copy, taken by value, so the caller's text is unchanged.
CString Trimmed(CString s) {
  s.Trim(" \t\r\n");
  return s;
}

long LengthOf(IHTMLElementCollection* c) {
  LONG n = 0;
  // A null collection or a failed call counts as empty, which lets callers loop on the result
  // unchecked.
  if (!c || FAILED(c->get_length(&n))) return 0;
  return n;
}

}  // namespace

// ---- nodes and elements ----
bool CHtmlEditor::cHtmlDomNode::Remove() {
  HtmlRef<IHTMLDOMNode> removed;
  IHTMLDOMNode* out = nullptr;
  // VARIANT_TRUE takes the children out along with the node.
  HRESULT hr = m_pNode->removeNode(VARIANT_TRUE, &out);
  // The call hands back a reference to the removed node; removed holds it and releases it on
  // return.
  removed.Attach(out);
  return SUCCEEDED(hr);
}

bool CHtmlEditor::cHtmlDomNode::RemoveKeepContent() {
  HtmlRef<IHTMLDOMNode> removed;
  IHTMLDOMNode* out = nullptr;
  // VARIANT_FALSE takes out just the node and leaves its children in its place.
  HRESULT hr = m_pNode->removeNode(VARIANT_FALSE, &out);
  removed.Attach(out);
  return SUCCEEDED(hr);
}

CHtmlEditor::cHtmlElement::cHtmlElement(IHTMLElement* element) : m_pElement(element) {
  // The node methods inherited from cHtmlDomNode work on m_pNode, so it has to point at the same
  // element.
  m_pNode = m_pElement.As<IHTMLDOMNode>(IID_IHTMLDOMNode);
}

// Adds a reference for the caller, who must release the result when it isn't null.
IHTMLElement* CHtmlEditor::cHtmlElement::GetElement() const {
  if (m_pElement) m_pElement->AddRef();
  return m_pElement.get();
}
// Reads straight through m_pElement, as the text and HTML getters below do, so the wrapper must be
// Valid before the call.
CString CHtmlEditor::cHtmlElement::GetTagName() const {
  return RefText([&](BSTR* b) { return m_pElement->get_tagName(b); });
}
CString CHtmlEditor::cHtmlElement::GetInnerText() const {
  return RefText([&](BSTR* b) { return m_pElement->get_innerText(b); });
}
CString CHtmlEditor::cHtmlElement::GetInnerHtml() const {
  return RefText([&](BSTR* b) { return m_pElement->get_innerHTML(b); });
}
CString CHtmlEditor::cHtmlElement::GetOuterHtml() const {
  return RefText([&](BSTR* b) { return m_pElement->get_outerHTML(b); });
}
// Blanks, tabs and line breaks alone count as empty; markup such as "<P></P>" does not.
bool CHtmlEditor::cHtmlElement::IsEmpty() const { return Trimmed(GetInnerHtml()).IsEmpty(); }

CString CHtmlEditor::cHtmlElement::GetAttribute(const CString& name) const {
  BSTR n = Wide(name);
  // Flag 0 ignores the case of the name. A failed call gives "", the same as an attribute with
  // empty text.
  CString out = VarText([&](VARIANT* v) { return m_pElement->getAttribute(n, 0, v); });
  SysFreeString(n);
  return out;
}
bool CHtmlEditor::cHtmlElement::RemoveAttribute(const CString& name) {
  BSTR n = Wide(name);
  VARIANT_BOOL done = VARIANT_FALSE;
  HRESULT hr = m_pElement->removeAttribute(n, 0, &done);
  SysFreeString(n);
  // The call can succeed with nothing removed, for instance when the attribute isn't there; done
  // tells the two apart.
  return SUCCEEDED(hr) && done;
}
bool CHtmlEditor::cHtmlElement::SetInnerHtml(const CString& html) {
  BSTR h = Wide(html);
  HRESULT hr = m_pElement->put_innerHTML(h);
  SysFreeString(h);
  return SUCCEEDED(hr);
}
bool CHtmlEditor::cHtmlElement::SetOuterHtml(const CString& html) {
  BSTR h = Wide(html);
  HRESULT hr = m_pElement->put_outerHTML(h);
  SysFreeString(h);
  return SUCCEEDED(hr);
}
// The text goes in as HTML and is not escaped, which is how InsertCell can pass "&nbsp;".
bool CHtmlEditor::cHtmlElement::SetParagraphContent(const CString& text) { return SetInnerHtml("<P>" + text + "</P>"); }
// The two flags choose among four places: inside gives just after the opening tag or just before
// the closing one, otherwise just before or just after the whole element.
bool CHtmlEditor::cHtmlElement::InsertHtml(const CString& html, bool atStart, bool inside) {
  const char* where = inside ? (atStart ? "afterBegin" : "beforeEnd") : (atStart ? "beforeBegin" : "afterEnd");
  BSTR w = Wide(where), h = Wide(html);
  HRESULT hr = m_pElement->insertAdjacentHTML(w, h);
  SysFreeString(w);
  SysFreeString(h);
  return SUCCEEDED(hr);
}
// Returns the number of child elements. If children is given, the caller owns the collection put
// there; it is null when the call fails.
long CHtmlEditor::cHtmlElement::GetChildren(IHTMLElementCollection** children) const {
  if (children) *children = nullptr;
  IDispatch* d = nullptr;
  if (FAILED(m_pElement->get_children(&d)) || !d) return 0;
  IHTMLElementCollection* c = nullptr;
  d->QueryInterface(IID_IHTMLElementCollection, (void**)&c);
  d->Release();
  long n = LengthOf(c);
  // Ownership goes to the caller if wanted, otherwise the collection is released here, after the
  // count was taken.
  if (children) *children = c;
  else if (c) c->Release();
  return n;
}
CHtmlEditor::cHtmlStyle CHtmlEditor::cHtmlElement::GetStyle() const {
  IHTMLStyle* s = nullptr;
  if (FAILED(m_pElement->get_style(&s)) || !s) return cHtmlStyle();
  cHtmlStyle out(s);
  s->Release();
  return out;
}
// Turns a heading into a bold paragraph with a matching font size. The tag is expected with
// brackets, as in "<H1>".
bool CHtmlEditor::cHtmlElement::HeadingToParagraph(const CString& tag) {
  static const char* kHeadings[] = {"<H1>", "<H2>", "<H3>", "<H4>", "<H5>", "<H6>"};
  // Kept for a tag that isn't in the list. Otherwise size is 6 - i: H1 gives 6, H3 gives 4 and H6
  // gives 1.
  int size = 2;
  for (int i = 0; i < 6; ++i)
    if (tag == kHeadings[i]) size = 6 - i;
  CString html;
  html.Format("<P><FONT size=%d><B>%s</B></FONT></P>", size, (LPCTSTR)GetInnerHtml());
  // The paragraph goes in behind the heading before the heading is removed, so a failed insert
  // leaves the content where it was.
  if (!InsertHtml(html, false, false)) return false;
  return Remove();
}

// ---- tables ----
CHtmlEditor::cHtmlTableCell::cHtmlTableCell(IHTMLElement* element)
    : cHtmlElement(element), m_pCell(m_pElement.As<IHTMLTableCell>(IID_IHTMLTableCell)) {}
long CHtmlEditor::cHtmlTableCell::GetColSpan() const {
  // A failed call counts as a span of 1, so column sums still move on by one for each cell.
  LONG n = 1;
  return SUCCEEDED(m_pCell->get_colSpan(&n)) ? n : 1;
}
bool CHtmlEditor::cHtmlTableCell::SetColSpan(long n) { return SUCCEEDED(m_pCell->put_colSpan(n)); }
long CHtmlEditor::cHtmlTableCell::GetRowSpan() const {
  // Same fallback as the column span; GetLayout then treats the cell as not spanning rows.
  LONG n = 1;
  return SUCCEEDED(m_pCell->get_rowSpan(&n)) ? n : 1;
}

CHtmlEditor::cHtmlTableRow::cHtmlTableRow(IHTMLElement* element)
    : cHtmlElement(element), m_pRow(m_pElement.As<IHTMLTableRow>(IID_IHTMLTableRow)) {}
// A failed call gives 0, which can't be told from the first row.
long CHtmlEditor::cHtmlTableRow::GetRowIndex() const {
  LONG n = 0;
  m_pRow->get_rowIndex(&n);
  return n;
}
long CHtmlEditor::cHtmlTableRow::GetCellCount() const {
  IHTMLElementCollection* c = nullptr;
  if (FAILED(m_pRow->get_cells(&c)) || !c) return 0;
  long n = LengthOf(c);
  c->Release();
  return n;
}

CHtmlEditor::cHtmlTable::cHtmlTable(IHTMLElement* element)
    : cHtmlElement(element), m_pTable(m_pElement.As<IHTMLTable>(IID_IHTMLTable)) {}
long CHtmlEditor::cHtmlTable::GetRowCount() const {
  IHTMLElementCollection* c = nullptr;
  // Needs a table interface, so the wrapper must be Valid; a failed call gives 0, which GetLayout
  // treats as no table to map.
  if (FAILED(m_pTable->get_rows(&c)) || !c) return 0;
  long n = LengthOf(c);
  c->Release();
  return n;
}
bool CHtmlEditor::cHtmlTable::SetRules(int n) {
  static const char* kRules[] = {"all", "rows", "cols", "none"};
  // Numbers outside 0 to 3 fall back to "all".
  BSTR r = Wide(kRules[n < 0 || n > 3 ? 0 : n]);
  HRESULT hr = m_pTable->put_rules(r);
  SysFreeString(r);
  return SUCCEEDED(hr);
}
// Undoes SetRules' numbering. Anything else, a missing value included, reads as 0, so 0 doesn't
// prove that "all" was set.
int CHtmlEditor::cHtmlTable::GetRules() const {
  CString r = RefText([&](BSTR* b) { return m_pTable->get_rules(b); });
  if (r.CompareNoCase("cols") == 0) return 2;
  if (r.CompareNoCase("rows") == 0) return 1;
  if (r.CompareNoCase("none") == 0) return 3;
  return 0;
}
CString CHtmlEditor::cHtmlTable::GetBgColor() const {
  return VarText([&](VARIANT* v) { return m_pTable->get_bgColor(v); });
}
// An attribute that isn't set reads as empty and is given as "0"; spacing and padding below do the
// same with "2" and "1".
CString CHtmlEditor::cHtmlTable::GetBorder() const {
  CString s = VarText([&](VARIANT* v) { return m_pTable->get_border(v); });
  return s.IsEmpty() ? CString("0") : s;
}
CString CHtmlEditor::cHtmlTable::GetCellSpacing() const {
  CString s = VarText([&](VARIANT* v) { return m_pTable->get_cellSpacing(v); });
  return s.IsEmpty() ? CString("2") : s;
}
CString CHtmlEditor::cHtmlTable::GetCellPadding() const {
  CString s = VarText([&](VARIANT* v) { return m_pTable->get_cellPadding(v); });
  return s.IsEmpty() ? CString("1") : s;
}
CString CHtmlEditor::cHtmlTable::GetBorderColor() const {
  CString s = VarText([&](VARIANT* v) { return m_pTable->get_borderColor(v); });
  // Upper case gives one spelling to compare with: "#ff0000" becomes "#FF0000".
  s.MakeUpper();
  return s;
}

// ---- pictures, rules, paragraphs ----
CHtmlEditor::cHtmlImg::cHtmlImg(IHTMLElement* element)
    : cHtmlElement(element), m_pImg(m_pElement.As<IHTMLImgElement>(IID_IHTMLImgElement)) {}
// Reads the image's full address, not the text of its src attribute; MakeImageSourcesAbsolute
// depends on that.
CString CHtmlEditor::cHtmlImg::GetHref() const {
  return RefText([&](BSTR* b) { return m_pImg->get_href(b); });
}
bool CHtmlEditor::cHtmlImg::SetSrc(const CString& url) {
  BSTR u = Wide(url);
  HRESULT hr = m_pImg->put_src(u);
  SysFreeString(u);
  return SUCCEEDED(hr);
}

CHtmlEditor::cHtmlHR::cHtmlHR(IHTMLElement* element)
    : cHtmlElement(element), m_pHR(m_pElement.As<IHTMLHRElement>(IID_IHTMLHRElement)) {}
// The attribute says the opposite, noShade, so the value is turned round. A failed call counts as
// shaded.
bool CHtmlEditor::cHtmlHR::IsShaded() const {
  VARIANT_BOOL flat = VARIANT_FALSE;
  if (FAILED(m_pHR->get_noShade(&flat))) return true;
  return !flat;
}
void CHtmlEditor::cHtmlHR::SetShaded(bool shaded) { m_pHR->put_noShade(shaded ? VARIANT_FALSE : VARIANT_TRUE); }
// Uses SetProperty's numbers. An unset size reads as "2" and an unset width as "100%"; an unset
// colour stays empty, as does any other number.
CString CHtmlEditor::cHtmlHR::GetProperty(int which) const {
  CString s;
  if (which == 0) s = VarText([&](VARIANT* v) { return m_pHR->get_color(v); });
  else if (which == 1) s = VarText([&](VARIANT* v) { return m_pHR->get_size(v); });
  else if (which == 2) s = VarText([&](VARIANT* v) { return m_pHR->get_width(v); });
  if (s.IsEmpty() && which == 1) s = "2";
  if (s.IsEmpty() && which == 2) s = "100%";
  s.MakeUpper();
  return s;
}

CHtmlEditor::cHtmlParagraph::cHtmlParagraph(IHTMLElement* element)
    : cHtmlElement(element), m_pPara(m_pElement.As<IHTMLParaElement>(IID_IHTMLParaElement)) {}
// 0 writes an empty value, 1 to 4 are left, right, centre and justify; numbers outside the range
// act as 0.
bool CHtmlEditor::cHtmlParagraph::SetAlign(int n) {
  static const char* kAlign[] = {"", "left", "right", "center", "justify"};
  BSTR a = Wide(kAlign[n < 0 || n > 4 ? 0 : n]);
  HRESULT hr = m_pPara->put_align(a);
  SysFreeString(a);
  return SUCCEEDED(hr);
}
// Gives back SetAlign's number, ignoring case. No alignment, or a failed call, matches the empty
// entry and gives 0; -1 means a value not in the table.
int CHtmlEditor::cHtmlParagraph::GetAlign() const {
  CString a = RefText([&](BSTR* b) { return m_pPara->get_align(b); });
  // Must keep the same order as the table in SetAlign, or a number read here would set something
  // else there.
  static const char* kAlign[] = {"", "left", "right", "center", "justify"};
  for (int i = 0; i < 5; ++i)
    if (a.CompareNoCase(kAlign[i]) == 0) return i;
  return -1;
}

// ---- styles ----
CString CHtmlEditor::cHtmlStyle::GetProperty(int index) const {
  // A generic lambda because element and rule styles are unrelated interfaces that share these
  // getter names; it is the reading side of PutShared.
  auto text = [](auto* s, int i) -> CString {
    switch (i) {
      case spBackgroundColor: return VarText([&](VARIANT* v) { return s->get_backgroundColor(v); });
      case spColor: return VarText([&](VARIANT* v) { return s->get_color(v); });
      case spBorder: return RefText([&](BSTR* b) { return s->get_border(b); });
      case spBorderWidth: return RefText([&](BSTR* b) { return s->get_borderWidth(b); });
      case spBorderStyle: return RefText([&](BSTR* b) { return s->get_borderStyle(b); });
      case spFontSize: return VarText([&](VARIANT* v) { return s->get_fontSize(v); });
      case spFontFamily: return RefText([&](BSTR* b) { return s->get_fontFamily(b); });
      case spWidth: return VarText([&](VARIANT* v) { return s->get_width(v); });
      case spHeight: return VarText([&](VARIANT* v) { return s->get_height(v); });
      case spTextDecoration: return RefText([&](BSTR* b) { return s->get_textDecoration(b); });
      default: return CString();
    }
  };
  // A wrapper holds an element's style or a rule's. The element's is tried first and has the extra
  // properties below.
  if (m_pStyle) {
    IHTMLStyle* s = m_pStyle.get();
    switch (index) {
      case spMargin: return RefText([&](BSTR* b) { return s->get_margin(b); });
      case spMarginTop: return VarText([&](VARIANT* v) { return s->get_marginTop(v); });
      case spMarginLeft: return VarText([&](VARIANT* v) { return s->get_marginLeft(v); });
      case spMarginBottom: return VarText([&](VARIANT* v) { return s->get_marginBottom(v); });
      case spMarginRight: return VarText([&](VARIANT* v) { return s->get_marginRight(v); });
      case spTextIndent: return VarText([&](VARIANT* v) { return s->get_textIndent(v); });
      case spLineHeight: return VarText([&](VARIANT* v) { return s->get_lineHeight(v); });
      case spLetterSpacing: return VarText([&](VARIANT* v) { return s->get_letterSpacing(v); });
      case spTextAlign: return RefText([&](BSTR* b) { return s->get_textAlign(b); });
      // The shared ten go to the lambda; an index outside both sets gives "".
      default: return index >= 0 && index <= spTextDecoration ? text(s, index) : CString();
    }
  }
  // For a rule, margins, indents and the like read as empty, matching what SetProperty refuses to
  // write there.
  if (m_pRuleStyle && index >= 0 && index <= spTextDecoration) return text(m_pRuleStyle.get(), index);
  return CString();
}

CHtmlEditor::cHtmlStyleSheet::cHtmlStyleSheet(IHTMLStyleSheet* sheet) : m_pSheet(sheet) {
  IHTMLStyleSheetRulesCollection* rules = nullptr;
  // Attach takes over the reference from get_rules. The collection is fetched once and reused by
  // FindRule.
  if (m_pSheet && SUCCEEDED(m_pSheet->get_rules(&rules))) m_pRules.Attach(rules);
}
// Gives the style of the first rule whose selector matches, or an empty one, which makes
// SetRuleProperty add a rule.
CHtmlEditor::cHtmlStyle CHtmlEditor::cHtmlStyleSheet::FindRule(const CString& selector) const {
  LONG n = 0;
  if (!m_pRules || FAILED(m_pRules->get_length(&n))) return cHtmlStyle();
  for (LONG i = 0; i < n; ++i) {
    IHTMLStyleSheetRule* rule = nullptr;
    if (FAILED(m_pRules->item(i, &rule)) || !rule) continue;
    HtmlRef<IHTMLStyleSheetRule> held;
    // held releases the rule on every way out of this pass, the continue below included.
    held.Attach(rule);
    CString text = RefText([&](BSTR* b) { return rule->get_selectorText(b); });
    // The whole selector text is compared, ignoring case: "p" finds "P" but not "P, TD".
    if (text.CompareNoCase(selector) != 0) continue;
    IHTMLRuleStyle* style = nullptr;
    if (FAILED(rule->get_style(&style)) || !style) return cHtmlStyle();
    cHtmlStyle out(style);
    // out has its own reference to the style and stays good after the rule is released.
    style->Release();
    return out;
  }
  return cHtmlStyle();
}
bool CHtmlEditor::cHtmlStyleSheet::AddRule(const CString& selector, int index, const CString& value) {
  static const char* kNames[] = {"background-color:", "color:", "border:", "border-width:", "border-style:",
                                 "font-size:", "font-family:", "width:", "height:", "text-decoration:"};
  // Past the table there is no CSS name: no rule with a made-up one.
  if (index < 0 || index > spTextDecoration || !m_pSheet) return false;
  // The table's order must match the enum's. For spColor and "red" the style text becomes
  // "color:red".
  BSTR sel = Wide(selector), style = Wide(CString(kNames[index]) + value);
  LONG at = -1;
  // -1 puts the new rule at the end of the sheet.
  HRESULT hr = m_pSheet->addRule(sel, style, -1, &at);
  SysFreeString(sel);
  SysFreeString(style);
  return SUCCEEDED(hr);
}

// ---- the document ----
void CHtmlEditor::cHtmlDocument::Assign(IDispatch* document, CHtmlEditor* editor) {
  m_pEditor = editor;
  HtmlRef<IDispatch> d;
  // Takes over the caller's reference to document, so the caller must not release it afterwards.
  d.Attach(document);
  // Each interface is asked for separately, and one the document doesn't offer leaves its member
  // empty; that is why other methods test the member they need.
  m_pDoc2 = d.As<IHTMLDocument2>(IID_IHTMLDocument2);
  m_pDoc3 = d.As<IHTMLDocument3>(IID_IHTMLDocument3);
  m_pPersist = d.As<IPersistStreamInit>(IID_IPersistStreamInit);
  m_pCommands = d.As<IOleCommandTarget>(IID_IOleCommandTarget);
  m_pNode = d.As<IHTMLDOMNode>(IID_IHTMLDOMNode);
  // Forget the value belonging to the previous document.
  m_nDefaultFontSize = -1;
}
bool CHtmlEditor::cHtmlDocument::IsDesignMode() const {
  // A failed call reads as "", so it counts as not being in design mode.
  return RefText([&](BSTR* b) { return m_pDoc2->get_designMode(b); }).CompareNoCase("On") == 0;
}
bool CHtmlEditor::cHtmlDocument::SetDesignMode(bool on) {
  BSTR m = Wide(on ? "On" : "Off");
  HRESULT hr = m_pDoc2->put_designMode(m);
  SysFreeString(m);
  return SUCCEEDED(hr);
}
CString CHtmlEditor::cHtmlDocument::GetUrl() const {
  return RefText([&](BSTR* b) { return m_pDoc2->get_URL(b); });
}
// Returns the number of matches. With out given, the caller must release the collection; with
// null, it is released here and just the count remains.
long CHtmlEditor::cHtmlDocument::GetElementsByTagName(const CString& tag, IHTMLElementCollection** out) const {
  // Cleared first, so a caller can test and release it even when the call fails.
  if (out) *out = nullptr;
  BSTR t = Wide(tag);
  IHTMLElementCollection* c = nullptr;
  HRESULT hr = m_pDoc3->getElementsByTagName(t, &c);
  SysFreeString(t);
  if (FAILED(hr) || !c) return 0;
  long n = LengthOf(c);
  if (out) *out = c;
  else c->Release();
  return n;
}
DWORD CHtmlEditor::cHtmlDocument::QueryStatus(DWORD command) const {
  ULONG flags = command;
  if (!m_pCommands || FAILED(m_pCommands->QueryStatus(&CGID_MSHTML, 1, &flags))) return 0;
  return flags;
}
bool CHtmlEditor::cHtmlDocument::SetHtml(const CString& html) {
  // Plain ASCII in the stream: every other character as a reference.
  CString ascii = BstrToRefText(Wide(html));
  cStreamReader reader;
  // The length is passed along, so the reader doesn't have to look for a closing zero.
  reader.SetData((LPCTSTR)ascii, (size_t)ascii.GetLength());
  // Without a stream interface nothing is loaded and the result is false.
  HRESULT hr = m_pPersist ? m_pPersist->Load(&reader) : E_FAIL;
  // Started whether or not the load succeeded, so the editor's timer also runs after a failure.
  if (m_pEditor) m_pEditor->StartLoadTimer();
  return SUCCEEDED(hr);
}

// Hands out the text piece by piece. With 10 bytes and a count of 4 the calls give 4, 4 and 2
// bytes, then S_FALSE with 0.
HRESULT CHtmlEditor::cStreamReader::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (!buffer) return E_POINTER;
  static_cast<char*>(buffer)[0] = 0;
  if (m_pos >= m_data.size()) return S_FALSE;
  // Never more than what is left, so the last piece may be shorter than asked for.
  size_t n = std::min((size_t)count, m_data.size() - m_pos);
  // The end was tested above, so n is 0 just when count is 0; the position then goes back to the
  // start.
  if (n < 1) {
    m_pos = 0;
    return S_FALSE;
  }
  std::memcpy(buffer, m_data.data() + m_pos, n);
  if (read) *read = (ULONG)n;
  m_pos += n;
  return S_OK;
}

// Copies the selection as HTML and as plain text. For selected controls just the first is taken;
// for text the range supplies both forms.
HRESULT CHtmlEditor::cHtmlDocument::CopySelection() const {
  IHTMLSelectionObject* sel = nullptr;
  if (!m_pDoc2 || FAILED(m_pDoc2->get_selection(&sel)) || !sel) return E_FAIL;
  HtmlRef<IHTMLSelectionObject> held;
  held.Attach(sel);
  IDispatch* made = nullptr;
  if (FAILED(sel->createRange(&made)) || !made) return E_FAIL;
  HtmlRef<IDispatch> range;
  range.Attach(made);
  CString html, text;
  if (HtmlRef<IHTMLControlRange> controls = range.As<IHTMLControlRange>(IID_IHTMLControlRange)) {
    IHTMLElement* first = nullptr;
    if (SUCCEEDED(controls->item(0, &first)) && first) {
      cHtmlElement e(first);
      // e holds its own reference, so this one can go before the HTML is read.
      first->Release();
      html = e.GetOuterHtml();
      text = e.GetInnerText();
    }
  } else if (HtmlRef<IHTMLTxtRange> t = range.As<IHTMLTxtRange>(IID_IHTMLTxtRange)) {
    BSTR b = nullptr;
    if (SUCCEEDED(t->get_htmlText(&b)) && b) html = kr::afx::TextFromBstr(b);
    // TextFromBstr leaves the string to its caller, unlike BstrToRefText, so it is freed here.
    SysFreeString(b);
    // Cleared so that a failed get_text doesn't lead to freeing the first string twice.
    b = nullptr;
    if (SUCCEEDED(t->get_text(&b)) && b) text = kr::afx::TextFromBstr(b);
    SysFreeString(b);
  }
  // Either form alone is enough to copy; with both empty, CopyHtmlToClipboard isn't called.
  if (html.IsEmpty() && text.IsEmpty()) return E_FAIL;
  // The HTML goes out as ASCII with references, the plain text unchanged. BstrToRefText frees the
  // string that Wide makes.
  return CopyHtmlToClipboard(BstrToRefText(Wide(html)), text);
}

// Puts markup round the selected text by reading its HTML and pasting it back. With "<B>" and
// "</B>", a selection of abc becomes <B>abc</B>.
bool CHtmlEditor::cHtmlDocument::WrapSelection(const CString& before, const CString& after) {
  IHTMLSelectionObject* sel = nullptr;
  if (!m_pDoc2 || FAILED(m_pDoc2->get_selection(&sel)) || !sel) return false;
  HtmlRef<IHTMLSelectionObject> held;
  held.Attach(sel);
  IDispatch* made = nullptr;
  if (FAILED(sel->createRange(&made)) || !made) return false;
  HtmlRef<IDispatch> range;
  range.Attach(made);
  HtmlRef<IHTMLTxtRange> t = range.As<IHTMLTxtRange>(IID_IHTMLTxtRange);
  // Selected controls give no text range, so they are refused here with nothing changed.
  if (!t) return false;
  BSTR b = nullptr;
  if (FAILED(t->get_htmlText(&b)) || !b) return false;
  // BstrToRefText frees b, so there is no SysFreeString for it here.
  CString inner = StripOuterTag(BstrToRefText(b), "Div");
  BSTR h = Wide(before + inner + after);
  // Pasting replaces the selected text, so inner has to be part of what is pasted or the selection
  // would be lost.
  HRESULT hr = t->pasteHTML(h);
  SysFreeString(h);
  return SUCCEEDED(hr);
}
