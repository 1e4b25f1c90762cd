// The editor's clean-up: one pass over the page that brings whatever came in (a loaded
// page, a paste, the source view's text) back to the small part of HTML the editor edits.
#include <afxdisp.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "htmleditor/CHtmlEditor.h"

namespace {

// Each list is its tags written "<TAG>" one after the other; a tag belongs to a list
// when its "<TAG>" occurs in it.
const char kDeleted[] = "<COLGROUP><SCRIPT><NOSCRIPT><FRAMESET><IFRAME><LAYER><SELECT><OBJECT><APPLET><CAPTION><MAP>";
const char kWhenEmpty[] = "<A><SPAN><FONT><EM><I><STRONG><B><U><NOBR><THEAD><TFOOT><TR><TITLE>";
const char kAllowed[] = "<HTML><BODY><HEAD><DIV><BR><TABLE><TBODY><TR><TD><OL><UL><LI><HR><IMG><WBR><P>";
const char kHeadings[] = "<H1><H2><H3><H4><H5><H6>";
const char kStyleKept[] = "<FONT><TABLE><IMG><P>";

bool In(const char* list, const CString& tag) { return std::strstr(list, (LPCTSTR)tag) != nullptr; }

// An address that runs something when followed or loaded: a script scheme, or data that
// can carry a page (case, blanks and control characters inside the scheme ignored).
bool Scripted(const CString& value) {
  std::string v;
  for (int i = 0; i < value.GetLength() && v.size() < 16; ++i) {
    unsigned char c = (unsigned char)value[i];
    if (c <= ' ') continue;
    v += (char)std::tolower(c);
  }
  return v.rfind("javascript:", 0) == 0 || v.rfind("vbscript:", 0) == 0 || v.rfind("data:", 0) == 0;
}

// The names of an element's attributes as written.
std::vector<CString> AttributeNames(IHTMLElement* element) {
  std::vector<CString> out;
  IHTMLDOMNode* node = nullptr;
  if (!element || element->QueryInterface(IID_IHTMLDOMNode, (void**)&node) != S_OK || !node) return out;
  IDispatch* d = nullptr;
  IHTMLAttributeCollection* attrs = nullptr;
  if (node->get_attributes(&d) == S_OK && d) {
    d->QueryInterface(IID_IHTMLAttributeCollection, (void**)&attrs);
    d->Release();
  }
  node->Release();
  if (!attrs) return out;
  LONG n = 0;
  attrs->get_length(&n);
  for (LONG i = 0; i < n; ++i) {
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = i;
    IDispatch* a = nullptr;
    IHTMLDOMAttribute* attr = nullptr;
    if (attrs->item(&at, &a) == S_OK && a) {
      a->QueryInterface(IID_IHTMLDOMAttribute, (void**)&attr);
      a->Release();
    }
    if (!attr) continue;
    BSTR name = nullptr;
    if (attr->get_nodeName(&name) == S_OK && name) out.push_back(CString(kr::afx::TextFromBstr(name)));
    SysFreeString(name);
    attr->Release();
  }
  attrs->Release();
  return out;
}

}  // namespace

void CHtmlEditor::cHtmlDocument::CheckUnsupportedTags() {
  GetBodyElement(true);  // a page without a body gets one
  cHtmlElement html = GetHtmlElement();
  CString removed;
  CleanElement(html, removed);
  if (m_pEditor) m_pEditor->Notify(5003, false);
  if (removed.IsEmpty()) return;
  CWnd* owner = m_pEditor ? m_pEditor->GetParentWnd() : nullptr;
  CString text = "The following tags have been removed as the Editor does not support them:\n" + removed;
  ::MessageBoxA(owner ? owner->GetSafeHwnd() : nullptr, text, "Unsupported Tags", MB_OK | MB_ICONWARNING);
}

void CHtmlEditor::cHtmlDocument::CleanElement(cHtmlElement& element, CString& removed) {
  if (!element.Valid()) return;
  CString name = element.GetTagName();
  if (name.IsEmpty()) return;
  CString tag = "<" + name + ">";
  bool report = false;
  if (In(kDeleted, tag)) {
    element.Remove();
    report = true;
  } else if (tag == "<STYLE>") {
    element.Remove();
    return;
  } else if (tag == "<META>") {
    CString outer = element.GetOuterHtml();
    outer.MakeUpper();
    if (outer.Find("REFRESH") >= 0) element.Remove();
    return;
  } else if (tag == "<TH>") {
    // A header cell goes with its whole row.
    cHtmlElement parent = element.GetParentElement();
    IHTMLElement* p = parent.GetElement();
    cHtmlTableRow row(p);
    if (p) p->Release();
    if (row.Valid()) row.Remove();
    report = true;
  } else {
    // The inline style (but where the editor keeps it), the class, and every event
    // handler, not only the mouse and load ones; addresses that would run a script or
    // carry a page go too. Only what the element has is asked to go.
    IHTMLElement* e = element.GetElement();
    bool keepStyle = In(kStyleKept, tag);
    for (const CString& a : AttributeNames(e)) {
      CString lower = a;
      lower.MakeLower();
      bool go = (lower == "style" && !keepStyle) || lower == "class" || (lower.GetLength() > 2 && lower.Left(2) == "on");
      if (!go && (lower == "href" || lower == "src" || lower == "action")) go = Scripted(element.GetAttribute(a));
      if (go) element.RemoveAttribute(lower == "class" ? CString("className") : a);
    }
    if (e) e->Release();
    IHTMLElementCollection* children = nullptr;
    long n = element.GetChildren(&children);
    for (long i = n - 1; i >= 0; --i) {
      cHtmlElement child = GetCollectionElement(i, children);
      CleanElement(child, removed);
    }
    if (children) children->Release();
    if (In(kHeadings, tag)) {
      element.HeadingToParagraph(tag);
      return;
    }
    if (tag == "<P>") {
      FormatParagraph(element);
      return;
    }
    if (tag == "<TABLE>") {
      FormatTable(element);
      return;
    }
    if (In(kWhenEmpty, tag)) {
      if (element.IsEmpty()) element.Remove();
      return;
    }
    if (In(kAllowed, tag)) return;
    element.RemoveKeepContent();
    report = true;
  }
  if (report && removed.Find(tag) < 0 && !(tag.GetLength() > 1 && tag[1] == '/')) removed += " " + tag;
}
