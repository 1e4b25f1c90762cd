// The HTML document's scripting interfaces over the page tree of the browser control's
// HTML view (or a document of its own): documents, nodes, elements and their kinds,
// styles and style sheets, the selection and its ranges. Only the members the programs
// call are here; their order is ours. Texts are UTF-16 BSTRs.
//
// An element answers QueryInterface for its kind's interface only (a TD is no
// IHTMLTable: E_NOINTERFACE); a node's object is the same while anyone holds it.
#pragma once

#include "win/ole_ui.h"

struct IHTMLElement;
struct IHTMLElementCollection;
struct IHTMLStyle;
struct IHTMLRuleStyle;
struct IHTMLStyleSheet;
struct IHTMLStyleSheetsCollection;
struct IHTMLStyleSheetRulesCollection;
struct IHTMLSelectionObject;
struct IHTMLDOMNode;

extern "C" const IID IID_IHTMLDocument2;
extern "C" const IID IID_IHTMLDocument3;
extern "C" const IID IID_IPersistStreamInit;
extern "C" const IID IID_IHTMLDOMNode;
extern "C" const IID IID_IHTMLElement;
extern "C" const IID IID_IHTMLElementCollection;
extern "C" const IID IID_IHTMLTable;
extern "C" const IID IID_IHTMLTableRow;
extern "C" const IID IID_IHTMLTableCell;
extern "C" const IID IID_IHTMLImgElement;
extern "C" const IID IID_IHTMLHRElement;
extern "C" const IID IID_IHTMLParaElement;
extern "C" const IID IID_IHTMLInputTextElement;
extern "C" const IID IID_IHTMLStyle;
extern "C" const IID IID_IHTMLRuleStyle;
extern "C" const IID IID_IHTMLStyleSheet;
extern "C" const IID IID_IHTMLStyleSheetsCollection;
extern "C" const IID IID_IHTMLStyleSheetRulesCollection;
extern "C" const IID IID_IHTMLStyleSheetRule;
extern "C" const IID IID_IHTMLSelectionObject;
extern "C" const IID IID_IHTMLTxtRange;
extern "C" const IID IID_IHTMLControlRange;
extern "C" const IID IID_IHTMLAttributeCollection;
extern "C" const IID IID_IHTMLDOMAttribute;

struct IHTMLDocument2 : IDispatch {
  // "On" or "Off" ("Inherit" reads as "Off").
  virtual HRESULT get_designMode(BSTR* p) = 0;
  virtual HRESULT put_designMode(BSTR v) = 0;
  virtual HRESULT get_URL(BSTR* p) = 0;
  virtual HRESULT get_selection(IHTMLSelectionObject** p) = 0;
  // A new element outside the document, for appendChild.
  virtual HRESULT createElement(BSTR eTag, IHTMLElement** newElem) = 0;
  virtual HRESULT get_styleSheets(IHTMLStyleSheetsCollection** p) = 0;
  // The innermost element laid out at a point of the page's window (its client area).
  virtual HRESULT elementFromPoint(LONG x, LONG y, IHTMLElement** elementHit) = 0;
};

struct IHTMLDocument3 : IDispatch {
  // "*" for every element.
  virtual HRESULT getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl) = 0;
};

// A document read from a stream: the page becomes what the stream holds.
struct IPersistStreamInit : IUnknown {
  virtual HRESULT Load(IStream* pStm) = 0;
  virtual HRESULT InitNew() = 0;
};

struct IHTMLDOMNode : IDispatch {
  // The node leaves the document: with it its content (deep), or its children stay in
  // its place.
  virtual HRESULT removeNode(VARIANT_BOOL fDeep, IHTMLDOMNode** removed) = 0;
  virtual HRESULT get_previousSibling(IHTMLDOMNode** p) = 0;
  virtual HRESULT get_nextSibling(IHTMLDOMNode** p) = 0;
  // Moves newChild (from anywhere, or made by createElement) to the end of this one.
  virtual HRESULT appendChild(IHTMLDOMNode* newChild, IHTMLDOMNode** node) = 0;
  // The element's attributes in the page's order, values as they stand (an
  // IHTMLAttributeCollection; a text or the document has none: an empty one).
  virtual HRESULT get_attributes(IDispatch** p) = 0;
};

// An attribute: its name (lower case) and its value (a VT_BSTR).
struct IHTMLDOMAttribute : IDispatch {
  virtual HRESULT get_nodeName(BSTR* p) = 0;
  virtual HRESULT get_nodeValue(VARIANT* p) = 0;
};

// The attributes of an element as they were when asked for, in their order; an item by
// its index (VT_I4) or its name.
struct IHTMLAttributeCollection : IDispatch {
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT item(VARIANT* name, IDispatch** pdisp) = 0;
};

