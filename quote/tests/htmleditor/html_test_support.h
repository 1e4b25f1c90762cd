// What the editor's document tests share: texts as strings, the text node that holds a
// word, an element of the document by tag, a page loaded to be edited.
#pragma once

#include <string>

#include "htmleditor/CHtmlEditor.h"
#include "kr/web_document.h"

namespace kr::quote::html_test {

inline std::string S(const CString& s) { return std::string((LPCTSTR)s, (size_t)s.GetLength()); }

// The first text node below n holding the word.
inline kr::web::Node FindText(const kr::web::Node& n, const std::string& word) {
  if (n.IsText()) return n.Text().find(word) != std::string::npos ? n : kr::web::Node();
  for (int i = 0; i < n.ChildCount(); ++i)
    if (kr::web::Node t = FindText(n.Child(i), word)) return t;
  return kr::web::Node();
}

// The document's i-th element of that tag, or an empty one.
inline CHtmlEditor::cHtmlElement Tag(CHtmlEditor::cHtmlDocument& doc, const CString& tag, int i = 0) {
  IHTMLElementCollection* c = nullptr;
  doc.GetElementsByTagName(tag, &c);
  CHtmlEditor::cHtmlElement e = CHtmlEditor::GetCollectionElement(i, c);
  if (c) c->Release();
  return e;
}

// A page of its own, shown nowhere, in the editor and edited; its tree, or null.
inline kr::web::WebDocument* LoadEdited(CHtmlEditor& editor, const CString& html) {
  editor.GetDocument().Assign(kr::web::NewHtmlDocument("", "file:///t.htm"), &editor);
  if (!editor.GetDocument().SetHtml(html) || !editor.GetDocument().SetDesignMode(true)) return nullptr;
  return kr::web::DocumentOf(editor.GetDocument().Document2());
}

}  // namespace kr::quote::html_test
