// TOOLBAR: the button size and the command of each button, 0 for a separator.
#include "compiler.h"

#include <vector>

namespace krrc {

// Reads the button width and height, any resource options, then a BEGIN/END list into a vector of
// command ids, and writes 16-bit words: 1, width, height, entry count, ids. The list is gathered
// first because the count stands before the ids.
void CompileToolbar(Compiler& c, const ResName& name, const Loc& loc) {
  c.SkipMemoryOptions();
  uint32_t w = c.Number();
  c.Comma();
  uint32_t h = c.Number();
  c.ReadResourceOptions();
  std::vector<uint32_t> ids;
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "toolbar has no END");
    if (c.C().IsWord("SEPARATOR")) {
      c.C().Next();
      ids.push_back(0);
    } else if (c.C().IsWord("BUTTON")) {
      c.C().Next();
      ids.push_back(c.Number());
    } else {
      Fail(c.C().Peek().loc, "expected BUTTON or SEPARATOR before " + Cursor::Describe(c.C().Peek()));
    }
  }
  c.C().Next();
  Bytes b;
  b.U16(1);
  b.U16(w);
  b.U16(h);
  b.U16((uint32_t)ids.size());
  for (uint32_t id : ids) b.U16(id);
  c.Add(Ord(kRtToolbar), name, std::move(b), loc);
}

}  // namespace krrc
