/*
 * Wraps pugixml behind handles that hold only an untyped pointer, so callers need no pugixml
 * headers. Each method rebuilds the pugixml handle from that pointer, makes one call on it and
 * wraps the answer again, converting text between GBK outside and UTF-8 inside. pugixml answers
 * calls on a null handle with null or empty results, so lookups can be chained without a check at
 * each step. The document in Impl owns the memory, and resetting or reloading it ends the life of
 * the handles taken from it.
 */
#include "basekit/xml.h"

#include <pugixml.hpp>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "kr/paths.h"
#include "win/codepage.h"

namespace basekit {
namespace {
pugi::xml_node N(void* p) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(p)); }
pugi::xml_attribute A(void* p) { return pugi::xml_attribute(static_cast<pugi::xml_attribute_struct*>(p)); }
std::string Out(const char* utf8) { return utf8 && *utf8 ? kr::Utf8ToGbk(utf8) : std::string(); }
// A null text becomes an empty one, so pugixml is never given a null string.
std::string In(const char* gbk) { return gbk ? kr::GbkToUtf8(gbk) : std::string(); }
}  // namespace

std::string XmlAttribute::Name() const { return Out(A(attr_).name()); }
std::string XmlAttribute::Value() const { return Out(A(attr_).value()); }
// The fallback stands in for a missing attribute. An attribute whose text is no number, such as
// "abc", gives 0 instead.
double XmlAttribute::AsDouble(double fallback) const { return attr_ ? A(attr_).as_double(fallback) : fallback; }
int XmlAttribute::AsInt(int fallback) const { return attr_ ? A(attr_).as_int(fallback) : fallback; }
XmlAttribute XmlAttribute::Next() const { return XmlAttribute(attr_ ? A(attr_).next_attribute().internal_object() : nullptr); }

XmlNodeKind XmlNode::Kind() const {
  switch (N(node_).type()) {
    case pugi::node_null: return XmlNodeKind::Null;
    case pugi::node_document: return XmlNodeKind::Document;
    case pugi::node_element: return XmlNodeKind::Element;
    case pugi::node_pcdata: return XmlNodeKind::Text;
    case pugi::node_cdata: return XmlNodeKind::CData;
    case pugi::node_comment: return XmlNodeKind::Comment;
    case pugi::node_declaration: return XmlNodeKind::Declaration;
    // Processing instructions and document type declarations end up here.
    default: return XmlNodeKind::Other;
  }
}
std::string XmlNode::Name() const { return Out(N(node_).name()); }
std::string XmlNode::Value() const { return Out(N(node_).value()); }
std::string XmlNode::ChildValue() const { return Out(N(node_).child_value()); }
XmlNode XmlNode::FirstChild() const { return XmlNode(N(node_).first_child().internal_object()); }
XmlNode XmlNode::NextSibling() const { return XmlNode(N(node_).next_sibling().internal_object()); }
XmlNode XmlNode::Child(const char* name) const { return XmlNode(N(node_).child(In(name).c_str()).internal_object()); }
XmlNode XmlNode::NextSibling(const char* name) const {
  return XmlNode(N(node_).next_sibling(In(name).c_str()).internal_object());
}
XmlNode XmlNode::Parent() const { return XmlNode(N(node_).parent().internal_object()); }
XmlAttribute XmlNode::FirstAttribute() const { return XmlAttribute(N(node_).first_attribute().internal_object()); }
XmlAttribute XmlNode::Attribute(const char* name) const {
  return XmlAttribute(N(node_).attribute(In(name).c_str()).internal_object());
}
XmlNode XmlNode::AppendChild(const char* name) {
  return XmlNode(N(node_).append_child(In(name).c_str()).internal_object());
}
// Replaces the value of an existing attribute or appends a new one, so a name is not doubled. On a
// node that cannot hold attributes the append gives a null handle, and set_value then returns
// false.
bool XmlNode::SetAttribute(const char* name, const char* value) {
  pugi::xml_node n = N(node_);
  if (!n) return false;
  std::string key = In(name);
  pugi::xml_attribute a = n.attribute(key.c_str());
  if (!a) a = n.append_attribute(key.c_str());
  return a.set_value(In(value).c_str());
}
// pugixml writes to the first text or CDATA child and adds a text child when there is none; the
// other children stay.
bool XmlNode::SetText(const char* text) { return N(node_).text().set(In(text).c_str()); }

struct XmlDocument::Impl {
  pugi::xml_document doc;
};

XmlDocument::XmlDocument() : impl_(new Impl) {}
XmlDocument::~XmlDocument() = default;

static XmlParseResult Convert(const pugi::xml_parse_result& r) {
  XmlParseResult out;
  out.ok = (bool)r;
  if (!out.ok) {
    out.description = r.description();
    out.offset = (long)r.offset;
  }
  return out;
}

XmlParseResult XmlDocument::LoadFile(const char* path) {
  std::string native;
  DWORD err = 0;
  if (!kr::ResolvePath(path, &native, &err)) {
    // A path that cannot be resolved also empties the document, as any other failed load does.
    impl_->doc.reset();
    XmlParseResult r;
    r.description = "bad file name";
    return r;
  }
  // parse_default keeps no comments, declaration or processing instructions, so loading a file and
  // saving it again drops them.
  XmlParseResult r = Convert(impl_->doc.load_file(native.c_str(), pugi::parse_default, pugi::encoding_auto));
  // After a parse error pugixml keeps the nodes read so far; the reset removes that partial tree.
  if (!r.ok) impl_->doc.reset();
  return r;
}

XmlParseResult XmlDocument::LoadBuffer(const void* data, size_t size) {
  // load_buffer works on a copy of the data, so the caller may free its buffer after the call.
  XmlParseResult r = Convert(impl_->doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto));
  if (!r.ok) impl_->doc.reset();
  return r;
}

bool XmlDocument::SaveFile(const char* path) const {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  // The temporary file lies beside the target, so the rename stays within one directory and the
  // old file remains whole until the new one is complete.
  std::string tmp = native + ".tmp-save";
  if (!impl_->doc.save_file(tmp.c_str(), "  ", pugi::format_default, pugi::encoding_utf8)) {
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, native, ec);
  if (ec) std::remove(tmp.c_str());
  return !ec;
}

std::string XmlDocument::ToString() const {
  std::ostringstream os;
  impl_->doc.save(os, "  ", pugi::format_default, pugi::encoding_utf8);
  return os.str();
}

XmlNode XmlDocument::Root() const { return XmlNode(impl_->doc.internal_object()); }
XmlNode XmlDocument::DocumentElement() const { return XmlNode(impl_->doc.document_element().internal_object()); }
XmlNode XmlDocument::AppendChild(const char* name) {
  return XmlNode(impl_->doc.append_child(In(name).c_str()).internal_object());
}
void XmlDocument::Reset() { impl_->doc.reset(); }

}  // namespace basekit
