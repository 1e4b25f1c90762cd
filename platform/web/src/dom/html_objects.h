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

// UTF-8 and UTF-16 texts (BSTRs).
std::string Utf8OfWide(const char16_t* s, size_t n);
std::u16string WideOfUtf8(const std::string& s);

}  // namespace kr::web
