// The page's own node tree behind kr/web_document.h: parsed from the page, written back as
// HTML for the layout library (each element marked with its number), and tied to what the
// library laid out, so every node knows its box.
#pragma once

#include <litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "dom/dom_node.h"
#include "dom/range.h"
#include "kr/web_document.h"

namespace kr::web {

namespace detail {
// The library's member named through a class of our own and applied to the element as it
// is: no cast to a type the element is not.
struct LaidKids : litehtml::element {
  static constexpr litehtml::elements_vector litehtml::element::*kChildren = &LaidKids::m_children;
};
}  // namespace detail
// The children an element lays out, as the library holds them (read without copying its
// shared pointers; a run of them is put in place of another when part of a page is laid
// out again).
inline litehtml::elements_vector& LaidChildren(litehtml::element* e) {
  return e->*detail::LaidKids::kChildren;
}

// Whether a style sheet's selectors look only at an element and its ancestors (no
// sibling, child or structural selectors), so an element styled in another place among
// the same ancestors is styled alike.
bool AncestorSelectorsOnly(const std::string& css);

class PageTree final : public WebDocument {
 public:
  explicit PageTree(const std::string& htmlUtf8);

  // The tree as HTML, every element with its number, for the layout library.
  std::string Html() const;
  // Ties the nodes to the laid-out tree made from Html(); `replaced` are the words a
  // picture that could not be shown left in its place.
  void Bind(const litehtml::element::ptr& root, const std::unordered_set<litehtml::element*>& replaced);
  // The text node a laid-out word belongs to, or null.
  DomNode* OwnerOfWord(litehtml::element* word) const;
  Node NodeOf(DomNode* n) { return MakeNode(n); }

  // ---- for the editing interfaces ----
  DomNode* RootNode() { return root_.get(); }
  // Where nodes that left the tree stay while scripting objects may hold them.
  std::vector<std::unique_ptr<DomNode>>* Removed() { return &removed_; }
  // The tree changed its shape or content: numbered again and laid out.
  void Edited();
  // An edit that changed one text's value and nothing else (`before` its value until
  // then): the view may change that text's words where they are laid out instead of
  // making the page again.
  void EditedText(DomNode* text, const std::string& before);
  // The one text changed since the page was last made, and its value then; false when
  // anything else changed too. Forgets both.
  bool TakeTextChange(DomNode** text, std::string* before);
  // ---- laying out again only what changed ----
  // A run of a parent's children to lay out again: its laid-out children [laidFrom,
  // laidTo) stand for what are now its children [from, to).
  struct Change {
    DomNode* parent;
    size_t laidFrom, laidTo, from, to;
  };
  // What changed since the tree was laid out, as such runs, each in a parent whose
  // children read in a page's body as they read there; false when the page must be made
  // again whole (a change in the head or a table's rows, a style sheet, a form field or
  // picture, a page style whose selectors look at siblings or parents).
  bool Changes(std::vector<Change>* out);
  // The run's children in the layout form.
  std::string HtmlOf(const DomNode* parent, size_t from, size_t to) const;
  // Whether `body`, the layout library's reading of HtmlOf(change), holds the run's
  // elements as the tree does.
  bool ReadsAsRun(litehtml::element* body, const Change& change) const;
  // Laid-out elements about to go: nothing is tied to them any more.
  void Forget(const std::vector<litehtml::element*>& gone);
  // The run laid out again: its new elements (the parent's laid-out children from
  // laidFrom on) tied to their nodes, and the parent's texts to their words.
  void BindRun(const Change& change, const std::unordered_set<litehtml::element*>& replaced);
  // The view lets go of the tree: it is laid out nowhere, and hears of no change.
  void Unbind();
  // A new page in place of the old one.
  void Replace(std::unique_ptr<DomNode> root);
  // Every element in the page's order (since the last change).
  const std::vector<DomNode*>& Elements() const {
    Numbered();
    return byId_;
  }
  std::string url;          // the page's address
  bool designMode = false;  // the page is being edited
  void* documentObject = nullptr;  // the scripting document while one lives
  // The editing selection: a text range from selStart to selEnd, or the chosen elements.
  dom::Point selStart, selEnd;
  std::vector<DomNode*> chosen;
  void SetEditSelection(const Node& start, int startOffset, const Node& end, int endOffset) override {
    chosen.clear();
    selStart = dom::Point{Of(HandleOf(start)), startOffset};
    selEnd = dom::Point{Of(HandleOf(end)), endOffset};
  }
  void SelectElement(const Node& element) override {
    chosen.clear();
    selStart = selEnd = dom::Point{};
    if (DomNode* d = Of(HandleOf(element)); d && !d->text) chosen.push_back(d);
  }
  void EditSelection(Node* start, int* startOffset, Node* end, int* endOffset) override {
    dom::Point a = chosen.empty() ? dom::Valid(selStart, root_.get()) : dom::Point{};
    dom::Point b = chosen.empty() ? dom::Valid(selEnd, root_.get()) : dom::Point{};
    *start = a.node ? MakeNode(a.node) : Node();
    *end = b.node ? MakeNode(b.node) : Node();
    *startOffset = a.offset;
    *endOffset = b.offset;
  }
  // The window the page is shown in (an HWND), the owner of the commands' questions.
  std::function<void*()> window;
  // The view's scroll position, so window points become page points.
  std::function<int()> scrollTop;

