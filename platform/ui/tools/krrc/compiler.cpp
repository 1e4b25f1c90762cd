// The statement loop: names and types of resources, the reading helpers every kind uses,
// and the check that no resource is defined twice.
#include "compiler.h"

#include <fstream>
#include <set>
#include <sstream>

#include "constants.h"
#include "lexer.h"

namespace krrc {

// Turns the preprocessed lines into one macro-expanded token list and reads it statement by
// statement, handing each resource kind to its own compiler. Those compilers call back into the
// reading helpers here, which share one cursor through c_, and end in Add, which stamps the
// language and appends to resources. c_ points at a local of Run, so the helpers work only while
// Run is active. Strings are flushed after the last statement and before the duplicate check, so
// that their blocks are checked too. Two resources clash when type, name and language all agree.
void Compiler::Run() {
  std::vector<Token> all;
  std::set<std::string> active;
  for (const Line& l : pp_.lines) {
    std::vector<Token> raw;
    LexLine(l.text, l.loc, raw);
    Expand(raw, pp_.macros, all, active);
  }
  Loc end = pp_.lines.empty() ? Loc{} : pp_.lines.back().loc;
  Cursor c(all, end);
  c_ = &c;
  while (!c.AtEnd()) Statement();
  strings_.Flush(*this);
  std::map<std::pair<ResName, std::pair<ResName, uint16_t>>, Loc> seen;
  for (const Resource& r : resources) {
    auto key = std::make_pair(r.type, std::make_pair(r.name, r.lang));
    if (seen.count(key))
      Fail(r.loc, "resource " + r.name.Show() + " of type " + r.type.Show() + " is defined twice (first at line " +
                      std::to_string(seen[key].line) + ")");
    seen[key] = r.loc;
  }
}

uint32_t Compiler::Number() {
  if (!StartsValue(C())) Fail(C().Peek().loc, "expected a number before " + Cursor::Describe(C().Peek()));
  return ParseValue(C()).v;
}
Value Compiler::Val() {
  if (!StartsValue(C())) Fail(C().Peek().loc, "expected a number before " + Cursor::Describe(C().Peek()));
  return ParseValue(C());
}
std::string Compiler::Text() {
  Token t = C().Next();
  if (t.kind != Tk::String) Fail(t.loc, "expected a text in quotes before " + Cursor::Describe(t));
  return t.text;
}
bool Compiler::IsMemoryOption(const Token& t) {
  static const char* k[] = {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL",
                            "SHARED", "NONSHARED"};
  if (t.kind != Tk::Ident) return false;
  for (const char* w : k)
    if (EqNoCase(t.text, w)) return true;
  return false;
}
void Compiler::SkipMemoryOptions() {
  while (IsMemoryOption(C().Peek())) C().Next();
}

void Compiler::Statement() {
  // Drops the language that the previous resource set for itself; without this it would also be
  // stamped on the next one.
  resLang_ = -1;
  const Token& t = C().Peek();
  if (C().IsWord("STRINGTABLE")) {
    C().Next();
    strings_.Statement(*this);
    return;
  }
  if (C().IsWord("LANGUAGE")) {
    C().Next();
    ReadLanguage();
    return;
  }
  if (t.kind != Tk::Ident && t.kind != Tk::Number && t.kind != Tk::String)
    Fail(t.loc, "expected a resource statement before " + Cursor::Describe(t));
  // name TYPE ...
  Token nameTok = C().Next();
  ResName name = NameOf(nameTok);
  Token typeTok = C().Next();
  // Reported at the name, since the end token carries the place of the script's last line.
  if (typeTok.kind == Tk::End) Fail(nameTok.loc, "'" + nameTok.text + "' is not followed by a resource type");
  Loc loc = nameTok.loc;
  if (typeTok.kind == Tk::Ident) {
    std::string k = Upper(typeTok.text);
    if (k == "DIALOG" || k == "DIALOGEX") return CompileDialog(*this, name, k == "DIALOGEX", loc);
    if (k == "MENU" || k == "MENUEX") return CompileMenu(*this, name, k == "MENUEX", loc);
    if (k == "ACCELERATORS") return CompileAccelerators(*this, name, loc);
    if (k == "BITMAP") return CompileBitmap(*this, name, loc);
    if (k == "ICON") return CompileIconOrCursor(*this, name, false, loc);
    if (k == "CURSOR") return CompileIconOrCursor(*this, name, true, loc);
    if (k == "VERSIONINFO") return CompileVersionInfo(*this, name, loc);
    if (k == "AVI") return CompileAvi(*this, name, loc);
    if (k == "RCDATA") return CompileRawData(*this, name, Ord(kRtRcdata), loc);
    if (k == "DLGINIT") return CompileRawData(*this, name, Ord(kRtDlginit), loc);
    if (k == "HTML") return CompileRawData(*this, name, Ord(kRtHtml), loc);
    if (k == "TOOLBAR") return CompileToolbar(*this, name, loc);
    // These blocks are stepped over and add no resource.
    if (k == "DESIGNINFO" || k == "TEXTINCLUDE" || k == "GUIDELINES") return SkipBlock(loc);
    if (k == "FONT" || k == "MESSAGETABLE" || k == "PLUGPLAY" || k == "VXD")
      Fail(typeTok.loc, "resource type " + k + " is not supported");
    // A user-defined type by name.
    ResName type;
    type.isId = false;
    type.name = k;
    return CompileRawData(*this, name, type, loc);
  }
  if (typeTok.kind == Tk::Number) return CompileRawData(*this, name, Ord(typeTok.value), loc);
  if (typeTok.kind == Tk::String) {
    ResName type;
    type.isId = false;
    type.name = Upper(typeTok.text);
    return CompileRawData(*this, name, type, loc);
  }
  Fail(typeTok.loc, "expected a resource type before " + Cursor::Describe(typeTok));
}

ResName Compiler::NameOf(const Token& t) {
  ResName r;
  if (t.kind == Tk::Number) {
    if (t.value > 0xFFFF) Fail(t.loc, "resource id " + std::to_string(t.value) + " is larger than 65535");
    r.id = t.value;
  } else if (t.kind == Tk::Ident || t.kind == Tk::String) {
    if (t.kind == Tk::Ident && Builtins().count(t.text)) {
      // A built-in name counts as its number, cut to 16 bits, so 0xFFFFFFFF becomes id 65535.
      // Other identifiers become upper-case text names.
      r.id = Builtins().at(t.text) & 0xFFFF;
      return r;
    }
    r.isId = false;
    r.name = Upper(t.text);
  } else {
    Fail(t.loc, "expected a resource name before " + Cursor::Describe(t));
  }
  return r;
}

void Compiler::Add(ResName type, ResName name, Bytes&& b, const Loc& loc) {
  Resource r;
  r.type = type;
  r.name = name;
  r.lang = ResourceLanguage();
  r.data = std::move(b.b);
  r.loc = loc;
  resources.push_back(std::move(r));
}

void Compiler::SkipBlock(const Loc& loc) {
  while (!C().IsBegin()) {
    if (C().AtEnd()) Fail(loc, "resource has no BEGIN");
    C().Next();
  }
  // Counts nested blocks: BEGIN BEGIN END END runs 1, 2, 1, 0 and stops behind the last END. A
  // quoted "BEGIN" is a text token and does not count.
  int depth = 0;
  do {
    if (C().AtEnd()) Fail(loc, "BEGIN without END");
    if (C().IsBegin()) ++depth;
    else if (C().IsEndBlock()) --depth;
    C().Next();
  } while (depth > 0);
}

std::string Compiler::ReadFile(const std::string& name, const Loc& loc) {
  // The search starts in the folder of the script file that holds the statement, which may be an
  // included one.
  std::string path = pp_.FindFile(name, Preprocessor::DirOf(loc.file), false);
  if (path.empty()) Fail(loc, "cannot find file '" + name + "'");
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // Recorded so that the data file is listed among the files the output depends on.
  pp_.deps.insert(path);
  return ss.str();
}

void Compiler::ReadLanguage() {
  uint32_t p = Number();
  Comma();
  uint32_t s = Number();
  // The sublanguage sits above the low ten bits: primary 4 and sub 2 give (2 << 10) | 4 = 0x0804.
  lang_ = (uint16_t)((s << 10) | p);
}

void Compiler::ReadResourceOptions() {
  while (IsResourceOption()) {
    bool language = C().IsWord("LANGUAGE");
    C().Next();
    if (language) {
      uint32_t p = Number();
      Comma();
      uint32_t s = Number();
      // Kept signed and wider than the language itself, so that -1 can mean "none given" and
      // language 0 stays a real choice.
      resLang_ = (int32_t)((s << 10) | p);
    } else {
      // CHARACTERISTICS and VERSION take one number, which is read to move past it and then
      // dropped.
      Number();
    }
  }
}

int16_t Compiler::Coord() {
  uint32_t v = Number();
  // Negative numbers arrive wrapped: -5 is 0xFFFFFFFB and this cast gives -5 back. 65535 stays
  // positive and is refused.
  int32_t s = (int32_t)v;
  if (s < -32768 || s > 32767) Fail(C().Peek().loc, "coordinate " + std::to_string(s) + " out of range");
  return (int16_t)s;
}

std::string Compiler::FileName() {
  SkipMemoryOptions();
  Token t = C().Next();
  if (t.kind == Tk::String) return t.text;
  if (t.kind == Tk::Ident) return t.text;  // rc accepts a bare file name
  Fail(t.loc, "expected a file name before " + Cursor::Describe(t));
}

}  // namespace krrc