struct IHTMLElement : IDispatch {
  // In capitals ("TD").
  virtual HRESULT get_tagName(BSTR* p) = 0;
  virtual HRESULT get_innerHTML(BSTR* p) = 0;
  virtual HRESULT put_innerHTML(BSTR v) = 0;
  virtual HRESULT get_outerHTML(BSTR* p) = 0;
  virtual HRESULT put_outerHTML(BSTR v) = 0;
  virtual HRESULT get_innerText(BSTR* p) = 0;
  virtual HRESULT put_innerText(BSTR v) = 0;
  // Names without regard to case; "className" is the class attribute. A value as a
  // VT_BSTR, VT_NULL when the element has none.
  virtual HRESULT getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) = 0;
  virtual HRESULT setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) = 0;
  virtual HRESULT removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) = 0;
  // "beforeBegin", "afterBegin", "beforeEnd", "afterEnd", without regard to case.
  virtual HRESULT insertAdjacentHTML(BSTR where, BSTR html) = 0;
  // The child elements, as an IHTMLElementCollection.
  virtual HRESULT get_children(IDispatch** p) = 0;
  virtual HRESULT get_style(IHTMLStyle** p) = 0;
  virtual HRESULT get_parentElement(IHTMLElement** p) = 0;
  // The IHTMLDocument2 the element belongs to.
  virtual HRESULT get_document(IDispatch** p) = 0;
};

struct IHTMLElementCollection : IDispatch {
  virtual HRESULT get_length(LONG* p) = 0;
  // By a number (VT_I4) in `name`, or by an id or name (VT_BSTR), the index-th of
  // that name; S_OK with null when there is none.
  virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) = 0;
};

struct IHTMLTable : IDispatch {
  virtual HRESULT get_rows(IHTMLElementCollection** p) = 0;
  // -1 appends; the row is an IHTMLTableRow's IDispatch.
  virtual HRESULT insertRow(LONG index, IDispatch** row) = 0;
  virtual HRESULT deleteRow(LONG index) = 0;
  virtual HRESULT get_rules(BSTR* p) = 0;
  virtual HRESULT put_rules(BSTR v) = 0;
  // These answer VT_BSTR, an empty one when the attribute is missing.
  virtual HRESULT get_bgColor(VARIANT* p) = 0;
  virtual HRESULT put_bgColor(VARIANT v) = 0;
  virtual HRESULT get_border(VARIANT* p) = 0;
  virtual HRESULT put_border(VARIANT v) = 0;
  virtual HRESULT get_cellSpacing(VARIANT* p) = 0;
  virtual HRESULT put_cellSpacing(VARIANT v) = 0;
  virtual HRESULT get_cellPadding(VARIANT* p) = 0;
  virtual HRESULT put_cellPadding(VARIANT v) = 0;
  virtual HRESULT get_borderColor(VARIANT* p) = 0;
  virtual HRESULT put_borderColor(VARIANT v) = 0;
};

struct IHTMLTableRow : IDispatch {
  // Among all the rows of its table.
  virtual HRESULT get_rowIndex(LONG* p) = 0;
  virtual HRESULT get_cells(IHTMLElementCollection** p) = 0;
  virtual HRESULT insertCell(LONG index, IDispatch** cell) = 0;
};

struct IHTMLTableCell : IDispatch {
  virtual HRESULT get_colSpan(LONG* p) = 0;
  virtual HRESULT put_colSpan(LONG v) = 0;
  virtual HRESULT get_rowSpan(LONG* p) = 0;
  virtual HRESULT put_rowSpan(LONG v) = 0;
  virtual HRESULT get_bgColor(VARIANT* p) = 0;
  virtual HRESULT put_bgColor(VARIANT v) = 0;
};

struct IHTMLImgElement : IDispatch {
  // The picture's address made absolute against the document's.
  virtual HRESULT get_href(BSTR* p) = 0;
  virtual HRESULT get_src(BSTR* p) = 0;
  virtual HRESULT put_src(BSTR v) = 0;
};

