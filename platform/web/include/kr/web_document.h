// The laid-out document of a browser control's page, as the HTML views and editors see
// it: its nodes (elements and texts), their attributes and text, each one's box on the
// page, the element at a point and the selection. A change (an attribute, a text) lays
// the page out and repaints it again.
//
// Texts, tags and attributes are in the multibyte code page. Boxes and points are in page
// coordinates: the page's top left is (0, 0) whatever it is scrolled to. Nodes stay valid
// until the control shows another page or the node's parent's text is set.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct IUnknown;
struct IHTMLDocument2;

namespace kr::web {

struct PageRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

class WebDocument;

class Node {
 public:
  Node() = default;
  explicit operator bool() const { return node_ != nullptr; }
  bool operator==(const Node& o) const { return node_ == o.node_; }

  bool IsText() const;
  // The element's tag in lower case ("td"); "" for a text.
  std::string Tag() const;
  // An attribute's value as written, "" when it has none (HasAttribute tells them apart).
  std::string Attribute(const std::string& name) const;
  bool HasAttribute(const std::string& name) const;
  std::vector<std::pair<std::string, std::string>> Attributes() const;
  // A text's words, or all the texts inside an element, as the page has them.
  std::string Text() const;

  Node Parent() const;
  int ChildCount() const;
  Node Child(int i) const;

  // Where the node is drawn: an element's box, a text's words together; empty for what
  // is not shown.
  PageRect Box() const;

  // Changes: the page is laid out and repainted again.
  void SetAttribute(const std::string& name, const std::string& value);
  void RemoveAttribute(const std::string& name);
  // The node's children become this one text (a text node's words become it).
  void SetText(const std::string& text);

 private:
  friend class WebDocument;
  friend struct NodeAccess;
  Node(WebDocument* doc, void* node) : doc_(doc), node_(node) {}
  WebDocument* doc_ = nullptr;
  void* node_ = nullptr;
};

// What is selected: from a place in one text to a place in another (byte offsets into
// their Text()), and the selected text as copy gives it. Empty nodes for no selection.
struct PageSelection {
  Node start, end;
  int startOffset = 0, endOffset = 0;
  std::string text;
};

class WebDocument {
 public:
  virtual ~WebDocument() = default;
  // The <html> element.
  virtual Node Root() = 0;
  virtual std::string Title() = 0;
  // The innermost element drawn at a point of the page, or an empty node.
  virtual Node ElementAt(int x, int y) = 0;
  // Every element of that tag, in the page's order.
  virtual std::vector<Node> ElementsByTag(const std::string& tag) = 0;
  virtual PageSelection Selection() = 0;
  // How many times the page has been laid out since it was loaded.
  virtual int Layouts() const = 0;
  // How many times the page was made whole from its tree (read and styled whole: the
  // first time, and each change that could not be laid out again where it stood).
  virtual int PagesMade() const = 0;
  // The editing selection (what the document's IHTMLSelectionObject answers for): from
  // one place to another, a caret where they meet. A place in a text is an offset in
  // UTF-16 units; in an element, a child index.
  virtual void SetEditSelection(const Node& start, int startOffset, const Node& end, int endOffset) = 0;
  // An element chosen whole (a picture, a rule): a control range.
  virtual void SelectElement(const Node& element) = 0;
  // The editing selection's places as edits left them (empty nodes for none, or for a
  // control range).
  virtual void EditSelection(Node* start, int* startOffset, Node* end, int* endOffset) = 0;

 protected:
  Node MakeNode(void* node) { return Node(this, node); }
  static void* HandleOf(const Node& n) { return n.node_; }
  friend class Node;
  // The node operations, on the implementation's own nodes.
  virtual bool IsText(void* n) = 0;
  virtual std::string Tag(void* n) = 0;
  virtual const std::vector<std::pair<std::string, std::string>>* Attrs(void* n) = 0;  // UTF-8
  virtual std::string Text(void* n) = 0;
  virtual void* Parent(void* n) = 0;
  virtual int ChildCount(void* n) = 0;
  virtual void* Child(void* n, int i) = 0;
  virtual PageRect Box(void* n) = 0;
  virtual void SetAttribute(void* n, const std::string& name, const std::string* value) = 0;
  virtual void SetText(void* n, const std::string& text) = 0;
};

// The document behind a browser control's get_Document (or its IHTMLDocument2), when the
// control shows pages through the HTML view; null otherwise (or before its first page is
// in).
WebDocument* DocumentOf(IUnknown* document);

// A document of its own, shown nowhere: the page's bytes (in the charset its meta tag
// names, else GBK) and its address. A new reference.
IHTMLDocument2* NewHtmlDocument(const std::string& bytes, const std::string& url);

// How many objects of the HTML document's interfaces are alive: a test that let go of
// everything it took sees the count it started with.
int LiveHtmlObjects();

}  // namespace kr::web
