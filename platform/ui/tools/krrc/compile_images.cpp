// BITMAP, ICON and CURSOR: image files checked and taken apart into the resource layouts
// (a DIB without its file header; one resource per image plus a group directory).
#include "compiler.h"

#include <string>

namespace krrc {
namespace {

uint32_t Le32(const std::string& s, size_t at) {
  return (uint32_t)(unsigned char)s[at] | ((uint32_t)(unsigned char)s[at + 1] << 8) |
         ((uint32_t)(unsigned char)s[at + 2] << 16) | ((uint32_t)(unsigned char)s[at + 3] << 24);
}
uint32_t Le16(const std::string& s, size_t at) {
  return (uint32_t)(unsigned char)s[at] | ((uint32_t)(unsigned char)s[at + 1] << 8);
}

}  // namespace

void CompileBitmap(Compiler& c, const ResName& name, const Loc& loc) {
  std::string file = c.FileName();
  std::string s = c.ReadFile(file, loc);
  if (s.size() < 14 + 12 || s[0] != 'B' || s[1] != 'M') Fail(loc, "'" + file + "' is not a BMP file");
  uint32_t hdr = Le32(s, 14);
  if (hdr < 12 || 14 + hdr > s.size()) Fail(loc, "'" + file + "' has a damaged header");
  Bytes b;
  b.Raw(s.substr(14));
  c.Add(Ord(kRtBitmap), name, std::move(b), loc);
}

void CompileIconOrCursor(Compiler& c, const ResName& name, bool cursor, const Loc& loc) {
  std::string file = c.FileName();
  std::string s = c.ReadFile(file, loc);
  const char* what = cursor ? "cursor" : "icon";
  if (s.size() < 6 || Le16(s, 0) != 0 || Le16(s, 2) != (cursor ? 2u : 1u))
    Fail(loc, "'" + file + "' is not an " + std::string(cursor ? "CUR" : "ICO") + " file");
  uint32_t count = Le16(s, 4);
  if (count == 0 || 6 + count * 16 > s.size()) Fail(loc, "'" + file + "' has a damaged " + what + " directory");
  Bytes group;
  group.U16(0);
  group.U16(cursor ? 2 : 1);
  group.U16(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t e = 6 + i * 16;
    uint32_t w = (unsigned char)s[e], h = (unsigned char)s[e + 1], colors = (unsigned char)s[e + 2];
    uint32_t planes = Le16(s, e + 4), bits = Le16(s, e + 6);
    uint32_t size = Le32(s, e + 8), offset = Le32(s, e + 12);
    if (offset > s.size() || size > s.size() - offset || size < 4)
      Fail(loc, "'" + file + "' has a damaged image " + std::to_string(i + 1));
    Bytes img;
    uint32_t id = c.NextImageId();
    if (cursor) {
      img.U16(planes);  // the hot spot, kept in the file's planes/bit-count fields
      img.U16(bits);
    }
    img.Raw(s.substr(offset, size));
    uint32_t imgBits = bits, imgPlanes = planes;
    if (size >= 16 && Le32(s, offset) == 40) {
      imgPlanes = Le16(s, offset + 12);
      imgBits = Le16(s, offset + 14);
    }
    uint32_t bytes = (uint32_t)img.size();
    c.Add(Ord(cursor ? kRtCursor : kRtIcon), Ord(id), std::move(img), loc);
    if (cursor) {
      group.U16(w == 0 ? 256 : w);
      group.U16((h == 0 ? 256 : h) * 2);
    } else {
      group.U8(w);
      group.U8(h);
      group.U8(colors);
      group.U8(0);
    }
    group.U16(imgPlanes);
    group.U16(imgBits);
    group.U32(bytes);
    group.U16(id);
  }
  c.Add(Ord(cursor ? kRtGroupCursor : kRtGroupIcon), name, std::move(group), loc);
}

}  // namespace krrc

namespace krrc {

// The frames are taken apart only when the control plays them; here the file must at least
// be a whole RIFF "AVI " file, so a wrong file name fails the build and not the user's screen.
void CompileAvi(Compiler& c, const ResName& name, const Loc& loc) {
  std::string file = c.FileName();
  std::string s = c.ReadFile(file, loc);
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "AVI ") != 0)
    Fail(loc, "'" + file + "' is not an AVI clip");
  if (Le32(s, 4) > s.size() - 8) Fail(loc, "'" + file + "' is cut short");
  ResName type;
  type.isId = false;
  type.name = "AVI";
  Bytes b;
  b.Raw(s);
  c.Add(type, name, std::move(b), loc);
}

}  // namespace krrc
