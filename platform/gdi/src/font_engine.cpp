/*
 * Turns GBK text into pixels with FreeType. Acquire maps a requested face name, size and style to
 * a shared Font, choosing one of three faces and working out its metrics; Layout, Extent, Advance
 * and Draw then decode the bytes and fetch glyphs through GlyphFor, which renders a character on
 * first use and caches its coverage. Fonts of one family share a FreeType face, whose active size
 * and transform are changed for each new glyph, so one mutex guards the faces, the font list and
 * the glyph caches. Draw blends the coverage into a 32-bit raster within the target's clip
 * rectangles.
 */
#include "font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H
#include FT_SIZES_H

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kr/gbk.h"

namespace kr::font {
namespace {

// The Song file is the one Acquire can't do without: when it fails to open there are no fonts at
// all, while a missing sans face falls back to Song.
constexpr const char* kSongFile = "/usr/share/fonts/truetype/arphic/uming.ttc";
constexpr const char* kSansFile = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr int kSansIndex = 0;
constexpr int kSansMonoIndex = 1;

// Song and SansMono are laid out in half and full cells, Sans by the glyphs' own advances.
// SansMono is reached only when a sans name is asked for with fixed pitch.
enum class Family { Song, Sans, SansMono };

// The one map from face names to fonts. Anything not listed is the Song family.
const std::vector<FaceEntry>& FaceTable() {
  // Each entry is the name, whether it is drawn with the sans file, and whether it reports fixed
  // pitch. "Courier New" is fixed but not sans, so it is drawn with the Song face. A match also
  // supplies the name reported in the metrics, in the spelling used here.
  static const std::vector<FaceEntry> table = {
      {"宋体", false, false},         {"新宋体", false, true},      {"SimSun", false, false},
      {"NSimSun", false, true},       {"Fixedsys", false, true},    {"Courier New", false, true},
      {"MS Shell Dlg", false, false}, {"System", false, false},     {"黑体", true, false},
      {"微软雅黑", true, false},      {"SimHei", true, false},      {"Microsoft YaHei", true, false},
      {"Arial", true, false},         {"Arial Black", true, false}, {"Tahoma", true, false},
      {"MS Sans Serif", true, false},
  };
  return table;
}

// Compares names without regard to ASCII case. Double-byte characters have to be stepped over
// whole, because a GBK trail byte can fall in the range of 'A' to 'Z' and folding it would make
// different characters equal. A lead byte with nothing after it makes the names unequal.
bool EqualFaceNames(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (kr::IsGbkLead(x)) {  // double-byte characters compare exactly, both bytes
      if (x != y || i + 1 >= a.size() || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Double-byte GBK to Unicode, built once from iconv's table.
constexpr int kTrailSpan = 0xFF - 0x40;
// A flat table of 126 lead bytes by 191 trail values. The pair B0 A1 is at (0xB0 - 0x81) * 191 +
// (0xA1 - 0x40) = 47 * 191 + 97 = 9074.
struct GbkTable {
  std::vector<char32_t> map;  // (lead - 0x81) * kTrailSpan + (trail - 0x40); 0: unmapped
  GbkTable() : map(126 * kTrailSpan, 0) {
    iconv_t cd = iconv_open("UTF-32LE", "GB18030");
    // Without the converter the table stays all zero, and DecodeGbk then answers '?' for
    // double-byte characters while still consuming two bytes.
    if (cd == (iconv_t)-1) return;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        // 0x7F is not a GBK trail byte; its slot stays zero so the index needs no special case.
        if (trail == 0x7F) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t outc = 0;
        char* ip = in;
        char* op = reinterpret_cast<char*>(&outc);
        size_t il = 2, ol = 4;
        // Resets the converter, so a pair that failed leaves no state behind for the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // ol reaches 0 only when a whole four-byte code point was written; anything less leaves
        // the pair unmapped.
        if (iconv(cd, &ip, &il, &op, &ol) != (size_t)-1 && ol == 0)
          map[(lead - 0x81) * kTrailSpan + (trail - 0x40)] = outc;
      }
    }
    iconv_close(cd);
  }
};

// The table is built on the first call, which DecodeGbk makes only for a double-byte character, so
// plain ASCII text never pays for it.
const GbkTable& Gbk() {
  static const GbkTable table;
  return table;
}

// Not recursive: code that already holds it, such as GlyphFor and whatever it calls, must not lock
// it again.
std::mutex& FtMutex() {
  static std::mutex m;
  return m;
}

// Failures are not reported here: a face that could not be opened stays null, and Acquire tests
// for that before using it.
struct Library {
  FT_Library lib = nullptr;
  FT_Face song = nullptr, sans = nullptr, sansMono = nullptr;
  Library() {
    if (FT_Init_FreeType(&lib)) return;
    FT_New_Face(lib, kSongFile, 0, &song);
    FT_New_Face(lib, kSansFile, kSansIndex, &sans);
    FT_New_Face(lib, kSansFile, kSansMonoIndex, &sansMono);
  }
  FT_Face face(Family f) const {
    switch (f) {
      case Family::Song: return song;
      case Family::Sans: return sans;
      case Family::SansMono: return sansMono;
    }
    return song;
  }
};

Library& Lib() {
  static Library* lib = new Library();  // lives for the process: fonts may outlive statics
  return *lib;
}

// Rounds up, for a non-negative a and a positive b: 25 / 12 gives 3.
int CeilDiv(long a, long b) { return static_cast<int>((a + b - 1) / b); }

// A BGRX pixel's three channels in the 16-bit lanes 0, 1 and 2 of a 64-bit word.
inline uint64_t Lanes(uint32_t v) {
  // 0x112233 becomes 0x001100220033: blue lowest, then green, then red. The top byte is dropped,
  // so callers put it back themselves.
  return (v & 0xFFu) | (static_cast<uint64_t>(v & 0xFF00u) << 8) | (static_cast<uint64_t>(v & 0xFF0000u) << 16);
}

// The colour over a row of pixels by the glyph's coverage: (colour * a + pixel * (255 - a)
// + 127) / 255 in each channel, the fourth byte kept. Coverage 0 leaves a pixel as it is
// and 255 gives the colour, so no pixel needs a test (a branch glyph edges mispredict); the
// three channels go in one word, whose lanes never carry (at most 255 * 255 + 127 + 255),
// and (t + 1 + (t >> 8)) >> 8 is t / 255 over that range.
// Two pixels at a time the same sums run in eight 16-bit lanes, the fourth bytes put back.
inline void BlendRow(uint8_t* p, const uint8_t* cov, int n, uint8_t b, uint8_t g, uint8_t r) {
  typedef uint8_t Bytes8 __attribute__((vector_size(8)));
  typedef uint16_t Words8 __attribute__((vector_size(16)));
  const Words8 colour8 = {b, g, r, 0, b, g, r, 0};
  const Bytes8 fourth = {0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
  int i = 0;
  for (; i + 2 <= n; i += 2, p += 8) {
    Bytes8 px;
    std::memcpy(&px, p, 8);
    const uint16_t a0 = cov[i], a1 = cov[i + 1];
    const Words8 a = {a0, a0, a0, a0, a1, a1, a1, a1};
    // Colour 200 over pixel 100 at coverage 128: 200 * 128 + 100 * 127 + 127 = 38427, and the next
    // line gives (38427 + 1 + 150) >> 8 = 150.
    const Words8 t = colour8 * a + __builtin_convertvector(px, Words8) * (255 - a) + 127;
    const Bytes8 q = __builtin_convertvector((t + 1 + (t >> 8)) >> 8, Bytes8);
    const Bytes8 out = (q & ~fourth) | (px & fourth);
    std::memcpy(p, &out, 8);
  }
  const uint64_t colour = Lanes(b | (g << 8) | (static_cast<uint32_t>(r) << 16));
  constexpr uint64_t kHalf = 0x007F007F007Full, kOne = 0x000100010001ull, kByte = 0x00FF00FF00FFull;
  // Handles what the pairs left over, which is at most one pixel; i and p carry on from the loop
  // above.
  for (; i < n; ++i, p += 4) {
    const unsigned a = cov[i];
    uint32_t v;
    std::memcpy(&v, p, 4);
    const uint64_t t = colour * a + Lanes(v) * (255 - a) + kHalf;
    // The shift moves the low bits of each lane into the top of the lane below; masking with kByte
    // removes them before the sum, and again after the final shift.
    const uint64_t q = ((t + kOne + ((t >> 8) & kByte)) >> 8) & kByte;
    v = (v & 0xFF000000u) | static_cast<uint32_t>(q & 0xFF) | static_cast<uint32_t>((q >> 8) & 0xFF00) |
        static_cast<uint32_t>((q >> 16) & 0xFF0000);
    std::memcpy(p, &v, 4);
  }
}

}  // namespace

// Decodes one character at p, which must be before end, and sets bytes to the 1 or 2 it used. It
// always consumes something, so the callers' loops end even on malformed text.
char32_t DecodeGbk(const char* p, const char* end, int* bytes) {
  unsigned char c = static_cast<unsigned char>(*p);
  if (c < 0x80) {
    *bytes = 1;
    return c;
  }
  // A lead byte at the very end of the text is not paired, so a string cut in the middle of a
  // character never causes a read past end.
  if (kr::IsGbkLead(c) && p + 1 < end) {
    unsigned char t = static_cast<unsigned char>(p[1]);
    if (kr::IsGbkTrail(t)) {
      *bytes = 2;
      // The index stays inside the table only while IsGbkLead accepts no more than 0x81 to 0xFE
      // and IsGbkTrail no more than 0x40 to 0xFE.
      char32_t u = Gbk().map[(c - 0x81) * kTrailSpan + (t - 0x40)];
      return u ? u : U'?';
    }
  }
  *bytes = 1;
  // A bad lead byte uses up one byte only, and the byte after it is decoded on its own. A single
  // 0x80 is the euro sign, as in Windows code page 936.
  return c == 0x80 ? U'\u20AC' : U'?';
}

const std::vector<FaceEntry>& Faces() { return FaceTable(); }

// A rendered character. Coverage is one byte a pixel, top row first, with no padding between rows;
// it is empty for characters without ink, which still have an advance.
struct Font::Glyph {
  int advance = 0;
  int left = 0;  // ink origin relative to the pen, device pixels (y down)
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;
};

struct Font::Impl {
  Family family = Family::Song;
  // Owned by this font, though the face it belongs to is shared; it must be made active before a
  // glyph is loaded.
  FT_Size size = nullptr;
  bool halfWidth = false;   // every glyph is one or two cells of halfCell pixels
  int halfCell = 0;
  bool transformed = false;
  FT_Matrix matrix{};
  bool useStrikes = false;
  bool bold = false;        // synthesised: none of the bundled faces has a bold cut
  // In 26.6 fixed point 64 is one pixel.
  int boldStrength = 0;     // 26.6
  int emX = 0, emY = 0;
  // Nothing is evicted, so references handed out by GlyphFor stay valid for the life of the font.
  std::unordered_map<char32_t, Glyph> cache;
  // The glyphs of ASCII codes once made, straight from their code: labels and figures are
  // mostly ASCII, and the map's lookup was a good part of drawing a short text. Entries of an
  // unordered map stay where they are, so the pointers hold.
  const Glyph* ascii[128] = {};
};

Font::Font() : impl_(std::make_unique<Impl>()) {}

// Releasing the size changes the shared face's data, hence the lock. The last reference must
// therefore not be dropped by code that already holds FtMutex.
Font::~Font() {
  if (impl_->size) {
    std::lock_guard<std::mutex> lock(FtMutex());
    FT_Done_Size(impl_->size);
  }
}

// Equal requests get the same Font and so share its glyph cache. The list keeps a reference to
// each font and is never trimmed. Returns null when the Song face is not available.
std::shared_ptr<Font> Acquire(const Request& request) {
  static std::vector<std::shared_ptr<Font>> fonts;
  std::lock_guard<std::mutex> lock(FtMutex());
  for (auto& f : fonts)
    if (f->request_ == request) return f;

  Library& lib = Lib();
  if (!lib.song) return nullptr;

  const FaceEntry* entry = nullptr;
  for (const auto& e : FaceTable())
    if (EqualFaceNames(e.name, request.face)) {
      entry = &e;
      break;
    }
  bool fixedAsked = (request.pitchAndFamily & 3) == 1;  // FIXED_PITCH
  Family family = Family::Song;
  if (entry && entry->sans) family = fixedAsked ? Family::SansMono : Family::Sans;
  // From here on the face is not null: Song was tested above, and a missing sans face is replaced
  // by it.
  if (family != Family::Song && !lib.face(family)) family = Family::Song;
  FT_Face face = lib.face(family);

  std::shared_ptr<Font> font(new Font());
  font->request_ = request;
  Font::Impl& im = *font->impl_;
  im.family = family;
  im.halfWidth = family != Family::Sans;

  // The OS/2 table's Windows ascent and descent are preferred, with the face's own values as
  // fallback. FreeType's descender is negative below the baseline, so its sign is turned.
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  long units = face->units_per_EM;
  long winAscent = os2 ? os2->usWinAscent : face->ascender;
  long winDescent = os2 ? os2->usWinDescent : -face->descender;
  long avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units / 2;

  int em;
  // As in LOGFONT, a negative height is the em itself and a positive one the whole cell, scaled
  // down to an em. If ascent and descent add up to 1200 units of a 1000-unit em, height 16 gives
  // 16 * 1000 / 1200, or 13. Zero takes 12.
  if (request.height < 0) {
    em = -request.height;
  } else if (request.height > 0) {
    em = static_cast<int>(std::lround(static_cast<double>(request.height) * units /
                                      (winAscent + winDescent)));
  } else {
    em = 12;
  }
  em = std::clamp(em, 1, 2048);
  int emX = em;
  // A requested width stretches the em horizontally until the average character has that width. In
  // a cell font the average is half an em, so width 8 gives emX 16.
  if (request.width > 0) {
    long natural = im.halfWidth ? units / 2 : avgUnits;
    emX = std::clamp(static_cast<int>(std::lround(static_cast<double>(request.width) * units / natural)),
                     1, 4096);
  }
  im.emX = emX;
  im.emY = em;
  // An odd em rounds up, so emX 13 has cells of 7 and 14 pixels. A requested width is used as it
  // is, untouched by the clamp on emX.
  im.halfCell = request.width > 0 && im.halfWidth ? request.width : (emX + 1) / 2;

  FT_New_Size(face, &im.size);
  // FT_Set_Pixel_Sizes acts on the face's active size; without this call it would resize another
  // font's.
  FT_Activate_Size(im.size);
  FT_Set_Pixel_Sizes(face, emX, em);

  int weight = request.weight == 0 ? 400 : request.weight;
  im.bold = weight >= 600;
  // Grows with the em but is never below one pixel: em 12 gives 64, em 48 gives 128, two pixels.
  im.boldStrength = std::max(64, em * 64 / 24);

  // Escapement is in tenths of a degree, counter-clockwise.
  double angle = request.escapement / 10.0 * M_PI / 180.0;
  double c = std::cos(angle), s = std::sin(angle);
  // The cosine of 90 degrees comes out as a tiny non-zero number; clearing it keeps right angles
  // exact. Draw does the same with its own angle.
  if (std::fabs(c) < 1e-9) c = 0;
  if (std::fabs(s) < 1e-9) s = 0;
  double shear = request.italic ? 0.2 : 0.0;
  im.transformed = request.escapement % 3600 != 0 || request.italic;
  // Rotation times shear, in FreeType's y-up space.
  im.matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
  // For upright italic c is 1 and s is 0, leaving 0.2 * 65536 = 13107 here: ink 10 pixels above
  // the baseline moves 2 pixels to the right.
  im.matrix.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536));
  im.matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
  im.matrix.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536));
  bool strike = false;
  for (int i = 0; i < face->num_fixed_sizes; ++i)
    if (face->available_sizes[i].height == em) strike = true;
  // Embedded bitmaps serve only at their exact height, unstretched and neither slanted nor
  // rotated; otherwise the outlines are used.
  im.useStrikes = strike && emX == em && !im.transformed;

  Metrics& m = font->metrics_;
  if (request.height > 0) {
    // A cell height is met exactly, split in the face's own ascent-to-descent ratio.
    int cell = std::min(request.height, 4096);
    m.ascent = static_cast<int>(std::lround(static_cast<double>(cell) * winAscent / (winAscent + winDescent)));
    // Taken as the remainder, not rounded separately, so the two always add up to the cell.
    m.descent = cell - m.ascent;
  } else {
    // Rounded up, so a fraction of a pixel row still gets a full row.
    m.ascent = CeilDiv(winAscent * em, units);
    m.descent = CeilDiv(winDescent * em, units);
  }
  m.height = m.ascent + m.descent;
  m.internalLeading = m.height - em;
  m.externalLeading = 0;
  if (im.halfWidth) {
    m.aveCharWidth = im.halfCell;
    m.maxCharWidth = im.halfCell * 2;
  } else {
    m.aveCharWidth = std::max(1, static_cast<int>(std::lround(static_cast<double>(avgUnits) * emX / units)));
    m.maxCharWidth = emX;
  }
  m.weight = weight;
  // Only what is reported: the actual spacing follows halfWidth, so "SimSun" is laid out in cells
  // without being called fixed pitch.
  m.fixedPitch = family == Family::SansMono || (entry ? entry->fixedPitch : false) || fixedAsked;
  m.italic = request.italic;
  m.underline = request.underline;
  m.strikeOut = request.strikeOut;
  m.charSet = 134;
  m.family = family == Family::Song ? 0x10 /* FF_ROMAN */ : family == Family::Sans ? 0x20 /* FF_SWISS */ : 0x30;
  if (entry) {
    m.face = entry->name;
  } else {
    m.face = family == Family::Song ? "宋体" : "黑体";
  }
  // FreeType gives the position as negative below the baseline, while underlinePos counts pixels
  // downwards. A face that gives zero leaves the field's initial value.
  if (face->underline_position)
    m.underlinePos = std::max(1, static_cast<int>(std::lround(-face->underline_position * em / static_cast<double>(units))));
  m.underlineThick = std::max(1, static_cast<int>(std::lround(face->underline_thickness * em / static_cast<double>(units))));
  // A face without a usable strikeout position gets three tenths of the em: 6 pixels for em 20.
  if (os2 && os2->yStrikeoutPosition > 0)
    m.strikeOutPos = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutPosition * em / static_cast<double>(units))));
  else
    m.strikeOutPos = std::max(1, em * 3 / 10);

  fonts.push_back(font);
  return font;
}

