// The HTML editor's way about the document: up to the element that matters, the page's
// skeleton, the element under the selection; appending, pasting, the whole text.
#include <afxdisp.h>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// Moves through the page's element tree, adds nodes to it and reads or replaces what is selected.
// COM calls hand back raw pointers; Wrap turns each into a cHtmlElement and releases the raw
// reference, so a null or failed lookup simply becomes an empty wrapper. The skeleton getters
// fetch the first element of a tag name, and GetBodyElement can build on them to create a body.
// Selection work asks for a control range first and for a text range after that, since the two
// kinds need different handling.
CHtmlEditor::cHtmlElement Wrap(IHTMLElement* e) {
  CHtmlEditor::cHtmlElement out(e);
  if (e) e->Release();
  return out;
}

// The caller owns the result and must release it or pass it to Wrap; null in, or an interface not
// supported, gives null.
template <class I>
I* QueryFrom(IUnknown* u, REFIID iid) {
  I* out = nullptr;
  if (u) u->QueryInterface(iid, (void**)&out);
  return out;
}

}  // namespace

// Steps back over siblings that aren't elements, such as text, and gives an empty wrapper when
// none is left.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDomNode::GetPreviousElement() const {
  HtmlRef<IHTMLDOMNode> cur = m_pNode;
  while (cur) {
    IHTMLDOMNode* prev = nullptr;
    if (FAILED(cur->get_previousSibling(&prev)) || !prev) return cHtmlElement();
    HtmlRef<IHTMLDOMNode> p;
    // p owns prev from here, so prev stays alive while it is queried and then becomes the next
    // starting point.
    p.Attach(prev);
    if (IHTMLElement* e = QueryFrom<IHTMLElement>(prev, IID_IHTMLElement)) return Wrap(e);
    cur = p;
  }
  return cHtmlElement();
}

// Gives back the node as the document reports it after the insertion, or an empty wrapper on
// failure.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDomNode::AppendChild(const cHtmlElement& child) {
  IHTMLDOMNode* added = nullptr;
  if (!m_pNode || !child.Node() || FAILED(m_pNode->appendChild(child.Node(), &added)) || !added)
    return cHtmlElement();
  IHTMLElement* e = QueryFrom<IHTMLElement>(added, IID_IHTMLElement);
  added->Release();
  return Wrap(e);
}

CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlElement::GetParentElement() const {
  IHTMLElement* parent = nullptr;
  if (!m_pElement || FAILED(m_pElement->get_parentElement(&parent))) return cHtmlElement();
  return Wrap(parent);
}

// Climbs while the tag is in a list written like "<FONT><B>". The brackets make it a whole-name
// match, so B is not found in "<BR>". The element itself is tested first, and the result is empty
// if every ancestor is in the list.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlElement::SkipParentTags(const CString& tagList) const {
  cHtmlElement cur = *this;
  while (cur.Valid()) {
    if (tagList.Find("<" + cur.GetTagName() + ">") < 0) break;
    cur = cur.GetParentElement();
  }
  return cur;
}

CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlElement::AppendNewChild(const CString& tag) {
  IDispatch* d = nullptr;
  if (!m_pElement || FAILED(m_pElement->get_document(&d)) || !d) return cHtmlElement();
  // The element's own document must create the node, so it is asked for here and not passed in.
  IHTMLDocument2* doc = QueryFrom<IHTMLDocument2>(d, IID_IHTMLDocument2);
  d->Release();
  if (!doc) return cHtmlElement();
  BSTR t = kr::afx::BstrFromText(tag);
  IHTMLElement* made = nullptr;
  HRESULT hr = doc->createElement(t, &made);
  SysFreeString(t);
  doc->Release();
  if (FAILED(hr) || !made) return cHtmlElement();
  return AppendChild(Wrap(made));
}

bool CHtmlEditor::cHtmlElement::SetAttribute(const CString& name, const CString& value) {
  if (!m_pElement) return false;
  BSTR n = kr::afx::BstrFromText(name);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = kr::afx::BstrFromText(value);
  // Flag 0 makes the attribute name match without regard to case.
  HRESULT hr = m_pElement->setAttribute(n, v, 0);
  VariantClear(&v);
  SysFreeString(n);
  return SUCCEEDED(hr);
}

void CHtmlEditor::cHtmlHR::SetProperty(int which, const CString& value) {
  // 0 is colour, 1 size and 2 width, the same numbers as in GetProperty; others are ignored.
  if (!m_pHR || which < 0 || which > 2) return;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = kr::afx::BstrFromText(value);
  if (which == 0) m_pHR->put_color(v);
  else if (which == 1) m_pHR->put_size(v);
  else m_pHR->put_width(v);
  VariantClear(&v);
}

CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDocument::GetHtmlElement() const {
  IHTMLElementCollection* c = nullptr;
  GetElementsByTagName("HTML", &c);
  // c may be null here; GetCollectionElement then gives an empty wrapper.
  cHtmlElement e = GetCollectionElement(0, c);
  if (c) c->Release();
  return e;
}

CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDocument::GetHeadElement() const {
  IHTMLElementCollection* c = nullptr;
  GetElementsByTagName("HEAD", &c);
  cHtmlElement e = GetCollectionElement(0, c);
  if (c) c->Release();
  return e;
}

// Makes a missing BODY only when create is set and there is an HTML element to hold it.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDocument::GetBodyElement(bool create) {
  IHTMLElementCollection* c = nullptr;
  GetElementsByTagName("BODY", &c);
  cHtmlElement body = GetCollectionElement(0, c);
  if (c) c->Release();
  if (!body.Valid() && create) {
    cHtmlElement html = GetHtmlElement();
    if (html.Valid()) body = html.AppendNewChild("BODY");
  }
  // Done even when create is false, so a plain lookup can change a page whose body is blank.
  if (body.Valid() && body.IsEmpty()) body.SetInnerHtml("<P></P>");
  return body;
}

CString CHtmlEditor::cHtmlDocument::GetDocumentHtml() const {
  cHtmlElement html = GetHtmlElement();
  // GetOuterHtml gives text with character references; they are decoded here for the caller.
  return html.Valid() ? DecodeCharRefs(html.GetOuterHtml()) : CString();
}

// For selected controls this is the first one, for text the element enclosing the range. With
// allowCaret false, a text range with nothing in it gives an empty wrapper.
CHtmlEditor::cHtmlElement CHtmlEditor::cHtmlDocument::GetSelectedElement(bool allowCaret) const {
  IHTMLSelectionObject* sel = nullptr;
  if (!m_pDoc2 || FAILED(m_pDoc2->get_selection(&sel)) || !sel) return cHtmlElement();
  IDispatch* made = nullptr;
  HRESULT hr = sel->createRange(&made);
  sel->Release();
  if (FAILED(hr) || !made) return cHtmlElement();
  HtmlRef<IDispatch> range;
  // range takes over the reference, so every return below releases it.
  range.Attach(made);
  if (HtmlRef<IHTMLControlRange> controls = range.As<IHTMLControlRange>(IID_IHTMLControlRange)) {
    IHTMLElement* first = nullptr;
    controls->item(0, &first);
    return Wrap(first);
  }
  HtmlRef<IHTMLTxtRange> text = range.As<IHTMLTxtRange>(IID_IHTMLTxtRange);
  if (!text) return cHtmlElement();
  IHTMLElement* parent = nullptr;
  text->parentElement(&parent);
  cHtmlElement e = Wrap(parent);
  if (!allowCaret) {
    BSTR b = nullptr;
    text->get_text(&b);
    bool caret = !b || SysStringLen(b) == 0;
    SysFreeString(b);
    if (caret) return cHtmlElement();
  }
  return e;
}

// Replaces the selection with html. Selected controls can't take pasted HTML themselves, so they
// are removed first and the paste goes into the text range left behind.
bool CHtmlEditor::cHtmlDocument::PasteHtml(const CString& html) {
  IHTMLSelectionObject* sel = nullptr;
  if (!m_pDoc2 || FAILED(m_pDoc2->get_selection(&sel)) || !sel) return false;
  HtmlRef<IHTMLSelectionObject> held;
  held.Attach(sel);
  IDispatch* made = nullptr;
  if (FAILED(sel->createRange(&made)) || !made) return false;
  HtmlRef<IDispatch> range;
  range.Attach(made);
  if (HtmlRef<IHTMLControlRange> controls = range.As<IHTMLControlRange>(IID_IHTMLControlRange)) {
    LONG n = 0;
    controls->get_length(&n);
    for (LONG i = 0; i < n; ++i) {
      IHTMLElement* e = nullptr;
      controls->item(i, &e);
      Wrap(e).Remove();
    }
    // range still owns the old pointer; clearing made keeps it from being attached a second time
    // if createRange gives nothing.
    made = nullptr;
    // The old range describes the removed controls, so a new one is needed for the paste.
    if (FAILED(sel->createRange(&made)) || !made) return false;
    range.Attach(made);
  }
  HtmlRef<IHTMLTxtRange> text = range.As<IHTMLTxtRange>(IID_IHTMLTxtRange);
  if (!text) return false;
  BSTR h = kr::afx::BstrFromText(html);
  HRESULT hr = text->pasteHTML(h);
  SysFreeString(h);
  return SUCCEEDED(hr);
}

void CHtmlEditor::MakeImageSourcesAbsolute() {
  // A blank page has no address of its own to resolve relative sources against.
  if (m_Document.GetUrl() == "about:blank") return;
  IHTMLElementCollection* c = nullptr;
  long n = m_Document.GetElementsByTagName("IMG", &c);
  for (long i = 0; i < n; ++i) {
    cHtmlElement e = GetCollectionElement(i, c);
    IHTMLElement* el = e.GetElement();
    cHtmlImg img(el);
    if (el) el->Release();
    // GetHref reads the address as resolved by MSHTML; writing it back makes the source absolute.
    if (img.Valid()) img.SetSrc(img.GetHref());
  }
  if (c) c->Release();
}