  // Set by the view: a change made (lay out again), the title, the selection, the count.
  std::function<void()> changed;
  std::function<std::string()> title;
  std::function<PageSelection()> selection;
  std::function<int()> layouts;
  std::function<int()> pagesMade;
  // Set by the view: a change waiting is laid out now (what is asked needs the boxes).
  std::function<void()> flush;

  Node Root() override { return MakeNode(root_.get()); }
  std::string Title() override { return title ? title() : std::string(); }
  Node ElementAt(int x, int y) override;
  std::vector<Node> ElementsByTag(const std::string& tag) override;
  PageSelection Selection() override { return selection ? selection() : PageSelection{}; }
  int Layouts() const override {
    if (flush) flush();
    return layouts ? layouts() : 0;
  }
  int PagesMade() const override {
    if (flush) flush();
    return pagesMade ? pagesMade() : 0;
  }

 protected:
  bool IsText(void* n) override { return Of(n)->text; }
  std::string Tag(void* n) override { return Of(n)->tag; }
  const std::vector<std::pair<std::string, std::string>>* Attrs(void* n) override { return &Of(n)->attrs; }
  std::string Text(void* n) override;
  void* Parent(void* n) override { return Of(n)->parent; }
  int ChildCount(void* n) override { return (int)Of(n)->children.size(); }
  void* Child(void* n, int i) override;
  PageRect Box(void* n) override;
  void SetAttribute(void* n, const std::string& name, const std::string* value) override;
  void SetText(void* n, const std::string& text) override;

 private:
  static DomNode* Of(void* n) { return static_cast<DomNode*>(n); }
  void Number(DomNode* n) const;
  // The elements numbered in the page's order again when a change left them unnumbered
  // (numbering waits for the first question, so a run of changes numbers once).
  void Numbered() const {
    if (!numbered_) Number(root_.get());
  }
  void AssignWords(DomNode* d, litehtml::element* e, size_t* j, DomNode** current,
                   const std::unordered_set<litehtml::element*>& replaced);

  bool Diff(DomNode* d, std::vector<Change>* out);

  std::unique_ptr<DomNode> root_;
  std::vector<std::unique_ptr<DomNode>> removed_;
  mutable std::vector<DomNode*> byId_;
  mutable bool numbered_ = false;
  litehtml::element::ptr laidRoot_;
  std::unordered_map<litehtml::element*, DomNode*> owner_;  // elements and words
  DomNode* changedText_ = nullptr;  // the one text edited alone since the page was made
  std::string textBefore_;
  bool othersChanged_ = false;
};

}  // namespace kr::web
