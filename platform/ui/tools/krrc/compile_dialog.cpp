// DIALOG and DIALOGEX: the template header, then one item per control, each control word
// standing for a window class and its default style.
#include "compiler.h"

#include <string>
#include <utility>
#include <vector>

#include "constants.h"
#include "text.h"

namespace krrc {
namespace {

// One control as read from the script, kept until the count is known, since the header holding the
// count is written first.
struct Item {
  uint32_t style = 0, exStyle = 0, helpId = 0, id = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  ResName cls;  // ordinal atoms for the predefined classes
  bool textIsId = false;
  uint32_t textId = 0;
  std::string text;
  Loc loc;
};

// Gives the ordinal for a predefined class in whatever case it is written, and otherwise a named
// class.
ResName ClassOf(const std::string& name) {
  static const std::pair<const char*, uint32_t> k[] = {{"BUTTON", 0x80},   {"EDIT", 0x81},
                                                       {"STATIC", 0x82},   {"LISTBOX", 0x83},
                                                       {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  for (auto& [n, a] : k)
    if (EqNoCase(name, n)) return Ord(a);
  ResName r;
  r.isId = false;
  r.name = name;  // window classes keep their spelling
  return r;
}

// One control word: its class, the style bits added to child and visible, and whether a text or id
// comes before the control's own id.
struct CtlKind {
  const char* word;
  const char* cls;
  uint32_t style;
  bool hasText;
};

// Reads one control statement. CONTROL spells out its class and style and is handled first; the
// other words take both from the table.
Item Control(Compiler& c, bool ex) {
  static const CtlKind kinds[] = {
      {"LTEXT", "Static", 0x00000 | 0x20000, true},        // SS_LEFT | WS_GROUP
      {"RTEXT", "Static", 0x00002 | 0x20000, true},        // SS_RIGHT | WS_GROUP
      {"CTEXT", "Static", 0x00001 | 0x20000, true},        // SS_CENTER | WS_GROUP
      {"PUSHBUTTON", "Button", 0x0 | 0x10000, true},       // BS_PUSHBUTTON | WS_TABSTOP
      {"DEFPUSHBUTTON", "Button", 0x1 | 0x10000, true},
      {"PUSHBOX", "Button", 0xA | 0x10000, true},
      {"CHECKBOX", "Button", 0x2 | 0x10000, true},
      {"AUTOCHECKBOX", "Button", 0x3 | 0x10000, true},
      {"STATE3", "Button", 0x5 | 0x10000, true},
      {"AUTO3STATE", "Button", 0x6 | 0x10000, true},
      {"RADIOBUTTON", "Button", 0x4, true},
      {"AUTORADIOBUTTON", "Button", 0x9, true},
      {"GROUPBOX", "Button", 0x7, true},
      {"EDITTEXT", "Edit", 0x0 | 0x800000 | 0x10000, false},  // ES_LEFT | WS_BORDER | WS_TABSTOP
      {"LISTBOX", "ListBox", 0x1 | 0x800000, false},          // LBS_NOTIFY | WS_BORDER
      {"COMBOBOX", "ComboBox", 0x1 | 0x10000, false},         // CBS_SIMPLE | WS_TABSTOP
      {"SCROLLBAR", "ScrollBar", 0x0, false},
      {"ICON", "Static", 0x3, true},                          // SS_ICON
  };
  // WS_CHILD | WS_VISIBLE, which controls have unless a NOT in the written style clears them.
  const uint32_t kChildVisible = 0x40000000u | 0x10000000u;
  Item it;
  Token w = c.C().Next();
  it.loc = w.loc;
  if (w.kind != Tk::Ident) Fail(w.loc, "expected a control statement before " + Cursor::Describe(w));
  // Accepts a quoted text, a bare word that is no built-in constant, or a number. The check
  // against Builtins keeps a constant from being read as a resource name.
  auto textOrId = [&]() {
    if (c.C().Peek().kind == Tk::String) {
      it.text = c.Text();
    } else {
      Token t = c.C().Peek();
      if (t.kind == Tk::Ident && !Builtins().count(t.text)) {
        // An icon named by its resource name.
        c.C().Next();
        it.text = Upper(t.text);
        return;
      }
      it.textIsId = true;
      // Cut to 16 bits because the template stores it as an ordinal of that width.
      it.textId = c.Number() & 0xFFFF;
    }
  };
  // styledBase: what a written style is added to when it differs from the default (a combo
  // box's written style replaces CBS_SIMPLE | WS_TABSTOP, else CBS_DROPDOWN would read as a
  // drop-down list).
  auto tail = [&](uint32_t defStyle, uint32_t styledBase) {
    it.style = defStyle;
    if (c.OptComma()) {
      Value v = c.Val();
      // Bits under NOT are cleared from the base before the written ones are added. For
      // PUSHBUTTON, a notMask of 0x10000 with v = 0 turns 0x50010000 into 0x50000000.
      it.style = (styledBase & ~v.notMask) | v.v;
      if (c.OptComma()) {
        it.exStyle = c.Number();
        // A help id is read for DIALOGEX alone; the plain item layout has no field for it.
        if (ex && c.OptComma()) it.helpId = c.Number();
      }
    }
  };
  if (EqNoCase(w.text, "CONTROL")) {
    textOrId();
    c.Comma();
    it.id = c.Number();
    c.Comma();
    Token cls = c.C().Next();
    if (cls.kind == Tk::String) it.cls = ClassOf(cls.text);
    else if (cls.kind == Tk::Ident) it.cls = ClassOf(cls.text);
    else if (cls.kind == Tk::Number) it.cls = Ord(cls.value);
    else Fail(cls.loc, "expected a window class before " + Cursor::Describe(cls));
    c.Comma();
    Value v = c.Val();
    // CONTROL has no default style of its own, so just the child and visible bits are merged with
    // what is written.
    it.style = (kChildVisible & ~v.notMask) | v.v;
    c.Comma();
    it.x = c.Coord();
    c.Comma();
    it.y = c.Coord();
    c.Comma();
    it.cx = c.Coord();
    c.Comma();
    it.cy = c.Coord();
    if (c.OptComma()) {
      it.exStyle = c.Number();
      if (ex && c.OptComma()) it.helpId = c.Number();
    }
    return it;
  }
  const CtlKind* kind = nullptr;
  for (const CtlKind& k : kinds)
    if (EqNoCase(w.text, k.word)) kind = &k;
  if (!kind) Fail(w.loc, "unknown control statement '" + w.text + "'");
  // The table's class names pass through ClassOf as well, so "Static" ends up as ordinal 0x82.
  it.cls = ClassOf(kind->cls);
  if (kind->hasText) {
    textOrId();
    c.Comma();
  }
  it.id = c.Number();
  c.Comma();
  it.x = c.Coord();
  c.Comma();
  it.y = c.Coord();
  if (EqNoCase(w.text, "ICON")) {
    // ICON text, id, x, y [, cx, cy [, style [, exstyle]]]
    it.style = kChildVisible | kind->style;
    // An icon's size may be left out and then stays 0 by 0, which is why ICON does not share the
    // code below.
    if (c.OptComma()) {
      it.cx = c.Coord();
      c.Comma();
      it.cy = c.Coord();
      tail(kChildVisible | kind->style, kChildVisible | kind->style);
    }
    return it;
  }
  c.Comma();
  it.cx = c.Coord();
  c.Comma();
  it.cy = c.Coord();
  const bool combo = EqNoCase(w.text, "COMBOBOX");
  // For a combo box, a written style of 2 gives 0x50000002; with the table's style as base it
  // would have been 0x50010003.
  tail(kChildVisible | kind->style, combo ? kChildVisible : kChildVisible | kind->style);
  return it;
}

}  // namespace

// Reads the whole statement before writing: the header's style depends on CAPTION and FONT, and
// its item count on the controls that follow.
void CompileDialog(Compiler& c, const ResName& name, bool ex, const Loc& loc) {
  c.SkipMemoryOptions();
  int x = c.Coord();
  c.Comma();
  int y = c.Coord();
  c.Comma();
  int cx = c.Coord();
  c.Comma();
  int cy = c.Coord();
  uint32_t helpId = 0;
  if (ex && c.OptComma()) helpId = c.Number();
  uint32_t style = 0x80000000u | 0x00800000u | 0x00080000u;  // WS_POPUP | WS_BORDER | WS_SYSMENU
  bool styleSet = false;
  uint32_t exStyle = 0;
  std::string caption;
  bool hasCaption = false;
  ResName menu, cls;
  bool hasMenu = false, hasClass = false, hasFont = false;
  uint32_t fontSize = 0, fontWeight = 0, fontItalic = 0, fontCharset = 1;
  std::string fontFace;
  // The optional statements may come in any order; a repeated one overrides the earlier. The first
  // word that is none of them ends the loop and must open the control block.
  for (;;) {
    if (c.C().IsWord("STYLE")) {
      c.C().Next();
      Value v = c.Val();
      // A written STYLE replaces the default style and does not add to it.
      style = v.v;
      styleSet = true;
    } else if (c.C().IsWord("EXSTYLE")) {
      c.C().Next();
      exStyle = c.Number();
    } else if (c.C().IsWord("CAPTION")) {
      c.C().Next();
      caption = c.Text();
      hasCaption = true;
    } else if (c.C().IsWord("MENU")) {
      c.C().Next();
      menu = c.NameOf(c.C().Next());
      hasMenu = true;
    } else if (c.C().IsWord("CLASS")) {
      c.C().Next();
      Token t = c.C().Next();
      if (t.kind == Tk::String) {
        cls.isId = false;
        cls.name = t.text;
      } else {
        cls = c.NameOf(t);
      }
      hasClass = true;
    } else if (c.C().IsWord("FONT")) {
      c.C().Next();
      fontSize = c.Number();
      c.Comma();
      fontFace = c.Text();
      hasFont = true;
      if (ex && c.OptComma()) {
        fontWeight = c.Number();
        if (c.OptComma()) {
          fontItalic = c.Number();
          if (c.OptComma()) fontCharset = c.Number();
        }
      }
    } else if (c.IsResourceOption()) {
      c.ReadResourceOptions();
    } else {
      break;
    }
  }
  // The caption bit is implied only while the style is the default; with a STYLE statement the
  // script decides.
  if (hasCaption && !styleSet) style |= 0x00C00000u;  // WS_CAPTION
  if (hasFont) style |= 0x40;                         // DS_SETFONT
  std::vector<Item> items;
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "dialog has no END");
    items.push_back(Control(c, ex));
  }
  c.C().Next();
  // The header's count field is 16 bits wide.
  if (items.size() > 0xFFFF) Fail(loc, "too many controls");

