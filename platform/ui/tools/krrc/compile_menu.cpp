// MENU and MENUEX: nested items in the two template layouts.
#include "compiler.h"

#include <string>
#include <vector>

#include "text.h"

namespace krrc {
namespace {

// One node of the menu tree. The plain layout uses flags; the extended one uses type, state and,
// for popups, helpId.
struct MenuItem {
  bool popup = false, separator = false;
  std::string text;
  uint32_t id = 0, flags = 0, type = 0, state = 0, helpId = 0;
  std::vector<MenuItem> children;
  Loc loc;
};

// Returns 0 for an unknown word, so the result serves both as the flag and as the test for an
// option.
uint32_t MenuOption(const std::string& w) {
  std::string u = Upper(w);
  if (u == "CHECKED") return 0x8;
  if (u == "GRAYED") return 0x1;
  if (u == "INACTIVE") return 0x2;
  if (u == "MENUBREAK") return 0x40;
  if (u == "MENUBARBREAK") return 0x20;
  if (u == "HELP") return 0x4000;
  return 0;
}

// Reads one BEGIN to END block and calls itself for each popup, so nesting in the script becomes
// nesting in children.
void MenuBlock(Compiler& c, std::vector<MenuItem>& items, bool ex, const Loc& loc) {
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "menu has no END");
    MenuItem m;
    Token w = c.C().Next();
    m.loc = w.loc;
    bool isPopup = w.kind == Tk::Ident && EqNoCase(w.text, "POPUP");
    if (!isPopup && !(w.kind == Tk::Ident && EqNoCase(w.text, "MENUITEM")))
      Fail(w.loc, "expected MENUITEM or POPUP before " + Cursor::Describe(w));
    m.popup = isPopup;
    // A separator keeps an empty text and id 0. The plain layout writes no type, so there those
    // empty fields are what mark it.
    if (!isPopup && c.C().IsWord("SEPARATOR")) {
      c.C().Next();
      m.separator = true;
      m.type = 0x800;  // MFT_SEPARATOR
      items.push_back(m);
      continue;
    }
    m.text = c.Text();
    if (ex) {
      // MENUITEM "text" [, id [, type [, state]]]; POPUP adds [, helpId]
      if (c.OptComma() && !c.C().IsPunct(",")) m.id = c.Number();
      // Two commas in a row skip a field and leave it 0: after the text, ",, 4" leaves the id at 0
      // and sets the type to 4.
      if (c.OptComma() && !c.C().IsPunct(",")) m.type = c.Number();
      if (c.OptComma() && !c.C().IsPunct(",")) m.state = c.Number();
      if (isPopup && c.OptComma()) m.helpId = c.Number();
    } else {
      if (!isPopup) {
        c.Comma();
        m.id = c.Number();
      }
      while (c.OptComma() || (c.C().Peek().kind == Tk::Ident && !c.C().IsBegin() && MenuOption(c.C().Peek().text))) {
        Token o = c.C().Next();
        uint32_t f = o.kind == Tk::Ident ? MenuOption(o.text) : 0;
        if (!f) Fail(o.loc, "unknown menu option " + Cursor::Describe(o));
        m.flags |= f;
      }
    }
    // The children must be read before the push, which stores a copy of m.
    if (isPopup) MenuBlock(c, m.children, ex, loc);
    items.push_back(m);
  }
  c.C().Next();
}

// Writes depth first: a popup's children follow it directly. The 0x80 bit on the last item of each
// level tells a reader to return to the level above.
void WriteMenu(Bytes& b, const std::vector<MenuItem>& items, bool ex) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& m = items[i];
    bool last = i + 1 == items.size();
    if (ex) {
      b.Align4();
      b.U32(m.type);
      b.U32(m.state);
      b.U32(m.id);
      b.U16((last ? 0x80 : 0) | (m.popup ? 0x01 : 0));
      b.Wide(ToUtf16(m.text, m.loc));
      b.Align4();
      if (m.popup) {
        b.U32(m.helpId);
        WriteMenu(b, m.children, ex);
      }
    } else {
      uint32_t opt = m.flags | (m.popup ? 0x10 : 0) | (last ? 0x80 : 0);
      b.U16(opt);
      // A plain popup has no id field; its text follows the flags at once.
      if (!m.popup) b.U16(m.id & 0xFFFF);
      b.Wide(ToUtf16(m.text, m.loc));
      if (m.popup) WriteMenu(b, m.children, ex);
    }
  }
}

}  // namespace

void CompileMenu(Compiler& c, const ResName& name, bool ex, const Loc& loc) {
  c.SkipMemoryOptions();
  c.ReadResourceOptions();
  std::vector<MenuItem> items;
  MenuBlock(c, items, ex, loc);
  Bytes b;
  if (ex) {
    b.U16(1);
    // Distance from the end of this field to the first item, which skips the 4-byte value written
    // next.
    b.U16(4);
    b.U32(0);
  } else {
    b.U16(0);
    b.U16(0);
  }
  WriteMenu(b, items, ex);
  c.Add(Ord(kRtMenu), name, std::move(b), loc);
}

}  // namespace krrc
