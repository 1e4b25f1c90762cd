// ACCELERATORS: keys given as a character, ^letter or a virtual key, and their options.
#include "compiler.h"

#include <cctype>
#include <string>
#include <vector>

namespace krrc {
namespace {

// Returns the option's flag bit, 0 for ASCII, which is known but sets no bit, and -1 for an
// unknown word. Callers must therefore test for a negative value, not for zero.
int AccOption(const std::string& w) {
  std::string u = Upper(w);
  if (u == "VIRTKEY") return 0x01;
  if (u == "NOINVERT") return 0x02;
  if (u == "SHIFT") return 0x04;
  if (u == "CONTROL") return 0x08;
  if (u == "ALT") return 0x10;
  if (u == "ASCII") return 0;
  return -1;
}

}  // namespace

void CompileAccelerators(Compiler& c, const ResName& name, const Loc& loc) {
  c.SkipMemoryOptions();
  c.C().ExpectBegin();
  struct Acc {
    uint32_t flags, key, cmd;
  };
  std::vector<Acc> accs;
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "accelerator table has no END");
    Token ev = c.C().Peek();
    uint32_t key = 0;
    bool fromText = false;
    bool ctrlChar = false;
    if (ev.kind == Tk::String) {
      c.C().Next();
      std::string s = ev.text;
      if (s.size() == 2 && s[0] == '^') {
        char k = (char)std::toupper((unsigned char)s[1]);
        if (k < 'A' || k > 'Z') Fail(ev.loc, "'^' needs a letter");
        // Gives the control character's code: ^C becomes 'C' - 'A' + 1 = 3.
        key = (uint32_t)(k - 'A' + 1);
        ctrlChar = true;
      } else if (s.size() == 1) {
        key = (unsigned char)s[0];
      } else {
        Fail(ev.loc, "accelerator key text must be one character or ^letter");
      }
      fromText = true;
    } else {
      key = c.Number();
    }
    c.Comma();
    uint32_t cmd = c.Number();
    uint32_t flags = 0;
    bool ascii = false;
    // Commas between options may be left out, but after a comma an option must follow. Without
    // one, a word that is no option ends the entry and is left for the next.
    while (c.OptComma() || (c.C().Peek().kind == Tk::Ident && AccOption(c.C().Peek().text) >= 0)) {
      Token o = c.C().Next();
      int f = o.kind == Tk::Ident ? AccOption(o.text) : -1;
      if (f < 0) Fail(o.loc, "unknown accelerator option " + Cursor::Describe(o));
      if (f == 0) ascii = true;
      flags |= (uint32_t)f;
    }
    if ((flags & 0x01) && ascii) Fail(ev.loc, "accelerator is both ASCII and VIRTKEY");
    if ((flags & 0x01) && fromText) {
      if (ctrlChar) Fail(ev.loc, "^letter keys cannot be VIRTKEY");
      // Virtual key codes of letters equal their capitals, so "a" with VIRTKEY is stored as 0x41.
      key = (uint32_t)std::toupper((int)key);
    }
    accs.push_back({flags, key, cmd});
  }
  c.C().Next();
  Bytes b;
  for (size_t i = 0; i < accs.size(); ++i) {
    // Bit 0x80 marks the last entry, which is how a reader finds the end of the table.
    b.U16(accs[i].flags | (i + 1 == accs.size() ? 0x80 : 0));
    b.U16(accs[i].key);
    b.U16(accs[i].cmd);
    // Pads each entry to eight bytes.
    b.U16(0);
  }
  c.Add(Ord(kRtAccelerator), name, std::move(b), loc);
}

}  // namespace krrc
