// XML documents for the suite's configuration files. Files may be in any encoding the
// reader detects (UTF-8, UTF-16, with or without a declaration); every name and text
// handed out is GBK, the suite's narrow encoding, and every text handed in is GBK too.
// Nodes and attributes are light handles into their document: they stay valid while the
// document lives and compare equal when they name the same thing.
#pragma once

#include <memory>
#include <string>

namespace basekit {

class XmlDocument;

class XmlAttribute {
 public:
  XmlAttribute() = default;
  bool Empty() const { return attr_ == nullptr; }
  explicit operator bool() const { return !Empty(); }
  std::string Name() const;
  std::string Value() const;
  double AsDouble(double fallback = 0) const;
  int AsInt(int fallback = 0) const;
  XmlAttribute Next() const;
  bool operator==(const XmlAttribute& o) const { return attr_ == o.attr_; }

 private:
  friend class XmlNode;
  explicit XmlAttribute(void* a) : attr_(a) {}
  void* attr_ = nullptr;
};

enum class XmlNodeKind { Null, Document, Element, Text, CData, Comment, Declaration, Other };

class XmlNode {
 public:
  XmlNode() = default;
  bool Empty() const { return node_ == nullptr; }
  explicit operator bool() const { return !Empty(); }
  XmlNodeKind Kind() const;
  std::string Name() const;
  // The node's own value: the text of a text or CDATA node, empty for an element.
  std::string Value() const;
  // The first text or CDATA child's text, empty when there is none.
  std::string ChildValue() const;
  XmlNode FirstChild() const;
  XmlNode NextSibling() const;
  XmlNode Child(const char* name) const;
  XmlNode NextSibling(const char* name) const;
  XmlNode Parent() const;
  XmlAttribute FirstAttribute() const;
  XmlAttribute Attribute(const char* name) const;

  // Building documents.
  XmlNode AppendChild(const char* name);
  bool SetAttribute(const char* name, const char* value);
  bool SetText(const char* text);
  bool operator==(const XmlNode& o) const { return node_ == o.node_; }

 private:
  friend class XmlDocument;
  explicit XmlNode(void* n) : node_(n) {}
  void* node_ = nullptr;
};

struct XmlParseResult {
  bool ok = false;
  std::string description;  // why parsing failed, empty when ok
  long offset = 0;          // byte offset of the failure in the input
  explicit operator bool() const { return ok; }
};

class XmlDocument {
 public:
  XmlDocument();
  ~XmlDocument();
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // The standard parse: CDATA sections, character references, end-of-line
  // normalisation, attribute whitespace conversion. A failed load leaves the document
  // empty.
  XmlParseResult LoadFile(const char* path);
  XmlParseResult LoadBuffer(const void* data, size_t size);
  // Writes UTF-8 with a declaration; atomically (temporary file, then rename).
  bool SaveFile(const char* path) const;
  std::string ToString() const;

  XmlNode Root() const;             // the document node
  XmlNode DocumentElement() const;  // its first element
  XmlNode AppendChild(const char* name);
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace basekit
