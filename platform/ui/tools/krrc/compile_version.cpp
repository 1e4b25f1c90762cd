// VERSIONINFO: the fixed file information, then the nested blocks and values, each node
// with its length.
#include "compiler.h"

#include <string>
#include <vector>

#include "text.h"

namespace krrc {
namespace {

// Parses a version statement into a tree of nodes, then writes the tree as nested records that
// start with their length. The fixed fields may come in any order and keep their defaults when
// left out. After them the BEGIN block is read recursively: a BLOCK holds children, a VALUE holds
// text or 16-bit words. Writing walks the tree depth first, puts zero in the length fields and
// fills them in once the record's end is known.
struct VNode {
  std::string key;
  bool isBlock = false;
  bool textValue = false;
  std::u16string text;
  std::vector<uint16_t> words;
  std::vector<VNode> children;
  Loc loc;
};

void VersionBlock(Compiler& c, std::vector<VNode>& out, const Loc& loc) {
  c.C().ExpectBegin();
  while (!c.C().IsEndBlock()) {
    if (c.C().AtEnd()) Fail(c.C().Peek().loc, "version block has no END");
    VNode n;
    Token w = c.C().Next();
    n.loc = w.loc;
    if (w.kind == Tk::Ident && EqNoCase(w.text, "BLOCK")) {
      n.isBlock = true;
      n.key = c.Text();
      VersionBlock(c, n.children, loc);
    } else if (w.kind == Tk::Ident && EqNoCase(w.text, "VALUE")) {
      n.key = c.Text();
      while (c.OptComma()) {
        if (c.C().Peek().kind == Tk::String) {
          n.textValue = true;
          n.text += ToUtf16(c.C().Next().text, w.loc);
        } else {
          Value v = c.Val();
          n.words.push_back((uint16_t)v.v);
          // A value marked long takes two words, low half first: 0x00010002L is stored as 0x0002,
          // 0x0001.
          if (v.isLong) n.words.push_back((uint16_t)(v.v >> 16));
        }
      }
    } else {
      Fail(w.loc, "expected BLOCK or VALUE before " + Cursor::Describe(w));
    }
    out.push_back(n);
  }
  c.C().Next();
}

void WriteVNode(Bytes& b, const VNode& n) {
  b.Align4();
  size_t start = b.size();
  b.U16(0);
  size_t valLenAt = b.size();
  b.U16(0);
  b.U16(n.textValue ? 1 : 0);
  b.Wide(ToUtf16(n.key, n.loc));
  b.Align4();
  if (!n.isBlock) {
    if (n.textValue) {
      b.Wide(n.text);
      // Text length counts UTF-16 units with the terminator, so "1.0" gives 4. The binary branch
      // counts bytes, so two words give 4 as well.
      b.SetU16(valLenAt, (uint32_t)n.text.size() + 1);
    } else {
      for (uint16_t w : n.words) b.U16(w);
      b.SetU16(valLenAt, (uint32_t)n.words.size() * 2);
    }
  }
  for (const VNode& c : n.children) WriteVNode(b, c);
  // Padding in front of a child falls inside this length; padding after this node is written by
  // the next node's Align4 and stays outside it.
  b.SetU16(start, (uint32_t)(b.size() - start));
}

}  // namespace

void CompileVersionInfo(Compiler& c, const ResName& name, const Loc& loc) {
  uint32_t fileVer[4] = {0, 0, 0, 0}, prodVer[4] = {0, 0, 0, 0};
  uint32_t flagsMask = 0x3F, flags = 0, os = 0x40004, type = 1, subtype = 0;
  auto quad = [&](uint32_t* v) {
    v[0] = c.Number();
    // Parts left out stay 0, so "1,2" reads as 1.2.0.0.
    for (int i = 1; i < 4 && c.OptComma(); ++i) v[i] = c.Number();
  };
  for (;;) {
    if (c.C().IsWord("FILEVERSION")) { c.C().Next(); quad(fileVer); }
    else if (c.C().IsWord("PRODUCTVERSION")) { c.C().Next(); quad(prodVer); }
    else if (c.C().IsWord("FILEFLAGSMASK")) { c.C().Next(); flagsMask = c.Number(); }
    else if (c.C().IsWord("FILEFLAGS")) { c.C().Next(); flags = c.Number(); }
    else if (c.C().IsWord("FILEOS")) { c.C().Next(); os = c.Number(); }
    else if (c.C().IsWord("FILETYPE")) { c.C().Next(); type = c.Number(); }
    else if (c.C().IsWord("FILESUBTYPE")) { c.C().Next(); subtype = c.Number(); }
    else break;
  }
  VNode root;
  root.key = "VS_VERSION_INFO";
  root.isBlock = true;
  root.loc = loc;
  VersionBlock(c, root.children, loc);
  Bytes b;
  b.U16(0);
  // The fixed information is the 13 U32 fields below, 13 * 4 = 52 bytes.
  b.U16(52);
  b.U16(0);
  b.Wide(ToUtf16(root.key, loc));
  b.Align4();
  b.U32(0xFEEF04BD);
  b.U32(0x00010000);
  b.U32((fileVer[0] << 16) | (fileVer[1] & 0xFFFF));
  b.U32((fileVer[2] << 16) | (fileVer[3] & 0xFFFF));
  b.U32((prodVer[0] << 16) | (prodVer[1] & 0xFFFF));
  b.U32((prodVer[2] << 16) | (prodVer[3] & 0xFFFF));
  b.U32(flagsMask);
  b.U32(flags);
  b.U32(os);
  b.U32(type);
  b.U32(subtype);
  b.U32(0);
  b.U32(0);
  for (const VNode& child : root.children) WriteVNode(b, child);
  b.SetU16(0, (uint32_t)b.size());
  c.Add(Ord(kRtVersion), name, std::move(b), loc);
}

}  // namespace krrc