struct IHTMLHRElement : IDispatch {
  virtual HRESULT get_color(VARIANT* p) = 0;
  virtual HRESULT put_color(VARIANT v) = 0;
  virtual HRESULT get_size(VARIANT* p) = 0;
  virtual HRESULT put_size(VARIANT v) = 0;
  virtual HRESULT get_width(VARIANT* p) = 0;
  virtual HRESULT put_width(VARIANT v) = 0;
  virtual HRESULT get_noShade(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_noShade(VARIANT_BOOL v) = 0;
};

struct IHTMLParaElement : IDispatch {
  virtual HRESULT get_align(BSTR* p) = 0;
  virtual HRESULT put_align(BSTR v) = 0;
};

struct IHTMLInputTextElement : IDispatch {
  // In small letters, "text" when the element names none.
  virtual HRESULT get_type(BSTR* p) = 0;
};

// The style properties the programs read and write, in CSS's own words: backgroundColor
// is "background-color". A property that is not set reads as an empty text.
#define KR_HTML_STYLE_TEXT(name) \
  virtual HRESULT get_##name(BSTR* p) = 0; \
  virtual HRESULT put_##name(BSTR v) = 0;
#define KR_HTML_STYLE_VARIANT(name) \
  virtual HRESULT get_##name(VARIANT* p) = 0; \
  virtual HRESULT put_##name(VARIANT v) = 0;
#define KR_HTML_RULE_STYLE_MEMBERS            \
  KR_HTML_STYLE_VARIANT(backgroundColor)      \
  KR_HTML_STYLE_VARIANT(color)                \
  KR_HTML_STYLE_TEXT(border)                  \
  KR_HTML_STYLE_TEXT(borderWidth)             \
  KR_HTML_STYLE_TEXT(borderStyle)             \
  KR_HTML_STYLE_VARIANT(fontSize)             \
  KR_HTML_STYLE_TEXT(fontFamily)              \
  KR_HTML_STYLE_VARIANT(width)                \
  KR_HTML_STYLE_VARIANT(height)               \
  KR_HTML_STYLE_TEXT(textDecoration)

// An element's own style (its style attribute).
struct IHTMLStyle : IDispatch {
  KR_HTML_RULE_STYLE_MEMBERS
  KR_HTML_STYLE_TEXT(margin)
  KR_HTML_STYLE_VARIANT(marginTop)
  KR_HTML_STYLE_VARIANT(marginLeft)
  KR_HTML_STYLE_VARIANT(marginBottom)
  KR_HTML_STYLE_VARIANT(marginRight)
  KR_HTML_STYLE_VARIANT(textIndent)
  KR_HTML_STYLE_VARIANT(lineHeight)
  KR_HTML_STYLE_VARIANT(letterSpacing)
  KR_HTML_STYLE_TEXT(textAlign)
};

// The style of a style sheet's rule.
struct IHTMLRuleStyle : IDispatch {
  KR_HTML_RULE_STYLE_MEMBERS
};

// The page's style sheets: one a STYLE element, and one a LINK to a sheet (whose rules
// are not read).
struct IHTMLStyleSheetsCollection : IDispatch {
  virtual HRESULT get_length(LONG* p) = 0;
  // By a number (VT_I4); the sheet's IHTMLStyleSheet as a VT_DISPATCH.
  virtual HRESULT item(VARIANT* pvarIndex, VARIANT* pvarResult) = 0;
};

struct IHTMLStyleSheet : IDispatch {
  // A linked sheet's address as written; "" for a STYLE element.
  virtual HRESULT get_href(BSTR* p) = 0;
  virtual HRESULT get_rules(IHTMLStyleSheetRulesCollection** p) = 0;
  // A rule ("font-size:16") for a selector at `lIndex` (-1: the end): the STYLE
  // element's text is written again with it. The new rule's index.
  virtual HRESULT addRule(BSTR bstrSelector, BSTR bstrStyle, LONG lIndex, LONG* plNewIndex) = 0;
};

struct IHTMLStyleSheetRule;
// One rule a selector ("a, b { }" is two rules), in the sheet's order.
struct IHTMLStyleSheetRulesCollection : IDispatch {
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT item(LONG index, IHTMLStyleSheetRule** ppHTMLStyleSheetRule) = 0;
};

struct IHTMLStyleSheetRule : IDispatch {
  virtual HRESULT get_selectorText(BSTR* p) = 0;
  virtual HRESULT get_style(IHTMLRuleStyle** p) = 0;
};

// The document's selection: a caret or a stretch of text (a text range), or chosen
// elements (a picture, a rule: a control range).
struct IHTMLSelectionObject : IDispatch {
  // An IHTMLTxtRange or an IHTMLControlRange of what is selected now.
  virtual HRESULT createRange(IDispatch** range) = 0;
};

struct IHTMLTxtRange : IDispatch {
  // The smallest well-formed fragment holding the range: inline elements it starts or
  // ends in are written around their part.
  virtual HRESULT get_htmlText(BSTR* p) = 0;
  virtual HRESULT get_text(BSTR* p) = 0;
  // The innermost element holding the whole range.
  virtual HRESULT parentElement(IHTMLElement** parent) = 0;
  // The HTML in place of what the range holds; the range (and the selection) is then a
  // caret after it.
  virtual HRESULT pasteHTML(BSTR html) = 0;
};

struct IHTMLControlRange : IDispatch {
  virtual HRESULT get_length(LONG* p) = 0;
  virtual HRESULT item(LONG index, IHTMLElement** pdisp) = 0;
};