// Finds the glyph, or renders and caches it. A load that fails is cached too, as a glyph without
// ink, so it is not tried again for each drawing.
const Font::Glyph& Font::GlyphFor(char32_t code) {
  // Called with FtMutex held.
  if (code < 128 && impl_->ascii[code] != nullptr) return *impl_->ascii[code];
  auto it = impl_->cache.find(code);
  if (it != impl_->cache.end()) {
    // The first request fills the map, the second sets this pointer, and later ones skip the
    // lookup.
    if (code < 128) impl_->ascii[code] = &it->second;
    return it->second;
  }
  Impl& im = *impl_;
  FT_Face face = Lib().face(im.family);
  // Another font on the same face may have been the last to load a glyph, so its size could still
  // be active.
  FT_Activate_Size(im.size);
  Glyph g;
  FT_UInt index = FT_Get_Char_Index(face, code);
  // A character the face lacks shows as '?', cached under its own code.
  if (!index && code != U'?') index = FT_Get_Char_Index(face, U'?');

  // The first load is without rotation or slant, because the advance is a distance along the
  // baseline, which Draw turns by itself.
  FT_Set_Transform(face, nullptr, nullptr);
  int loadFlags = im.useStrikes ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, index, loadFlags) == 0) {
    long unitsAdvance = face->glyph->linearHoriAdvance;  // 16.16 pixels, unhinted
    // With emX 16 the limit is 16 << 15, which is 8 pixels in 16.16, plus a quarter pixel of
    // tolerance: an advance of 8 pixels takes one cell, one of 16 takes two.
    if (im.halfWidth) {
      // Cells, never fractions: a glyph no wider than half the em is one cell, others two.
      g.advance = unitsAdvance <= (static_cast<long>(im.emX) << 15) + (1 << 14) ? im.halfCell : im.halfCell * 2;
      // Synthetic bold widens the ink by a pixel: the advance takes it, or the character
      // runs into its neighbour (a bold "涨幅%" reads as one blot).
      if (im.bold) g.advance += 1;
      // Comes after the bold pixel, so a NUL takes no room in bold cell fonts either.
      if (code == 0) g.advance = 0;
    } else {
      // Rounds 26.6 to whole pixels: 7.5 pixels is 480, and (480 + 32) >> 6 is 8.
      g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      if (im.bold) g.advance += 1;
    }
    if (im.transformed) {
      // Loads the glyph again through the matrix for its ink; the advance found above is kept.
      FT_Set_Transform(face, &im.matrix, nullptr);
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) {
        // The face is shared, so this early return must clear the matrix too, or other fonts'
        // glyphs would come out turned.
        FT_Set_Transform(face, nullptr, nullptr);
        return impl_->cache.emplace(code, g).first->second;
      }
    }
    FT_GlyphSlot slot = face->glyph;
    if (im.bold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      FT_Outline_EmboldenXY(&slot->outline, im.boldStrength, 0);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
    FT_Bitmap converted;
    // An initialised empty bitmap can be passed to FT_Bitmap_Done below even when no conversion
    // took place.
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* bm = &slot->bitmap;
    if (bm->pixel_mode != FT_PIXEL_MODE_GRAY) {
      FT_Bitmap_Convert(Lib().lib, bm, &converted, 1);
      // Converted mono bitmaps hold 0/1; scale to coverage.
      for (unsigned i = 0; i < converted.rows * static_cast<unsigned>(std::abs(converted.pitch)); ++i)
        if (converted.buffer[i]) converted.buffer[i] = 255;
      converted.num_grays = 256;
      bm = &converted;
    }
    if (im.bold && slot->format == FT_GLYPH_FORMAT_BITMAP) {
      if (bm != &converted) {
        FT_Bitmap_Copy(Lib().lib, bm, &converted);
        bm = &converted;
      }
      FT_Bitmap_Embolden(Lib().lib, &converted, 64, 0);
    }
    g.left = slot->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline and the raster counts down, so 12
    // becomes -12.
    g.top = -slot->bitmap_top;
    g.width = static_cast<int>(bm->width);
    g.height = static_cast<int>(bm->rows);
    g.coverage.resize(static_cast<size_t>(g.width) * g.height);
    for (int row = 0; row < g.height; ++row) {
      // Copies rows top first and drops FreeType's padding; with a negative pitch the top row is
      // read from the far end of the buffer.
      const uint8_t* src = bm->pitch >= 0 ? bm->buffer + row * bm->pitch
                                          : bm->buffer + (g.height - 1 - row) * -bm->pitch;
      std::memcpy(&g.coverage[static_cast<size_t>(row) * g.width], src, g.width);
    }
    FT_Bitmap_Done(Lib().lib, &converted);
  }
  FT_Set_Transform(face, nullptr, nullptr);
  return impl_->cache.emplace(code, std::move(g)).first->second;
}

