// STRINGTABLE: strings of a language gather by id and leave in blocks of sixteen, each
// string counted in UTF-16 units.
#include "compiler.h"

#include <string>
#include <utility>
#include <vector>

#include "text.h"

namespace krrc {

// Collects strings without writing any, because one block of sixteen may be filled by several
// statements.
void StringTables::Statement(Compiler& c) {
  c.SkipMemoryOptions();
  c.ReadResourceOptions();
  const uint16_t lang = c.ResourceLanguage();
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "string table has no END");
    Loc at = c.C().Peek().loc;
    uint32_t id = c.Number();
    if (id > 0xFFFF) Fail(at, "string id " + std::to_string(id) + " is larger than 65535");
    c.OptComma();
    std::string text = c.Text();
    // The language is part of the key, so one id may be defined once per language.
    auto key = std::make_pair(lang, id);
    if (strings_.count(key))
      Fail(at, "string " + std::to_string(id) + " is defined twice (first at line " +
                   std::to_string(strings_[key].loc.line) + ")");
    std::u16string w = ToUtf16(text, at);
    if (w.size() > 0xFFFF) Fail(at, "string is too long");
    strings_[key] = {w, at, lang};
  }
  c.C().Next();
}

void StringTables::Flush(Compiler& c) {
  // Sixteen strings to a block; block n holds ids (n-1)*16 .. n*16-1.
  std::map<std::pair<uint16_t, uint32_t>, std::vector<const PendingString*>> blocks;
  for (auto& [key, s] : strings_) {
    // Id 20 goes to block 20 / 16 + 1 = 2, slot 20 % 16 = 4.
    auto& v = blocks[{key.first, key.second / 16 + 1}];
    v.resize(16, nullptr);
    v[key.second % 16] = &s;
  }
  for (auto& [key, v] : blocks) {
    Bytes b;
    Loc loc;
    for (const PendingString* s : v) {
      if (!s) {
        // An unused slot still needs its zero length, since a string is found by counting from the
        // block's start.
        b.U16(0);
        continue;
      }
      // The block is reported at its first string present.
      if (loc.file.empty()) loc = s->loc;
      b.U16((uint32_t)s->text.size());
      // No terminator, as the length stands in front.
      b.Wide(s->text, false);
    }
    uint16_t saved = c.Language();
    // Each block is added under its own strings' language, then the compiler's current one is put
    // back.
    c.SetLanguage(key.first);
    c.Add(Ord(kRtString), Ord(key.second), std::move(b), loc);
    c.SetLanguage(saved);
  }
}

}  // namespace krrc
