// The last stage: the resources as a C++ source of byte arrays and one table that
// registers them with platform_ui when the module loads; and the make-style list of the
// files the script read.
#include "writer.h"

#include <cstdio>
#include <sstream>

namespace krrc {

// Prints the resources as C++ text: one byte array per resource, a table whose rows point at the
// arrays, and a global object that registers the table when constructed and unregisters it when
// destroyed. Both loops in Generate run over the same vector in the same order, so row i refers to
// kData i. CString turns type and resource names into literals; DepEscape is separate and serves
// make rules.
static std::string CString(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      o += '\\';
      o += (char)c;
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      o += (char)c;
    } else {
      // Three octal digits end the escape whatever follows: byte 0x0A before '1' gives \0121,
      // which reads back as two characters. '?' comes here too, so that two in a row cannot start
      // a trigraph.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o += buf;
    }
  }
  return o + "\"";
}

std::string Generate(const std::vector<Resource>& res, const std::string& source) {
  std::ostringstream o;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is used.
  o << "// Resource tables compiled by krrc from " << source.substr(source.rfind('/') + 1)
    << ". Generated; edits are lost.\n";
  o << "#include <cstdint>\n\nnamespace {\n";
  o << "struct KrResourceEntry {\n  uint32_t typeId;\n  const char* typeName;\n  uint32_t nameId;\n"
       "  const char* name;\n  uint32_t lang;\n  const void* data;\n  uint32_t size;\n};\n";
  for (size_t i = 0; i < res.size(); ++i) {
    o << "alignas(4) const unsigned char kData" << i << "[] = {";
    const auto& d = res[i].data;
    // C++ has no empty arrays, so empty data gets one filler byte; the table row still gives its
    // size as 0.
    if (d.empty()) o << "0";
    for (size_t k = 0; k < d.size(); ++k) {
      if (k % 24 == 0) o << "\n   ";
      o << " " << (unsigned)d[k] << ",";
    }
    o << "\n};\n";
  }
  o << "const KrResourceEntry kEntries[] = {\n";
  for (size_t i = 0; i < res.size(); ++i) {
    const Resource& r = res[i];
    o << "    {" << (r.type.isId ? r.type.id : 0) << ", " << (r.type.isId ? "nullptr" : CString(r.type.name)) << ", "
      << (r.name.isId ? r.name.id : 0) << ", " << (r.name.isId ? "nullptr" : CString(r.name.name)) << ", " << r.lang
      << ", kData" << i << ", " << r.data.size() << "},\n";
  }
  // A filler row for the same reason; the count passed at registration stays 0.
  if (res.empty()) o << "    {0, nullptr, 0, nullptr, 0, nullptr, 0},\n";
  o << "};\n}  // namespace\n\n";
  o << "extern \"C\" void kr_RegisterResourceTable(const void* table, const void* entries, uint32_t count,\n"
       "                                          uint32_t version);\n";
  o << "extern \"C\" void kr_UnregisterResourceTable(const void* table);\n\n";
  o << "namespace {\nstruct KrResourceRegistration {\n"
       "  KrResourceRegistration() { kr_RegisterResourceTable(kEntries, kEntries, "
    << res.size() << ", 1); }\n"
       "  ~KrResourceRegistration() { kr_UnregisterResourceTable(kEntries); }\n"
       "} kr_resource_registration;\n}  // namespace\n";
  return o.str();
}

std::string DepEscape(const std::string& p) {
  std::string o;
  for (char c : p) {
    if (c == ' ' || c == '#') o += '\\';
    // Make reads "$$" as one dollar sign, while blanks and '#' take a backslash.
    if (c == '$') o += '$';
    o += c;
  }
  return o;
}

}  // namespace krrc
