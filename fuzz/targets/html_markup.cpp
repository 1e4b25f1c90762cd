// HTML fragments for the editing interfaces: parsed in an element the first byte picks,
// written back, and read and written twice more: the last two texts must agree. (The
// first may differ from the second: mis-nested input the parser re-nests on reading,
// a DT in a DT through an unknown element, is written as it was nested.) Then put into
// a paragraph of a page, which splits where the parser would close it.
#include <cstdlib>
#include <string>

#include "dom/markup.h"
#include "fuzz_support.h"

namespace {

namespace dom = kr::web::dom;

// The fragment as the inner HTML of an element of the context's tag.
std::string Write(dom::Nodes nodes, const char* context) {
  auto holder = dom::NewElement(context);
  holder->children = std::move(nodes);
  dom::Reindex(holder.get());
  return dom::InnerHtml(*holder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* kContexts[] = {"body", "p", "td", "tr", "table", "b", "ul", "li", "div", "pre", "textarea",
                                    "title", "style", "select", "head", "html", "font", "span"};
  const char* context = kContexts[data[0] % (sizeof kContexts / sizeof *kContexts)];
  std::string html(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string once = Write(dom::ParseFragment(html, context), context);
  std::string twice = Write(dom::ParseFragment(once, context), context);
  std::string thrice = Write(dom::ParseFragment(twice, context), context);
  if (twice != thrice) std::abort();  // the written form must settle into reading back as itself

  auto page = dom::ParseDocument("<p>a<b>b</b>c</p>");
  kr::web::DomNode* body = page->children.back().get();
  kr::web::DomNode* p = body->children.empty() ? nullptr : body->children[0].get();
  if (p) {
    dom::Nodes removed;
    dom::Insert(p, (int)(data[0] % 4), dom::ParseFragment(html, "p"), &removed);
    (void)dom::InnerText(*body);
    (void)dom::InnerHtml(*body);
  }
  return 0;
}
