// The HTML editor's style writers: an element's own style, a selector's rule in the
// page's own style sheet, and the standard paragraph look.
#include <afxdisp.h>

#include "htmleditor/CHtmlEditor.h"
#include "htmleditor/dom/HtmlText.h"

namespace {

// Writes CSS properties into the live page through MSHTML, for one element or for a selector. A
// property index first picks the style kind in SetProperty, then the setter: the ten shared
// properties go through PutShared, and the rest exist just for an element's own style.
// SetStyleRule finds or makes the page's own sheet, and SetRuleProperty then changes the
// selector's rule or adds one. FormatParagraph uses the same SetProperty path for a fixed look.
// Value owns the BSTR passed to a setter and frees it when it leaves scope.
struct Value {
  explicit Value(const CString& text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = kr::afx::BstrFromText(text);
  }
  ~Value() { VariantClear(&v); }
  VARIANT v;
};

// The ten properties a rule style shares with an element's.
template <class S>
HRESULT PutShared(S* s, int index, const CString& text) {
  Value val(text);
  // Borrowed from val, which frees it; some setters want the bare BSTR, others the VARIANT around
  // it.
  BSTR b = val.v.bstrVal;
  switch (index) {
    case spBackgroundColor: return s->put_backgroundColor(val.v);
    case spColor: return s->put_color(val.v);
    case spBorder: return s->put_border(b);
    case spBorderWidth: return s->put_borderWidth(b);
    case spBorderStyle: return s->put_borderStyle(b);
    case spFontSize: return s->put_fontSize(val.v);
    case spFontFamily: return s->put_fontFamily(b);
    case spWidth: return s->put_width(val.v);
    case spHeight: return s->put_height(val.v);
    case spTextDecoration: return s->put_textDecoration(b);
    default: return E_INVALIDARG;
  }
}

}  // namespace

bool CHtmlEditor::cHtmlStyle::SetProperty(int index, const CString& value) {
  // spBorderCollapse lies inside the range but has no setter here, so it is refused up front.
  if (index < 0 || index > spTextAlign || index == spBorderCollapse) return false;
  if (IHTMLStyle* s = m_pStyle.get()) {
    // Relies on the enum order: the shared ten must come first, ending at spTextDecoration.
    if (index <= spTextDecoration) return SUCCEEDED(PutShared(s, index, value));
    Value val(value);
    BSTR b = val.v.bstrVal;
    switch (index) {
      case spMargin: return SUCCEEDED(s->put_margin(b));
      case spMarginTop: return SUCCEEDED(s->put_marginTop(val.v));
      case spMarginLeft: return SUCCEEDED(s->put_marginLeft(val.v));
      case spMarginBottom: return SUCCEEDED(s->put_marginBottom(val.v));
      case spMarginRight: return SUCCEEDED(s->put_marginRight(val.v));
      case spTextIndent: return SUCCEEDED(s->put_textIndent(val.v));
      case spLineHeight: return SUCCEEDED(s->put_lineHeight(val.v));
      case spLetterSpacing: return SUCCEEDED(s->put_letterSpacing(val.v));
      case spTextAlign: return SUCCEEDED(s->put_textAlign(b));
      default: return false;
    }
  }
  if (m_pRuleStyle && index <= spTextDecoration) return SUCCEEDED(PutShared(m_pRuleStyle.get(), index, value));
  return false;
}

bool CHtmlEditor::cHtmlStyleSheet::SetRuleProperty(const CString& selector, int index, const CString& value) {
  // A rule that is found is changed in place. An index it can't take then gives false, and no
  // second rule is added.
  cHtmlStyle rule = FindRule(selector);
  if (rule.Valid()) return rule.SetProperty(index, value);
  return AddRule(selector, index, value);
}

CHtmlEditor::cHtmlStyleSheet CHtmlEditor::cHtmlDocument::GetEmbeddedStyleSheet() {
  // The first pass looks for a sheet and, finding none, appends a STYLE element to the head; the
  // next pass looks again, so the new sheet is fetched through the same collection.
  for (int made = 0;; ++made) {
    IHTMLStyleSheetsCollection* sheets = nullptr;
    if (m_pDoc2 && SUCCEEDED(m_pDoc2->get_styleSheets(&sheets)) && sheets) {
      LONG n = 0;
      sheets->get_length(&n);
      for (LONG i = 0; i < n; ++i) {
        VARIANT at, item;
        VariantInit(&at);
        VariantInit(&item);
        at.vt = VT_I4;
        at.lVal = i;
        if (FAILED(sheets->item(&at, &item))) continue;
        IHTMLStyleSheet* sheet = nullptr;
        if (item.vt == VT_DISPATCH && item.pdispVal) item.pdispVal->QueryInterface(IID_IHTMLStyleSheet, (void**)&sheet);
        // Drops the collection's reference; sheet keeps the one QueryInterface gave it.
        VariantClear(&item);
        if (!sheet) continue;
        BSTR href = nullptr;
        sheet->get_href(&href);
        // A linked sheet has an address, a STYLE block has none, so the first sheet without one is
        // taken as the page's own.
        bool own = !href || SysStringLen(href) == 0;
        SysFreeString(href);
        if (own) {
          cHtmlStyleSheet out(sheet);
          sheet->Release();
          sheets->Release();
          return out;
        }
        sheet->Release();
      }
      sheets->Release();
    }
    if (made == 2) return cHtmlStyleSheet();
    cHtmlElement head = GetHeadElement();
    if (!head.Valid()) return cHtmlStyleSheet();
    head.AppendNewChild("STYLE");
    if (made == 1) return cHtmlStyleSheet();
  }
}

bool CHtmlEditor::cHtmlDocument::SetStyleRule(const CString& selector, int index, const CString& value) {
  // Reset before anything can fail, to the same -1 that Assign sets for a new document.
  m_nDefaultFontSize = -1;
  cHtmlStyleSheet sheet = GetEmbeddedStyleSheet();
  if (!sheet.Valid()) return false;
  return sheet.SetRuleProperty(selector, index, value);
}

bool CHtmlEditor::cHtmlDocument::FormatParagraph(cHtmlElement& element) {
  cHtmlElement p = element.GetParentByTag("P");
  IHTMLElement* e = p.GetElement();
  cHtmlParagraph para(e);
  if (e) e->Release();
  // No enclosing P counts as success with nothing changed.
  if (!para.Valid()) return true;
  cHtmlStyle style = para.GetStyle();
  static const struct {
    int index;
    const char* value;
  } kLook[] = {{spMarginTop, "1"},    {spMarginBottom, "1"}, {spMarginLeft, "1"},   {spMarginRight, "1"},
               {spTextIndent, "20"}, {spLineHeight, "1"},   {spLetterSpacing, "0"}};
  for (const auto& l : kLook) style.SetProperty(l.index, l.value);
  // 1 is "left" in SetAlign's table.
  para.SetAlign(1);
  return true;
}
