// The fourth stage: reads the resource statements from the tokens and builds each
// resource in its binary layout. The statement loop and the reading helpers are here; each
// resource kind has its own compiler (compile_<kind>.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "expressions.h"
#include "krrc.h"
#include "preprocessor.h"

namespace krrc {

// Little-endian bytes of one resource.
class Bytes {
 public:
  std::vector<uint8_t> b;
  void U8(uint32_t v) { b.push_back((uint8_t)v); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Align4() {
    while (b.size() % 4) b.push_back(0);
  }
  void Wide(const std::u16string& s, bool terminate = true) {
    for (char16_t c : s) U16(c);
    if (terminate) U16(0);
  }
  void Raw(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
  void SetU16(size_t at, uint32_t v) {
    b[at] = (uint8_t)(v & 0xFF);
    b[at + 1] = (uint8_t)(v >> 8);
  }
  size_t size() const { return b.size(); }
};

class Compiler;

// Strings gather over every STRINGTABLE of the script and are written sixteen to a block
// once the script is read, since one block may take strings from several tables.
class StringTables {
 public:
  void Statement(Compiler& c);
  void Flush(Compiler& c);

 private:
  struct PendingString {
    std::u16string text;
    Loc loc;
    uint16_t lang;
  };
  std::map<std::pair<uint16_t, uint32_t>, PendingString> strings_;
};

class Compiler {
 public:
  explicit Compiler(Preprocessor& pp) : pp_(pp) {}

  std::vector<Resource> resources;

  void Run();

  // What the compilers of the resource kinds read and add with.
  Cursor& C() { return *c_; }
  uint32_t Number();
  Value Val();
  std::string Text();
  void Comma() { C().Expect(","); }
  bool OptComma() { return C().Accept(","); }
  void SkipMemoryOptions();
  int16_t Coord();
  void ReadLanguage();  // "primary, sub" after the word LANGUAGE
  // LANGUAGE, CHARACTERISTICS and VERSION between a resource's type and its body; a LANGUAGE
  // there holds for that resource only, as the script's own LANGUAGE goes on for the rest.
  void ReadResourceOptions();
  bool IsResourceOption() { return C().IsWord("LANGUAGE") || C().IsWord("CHARACTERISTICS") || C().IsWord("VERSION"); }
  uint16_t ResourceLanguage() const { return resLang_ >= 0 ? (uint16_t)resLang_ : lang_; }
  uint16_t Language() const { return lang_; }
  void SetLanguage(uint16_t lang) {
    lang_ = lang;
    resLang_ = -1;
  }
  ResName NameOf(const Token& t);
  std::string FileName();
  std::string ReadFile(const std::string& name, const Loc& loc);
  void Add(ResName type, ResName name, Bytes&& b, const Loc& loc);
  uint32_t NextImageId() { return ++imageId_; }

 private:
  static bool IsMemoryOption(const Token& t);
  void Statement();
  void SkipBlock(const Loc& loc);

  Preprocessor& pp_;
  Cursor* c_ = nullptr;
  uint16_t lang_ = 0x0804;  // Chinese (PRC), the suite's language
  int32_t resLang_ = -1;    // the current resource's own LANGUAGE, if it has one
  uint32_t imageId_ = 0;
  StringTables strings_;
};

// The compilers of the resource kinds, each called after a statement's name and type.
void CompileDialog(Compiler& c, const ResName& name, bool ex, const Loc& loc);
void CompileMenu(Compiler& c, const ResName& name, bool ex, const Loc& loc);
void CompileAccelerators(Compiler& c, const ResName& name, const Loc& loc);
void CompileBitmap(Compiler& c, const ResName& name, const Loc& loc);
// An "AVI" clip file, kept whole under the named type "AVI" once it is seen to be a RIFF clip.
void CompileAvi(Compiler& c, const ResName& name, const Loc& loc);
void CompileIconOrCursor(Compiler& c, const ResName& name, bool cursor, const Loc& loc);
void CompileToolbar(Compiler& c, const ResName& name, const Loc& loc);
void CompileVersionInfo(Compiler& c, const ResName& name, const Loc& loc);
// Data given inline or read from a file: RCDATA, DLGINIT, HTML and types of the script's own.
void CompileRawData(Compiler& c, const ResName& name, const ResName& type, const Loc& loc);

}  // namespace krrc
