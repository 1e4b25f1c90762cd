// Raw data: numbers (16 bits, or 32 with L), texts and wide texts inline, or a whole file.
#include "compiler.h"

#include "text.h"

namespace krrc {

void CompileRawData(Compiler& c, const ResName& name, const ResName& type, const Loc& loc) {
  c.SkipMemoryOptions();
  c.ReadResourceOptions();
  Bytes b;
  if (c.C().Peek().kind == Tk::String || (c.C().Peek().kind == Tk::Ident && !c.C().IsBegin())) {
    b.Raw(c.ReadFile(c.FileName(), loc));
    c.Add(type, name, std::move(b), loc);
    return;
  }
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "data block has no END");
    if (c.C().Peek().kind == Tk::String) {
      Token t = c.C().Next();
      if (t.wide) b.Wide(ToUtf16(t.text, t.loc), false);
      else b.Raw(t.text);
    } else {
      Value v = c.Val();
      if (v.isLong) b.U32(v.v);
      else b.U16(v.v);
    }
    c.OptComma();
  }
  c.C().Next();
  c.Add(type, name, std::move(b), loc);
}

}  // namespace krrc