  Bytes b;
  // Writes a menu, class or control class field: a single 0 when absent, 0xFFFF and the number for
  // an ordinal, otherwise the name as UTF-16.
  auto nameOrOrd = [&](bool present, const ResName& r) {
    if (!present) {
      b.U16(0);
    } else if (r.isId) {
      b.U16(0xFFFF);
      b.U16(r.id);
    } else {
      b.Wide(ToUtf16(r.name, loc));
    }
  };
  if (ex) {
    // Version 1 and the 0xFFFF mark tell the extended template from the plain one, which begins
    // with its style. The extended form also puts the extended style before the style.
    b.U16(1);
    b.U16(0xFFFF);
    b.U32(helpId);
    b.U32(exStyle);
    b.U32(style);
  } else {
    b.U32(style);
    b.U32(exStyle);
  }
  b.U16((uint32_t)items.size());
  // The casts keep negative coordinates in two's complement: -1 is stored as 0xFFFF.
  b.U16((uint16_t)x);
  b.U16((uint16_t)y);
  b.U16((uint16_t)cx);
  b.U16((uint16_t)cy);
  nameOrOrd(hasMenu, menu);
  nameOrOrd(hasClass, cls);
  b.Wide(ToUtf16(caption, loc));
  // Goes by the style bit and not by hasFont, because that bit tells a reader whether font fields
  // follow. A STYLE containing 0x40 without FONT writes size 0 and an empty face.
  if (style & 0x40) {
    b.U16(fontSize);
    if (ex) {
      b.U16(fontWeight);
      b.U8(fontItalic);
      b.U8(fontCharset);
    }
    b.Wide(ToUtf16(fontFace, loc));
  }
  for (const Item& it : items) {
    // The strings before an item vary in length, while each item must begin on a 4-byte boundary.
    b.Align4();
    if (ex) {
      b.U32(it.helpId);
      b.U32(it.exStyle);
      b.U32(it.style);
    } else {
      b.U32(it.style);
      b.U32(it.exStyle);
    }
    b.U16((uint16_t)it.x);
    b.U16((uint16_t)it.y);
    b.U16((uint16_t)it.cx);
    b.U16((uint16_t)it.cy);
    // The extended layout has 32-bit control ids; the plain one keeps the low 16 bits.
    if (ex) b.U32(it.id);
    else b.U16(it.id & 0xFFFF);
    nameOrOrd(true, it.cls);
    if (it.textIsId) {
      b.U16(0xFFFF);
      b.U16(it.textId);
    } else {
      b.Wide(ToUtf16(it.text, it.loc));
    }
    b.U16(0);  // no creation data
  }
  c.Add(Ord(kRtDialog), name, std::move(b), loc);
}

}  // namespace krrc
