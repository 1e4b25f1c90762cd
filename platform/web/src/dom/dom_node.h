// One node of a page's tree: what the view lays out and what the editing interfaces
// change. Texts and attribute values are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace litehtml {
class element;
}

namespace kr::web {

struct DomNode {
  bool text = false;
  bool foreign = false;  // an element of SVG or MathML: none of HTML's raw-text rules hold
  std::string tag;                                          // lower case
  std::vector<std::pair<std::string, std::string>> attrs;  // in the source's order
  std::string value;                                        // a text's
  DomNode* parent = nullptr;
  int index = 0;  // among the parent's children
  std::vector<std::unique_ptr<DomNode>> children;
  int id = 0;
  litehtml::element* el = nullptr;         // an element's laid-out element
  std::vector<litehtml::element*> words;  // a text's laid-out words
  void* object = nullptr;                  // the node's scripting object while one lives
  // What the node was when it was last laid out (set when it is bound to its laid-out
  // element or words), so a change can be laid out where it is.
  struct Laid {
    bool bound = false;
    std::string tag, value;
    std::vector<std::pair<std::string, std::string>> attrs;
    size_t children = 0;
  } laid;
};

}  // namespace kr::web
