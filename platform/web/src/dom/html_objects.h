// The scripting objects over a page tree (win/mshtml_web.h): one object a node while it
// is held, all of them keeping the tree alive, so a page the view has let go of stays
// readable to whoever still holds its elements.
#pragma once

#include <memory>
#include <string>

#include "dom/dom_node.h"

struct IUnknown;

namespace kr::web {

class PageTree;

// A new reference to the tree's document object (IHTMLDocument2 and the rest).
IUnknown* DocumentObjectOf(const std::shared_ptr<PageTree>& tree);
// The tree behind a document object of ours, or null.
PageTree* TreeOfDocumentObject(IUnknown* document);

// What a key does to a page being edited. It goes through the page's document, so it is
// a step of the document's undo (typing merged into one step) and what is typed takes the
// formatting toggled at the caret.
enum class KeyEdit { kText, kEnter, kLineBreak, kBackspace, kDelete };
// False when the page is not being edited or nothing could change; `utf8` is kText's.
bool EditFromKey(IUnknown* document, KeyEdit key, const std::string& utf8 = std::string());
// A command of the CGID_MSHTML group run on the document (the keys' Ctrl+B, ...).
long ExecPageCommand(IUnknown* document, unsigned cmd);

// UTF-8 and UTF-16 texts (BSTRs).
std::string Utf8OfWide(const char16_t* s, size_t n);
std::u16string WideOfUtf8(const std::string& s);

}  // namespace kr::web