int Font::Advance(char32_t code) {
  std::lock_guard<std::mutex> lock(FtMutex());
  return GlyphFor(code).advance;
}

// Replaces out with one entry per character, its offset and length counted in bytes: an ASCII
// letter and then a double-byte character give offsets 0 and 1, lengths 1 and 2.
void Font::Layout(std::string_view gbk, std::vector<Char>* out) {
  out->clear();
  // At most one character a byte: the vector grows once, not once per doubling.
  out->reserve(gbk.size());
  std::lock_guard<std::mutex> lock(FtMutex());
  const char* p = gbk.data();
  const char* end = p + gbk.size();
  while (p < end) {
    int bytes = 1;
    char32_t code = DecodeGbk(p, end, &bytes);
    out->push_back({static_cast<int>(p - gbk.data()), bytes, code, GlyphFor(code).advance});
    p += bytes;
  }
}

// The sum of the advances Layout would give, without building the list; 0 for empty text.
int Font::Extent(std::string_view gbk) {
  std::lock_guard<std::mutex> lock(FtMutex());
  int total = 0;
  const char* p = gbk.data();
  const char* end = p + gbk.size();
  while (p < end) {
    int bytes = 1;
    char32_t code = DecodeGbk(p, end, &bytes);
    total += GlyphFor(code).advance;
    p += bytes;
  }
  return total;
}

namespace {

// Right and bottom edges are exclusive, and the fourth byte of each pixel is kept. A null clip
// means the whole target, but a clip array with a count of 0 lets nothing through.
void FillClipped(const Target& t, int x0, int y0, int x1, int y1, uint8_t b, uint8_t g, uint8_t r) {
  auto fill = [&](int l, int tp, int rt, int bt) {
    l = std::max(l, 0); tp = std::max(tp, 0);
    rt = std::min(rt, t.width); bt = std::min(bt, t.height);
    for (int y = tp; y < bt; ++y) {
      uint8_t* p = t.bits + static_cast<size_t>(y) * t.stride + static_cast<size_t>(l) * 4;
      for (int x = l; x < rt; ++x, p += 4) { p[0] = b; p[1] = g; p[2] = r; }
    }
  };
  if (!t.clip) {
    fill(x0, y0, x1, y1);
    return;
  }
  for (int i = 0; i < t.clipCount; ++i) {
    const RECT& c = t.clip[i];
    fill(std::max<int>(x0, c.left), std::max<int>(y0, c.top), std::min<int>(x1, c.right),
         std::min<int>(y1, c.bottom));
  }
}

// The same clip rules as FillClipped for a single pixel, used where a line is not horizontal.
bool InClip(const Target& t, int x, int y) {
  if (x < 0 || y < 0 || x >= t.width || y >= t.height) return false;
  if (!t.clip) return true;
  for (int i = 0; i < t.clipCount; ++i) {
    const RECT& c = t.clip[i];
    if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return true;
  }
  return false;
}

}  // namespace

void FillRect(const Target& target, const RECT& r, COLORREF color) {
  if (!target.bits) return;
  // A COLORREF holds red in its low byte while the raster stores blue first: 0x0000FF passes b =
  // 0, g = 0, r = 255.
  FillClipped(target, r.left, r.top, r.right, r.bottom, (color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// Draws from (x, y), the start of the baseline, in raster pixels. dx, when given, must have one
// entry per byte of the text and replaces the fonts' own advances.
void Font::Draw(const Target& target, int x, int y, std::string_view gbk, const int* dx, COLORREF color) {
  if (!target.bits || gbk.empty()) return;
  const uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  const double angle = angleDegrees() * M_PI / 180.0;
  double ca = std::cos(angle), sa = std::sin(angle);
  if (std::fabs(ca) < 1e-9) ca = 0;
  if (std::fabs(sa) < 1e-9) sa = 0;

  std::lock_guard<std::mutex> lock(FtMutex());
  const char* p = gbk.data();
  const char* end = p + gbk.size();
  long pen = 0;  // distance along the baseline
  while (p < end) {
    int bytes = 1;
    char32_t code = DecodeGbk(p, end, &bytes);
    const Glyph& gl = GlyphFor(code);
    int advance = gl.advance;
    if (dx) {
      advance = 0;
      // A double-byte character takes the sum of its two entries: with dx {6, 7, 7}, a letter and
      // then such a character advance 6 and 14.
      for (int k = 0; k < bytes; ++k) advance += dx[(p - gbk.data()) + k];
    }
    // Each position is rounded from the whole distance, so rounding errors don't add up along a
    // slanted line. At 90 degrees a pen of 10 puts the glyph at (x, y - 10).
    int ox = x + static_cast<int>(std::lround(pen * ca));
    int oy = y - static_cast<int>(std::lround(pen * sa));
    int gx0 = ox + gl.left, gy0 = oy + gl.top;
    auto blit = [&](int l, int tp, int rt, int bt) {
      // Cuts the clip rectangle to both the glyph's box and the target.
      l = std::max({l, gx0, 0});
      tp = std::max({tp, gy0, 0});
      rt = std::min({rt, gx0 + gl.width, target.width});
      bt = std::min({bt, gy0 + gl.height, target.height});
      for (int yy = tp; yy < bt; ++yy) {
        const uint8_t* cov = &gl.coverage[static_cast<size_t>(yy - gy0) * gl.width + (l - gx0)];
        uint8_t* dst = target.bits + static_cast<size_t>(yy) * target.stride + static_cast<size_t>(l) * 4;
        BlendRow(dst, cov, rt - l, b, g, r);
      }
    };
    if (gl.width > 0 && gl.height > 0) {
      if (!target.clip) {
        blit(0, 0, target.width, target.height);
      } else {
        // The rectangles must not overlap: a glyph's partly covered edge pixels would be blended
        // twice and come out heavier.
        for (int i = 0; i < target.clipCount; ++i)
          blit(target.clip[i].left, target.clip[i].top, target.clip[i].right, target.clip[i].bottom);
      }
    }
    pen += advance;
    p += bytes;
  }

  auto line = [&](int offset, int thick) {  // offset: pixels below the baseline
    // Upright text needs just one filled box as long as the final pen distance.
    if (ca == 1 && sa == 0) {
      FillClipped(target, x, y + offset, x + static_cast<int>(pen), y + offset + thick, b, g, r);
      return;
    }
    for (long t = 0; t < pen; ++t)
      for (int k = 0; k < thick; ++k) {
        double along = t + 0.5, across = offset + k + 0.5;
        // Rotates the centre of each line pixel about (x, y). At 90 degrees with offset 2, the
        // first is along 0.5, across 2.5, and lands on (x + 2, y - 1): below the baseline has
        // become right of it.
        int px = x + static_cast<int>(std::floor(along * ca + across * sa));
        int py = y + static_cast<int>(std::floor(-along * sa + across * ca));
        if (InClip(target, px, py)) {
          uint8_t* d = target.bits + static_cast<size_t>(py) * target.stride + static_cast<size_t>(px) * 4;
          d[0] = b; d[1] = g; d[2] = r;
        }
      }
  };
  if (metrics_.underline) line(metrics_.underlinePos, metrics_.underlineThick);
  // The negative offset puts the line above the baseline; its thickness is the underline's.
  if (metrics_.strikeOut) line(-metrics_.strikeOutPos, metrics_.underlineThick);
}

}  // namespace kr::font
