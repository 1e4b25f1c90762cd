/*
 * Checks the text stack at three levels: the font engine's measuring and drawing, the line layout
 * built on it, and the GDI calls that list font families. The engine tests acquire a font, draw
 * into a white in-memory raster and compare the inked box with the font's own extents and metrics,
 * so no reference images are needed. The layout tests compare lines, positions and widths with
 * values worked out from a 12-pixel Song face, where a single-byte character takes 6 pixels and a
 * double-byte one 12. The expected numbers therefore depend on the bundled fonts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "font_engine.h"
#include "text_layout.h"
#include "win/wingdi.h"

namespace kr::font {
namespace {

// A null font records a failure but is still returned, because gtest's ASSERT macros need a void
// function; an ASSERT_TRUE in the caller is what ends the test.
std::shared_ptr<Font> Make(const char* face, int height, BYTE pitch = 0, int weight = 0) {
  Request rq;
  rq.face = face;
  rq.height = height;
  rq.pitchAndFamily = pitch;
  rq.weight = weight;
  auto f = Acquire(rq);
  EXPECT_NE(f, nullptr) << "bundled fonts missing";
  return f;
}

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0xFF) {}
  // The Target points into px, so it must not outlive the canvas; w * 4 is the row length in
  // bytes.
  Target target() { return Target{px.data(), w, h, w * 4, nullptr, 0}; }
  bool inked(int x, int y) const {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF;
  }
  // Inked bounding box; right/bottom exclusive. Empty when nothing was drawn.
  RECT ink() const {
    // Starts inside out so that the first inked pixel sets all four sides: one pixel at (12, 7)
    // gives {12, 7, 13, 8}. A blank canvas keeps left > right, which the ASSERT_LT checks on the
    // result catch.
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inked(x, y)) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
};

TEST(FontEngine, DoubleByteIsTwiceSingleByteInSongAndFixedFaces) {
  struct Case { const char* face; BYTE pitch; };
  const Case cases[] = {{"宋体", 0}, {"新宋体", 0}, {"Courier New", 0}, {"NoSuchFace", 0}, {"黑体", FIXED_PITCH}};
  for (const Case& c : cases) {
    auto f = Make(c.face, -12, c.pitch);
    ASSERT_TRUE(f);
    SCOPED_TRACE(c.face);
    EXPECT_EQ(f->Extent("A"), 6);
    EXPECT_EQ(f->Extent("i"), 6);
    EXPECT_EQ(f->Extent("中"), 12);
    EXPECT_EQ(f->Extent("中A国1"), 36);
    EXPECT_EQ(f->metrics().aveCharWidth, 6);
    EXPECT_EQ(f->metrics().maxCharWidth, 12);
    // Odd sizes keep the two-to-one ratio.
    auto g = Make(c.face, -13, c.pitch);
    // Only the ratio is asserted, since half of 13 is not a whole number of pixels.
    EXPECT_EQ(g->Extent("中"), 2 * g->Extent("W"));
  }
  // The sans face proper is proportional.
  auto sans = Make("Arial", -12);
  EXPECT_NE(sans->Extent("i"), sans->Extent("W"));
  EXPECT_EQ(sans->Extent("中"), 12);
}

TEST(FontEngine, HeightRulesAndMetrics) {
  auto em = Make("宋体", -16);
  const Metrics& m = em->metrics();
  EXPECT_EQ(m.height - m.internalLeading, 16);  // negative: the character height
  EXPECT_EQ(m.height, m.ascent + m.descent);
  auto cell = Make("宋体", m.height);
  EXPECT_EQ(cell->metrics().height, m.height);  // positive: the cell height
  auto bold = Make("宋体", -12, 0, FW_BOLD);
  EXPECT_EQ(bold->metrics().weight, FW_BOLD);
  EXPECT_EQ(bold->Extent("中A"), 20);  // synthetic bold widens every character by its extra pixel
  // Face names compare without ASCII case; unknown faces fall back to the Song family.
  EXPECT_EQ(Make("simsun", -12)->metrics().face, "SimSun");
  // The fallback reports the family's Chinese name, while the match on the English name above
  // reports SimSun rather than the spelling that was asked for.
  EXPECT_EQ(Make("Foo", -12)->metrics().face, "宋体");
}

TEST(FontEngine, InkLiesInsideTheExtent) {
  const char* texts[] = {"Hello, World!", "行情报价", "深证A股 600036"};
  const char* faces[] = {"宋体", "Arial"};
  for (const char* face : faces)
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(face) + " / " + text);
      auto f = Make(face, -12);
      Canvas c(200, 40);
      const int x = 10, top = 5;
      // Draw takes the baseline, so the ascent is added to put the top of the cell at row 5.
      f->Draw(c.target(), x, top + f->metrics().ascent, text, nullptr, RGB(0, 0, 0));
      RECT ink = c.ink();
      ASSERT_LT(ink.left, ink.right) << "nothing drawn";
      EXPECT_GE(ink.left, x);
      EXPECT_LE(ink.right, x + f->Extent(text));
      EXPECT_GE(ink.top, top);
      EXPECT_LE(ink.bottom, top + f->metrics().height);
      // The ink reaches the last character.
      EXPECT_GT(ink.right, x + f->Extent(text) - 12);
    }
}

// Mixed double- and single-byte text in a synthetic bold face, as table headings use it:
// every character's ink stays inside its own advance, so neighbours never run together.
TEST(FontEngine, BoldCharactersKeepToTheirOwnAdvance) {
  for (int height : {-12, -16}) {
    auto f = Make("宋体", height, 0, FW_BOLD);
    ASSERT_TRUE(f);
    const int em = -height;
    SCOPED_TRACE(height);
    EXPECT_EQ(f->Extent("涨"), em + 1);
    EXPECT_EQ(f->Extent("%"), em / 2 + 1);
    // At height -12 this is 13 + 13 + 7 = 33: each character carries its own extra pixel, not the
    // string as a whole.
    EXPECT_EQ(f->Extent("涨幅%"), f->Extent("涨") + f->Extent("幅") + f->Extent("%"));
    std::vector<Char> cs;
    f->Layout("涨幅%", &cs);
    ASSERT_EQ(cs.size(), 3u);
    int x = 10;
    for (const Char& ch : cs) {
      // A fresh canvas for each character keeps its neighbours' ink out of the box, while x still
      // advances as in the whole string: 10, 23, 36 at height -12.
      Canvas c(100, 40);
      const std::string one = std::string("涨幅%").substr(ch.offset, ch.bytes);
      f->Draw(c.target(), x, 5 + f->metrics().ascent, one, nullptr, RGB(0, 0, 0));
      const RECT ink = c.ink();
      SCOPED_TRACE(one);
      ASSERT_LT(ink.left, ink.right);
      EXPECT_GE(ink.left, x);
      EXPECT_LE(ink.right, x + ch.advance);
      x += ch.advance;
    }
  }
}

TEST(FontEngine, ClipAndTruncatedInput) {
  auto f = Make("宋体", -12);
  Canvas c(60, 20);
  // The right edge at 15 cuts through the second character, which spans 12 to 24, so clipping has
  // to work within a glyph.
  RECT clip{0, 0, 15, 20};
  Target t = c.target();
  t.clip = &clip;
  t.clipCount = 1;
  f->Draw(t, 0, 12, "中文字", nullptr, RGB(0, 0, 0));
  RECT ink = c.ink();
  EXPECT_LE(ink.right, 15);
  // A lead byte at the end of the text is a character of its own, never a read past it.
  std::vector<Char> cs;
  std::string cut = "A\xD6";
  f->Layout(cut, &cs);
  ASSERT_EQ(cs.size(), 2u);
  EXPECT_EQ(cs[1].bytes, 1);
  EXPECT_EQ(cs[1].code, U'?');
  int bytes = 0;
  std::string zh = "中";
  // In GBK this character is the bytes D6 D0, so the narrow literals here must be compiled to GBK;
  // in UTF-8 it would take three bytes.
  EXPECT_EQ(DecodeGbk(zh.data(), zh.data() + 2, &bytes), U'\u4E2D');
  EXPECT_EQ(bytes, 2);
}

TEST(FontEngine, VerticalTextRunsUpward) {
  Request rq;
  rq.face = "宋体";
  rq.height = -12;
  // Tenths of a degree, counter-clockwise: 900 turns the baseline to run straight up from the
  // origin.
  rq.escapement = 900;
  auto f = Acquire(rq);
  Canvas c(40, 80);
  f->Draw(c.target(), 20, 70, "中文", nullptr, RGB(0, 0, 0));
  RECT ink = c.ink();
  ASSERT_LT(ink.top, ink.bottom);
  EXPECT_LE(ink.bottom, 71);
  // Two advances of 12 pixels run up from row 70, with one pixel of slack.
  EXPECT_GE(ink.top, 70 - 24 - 1);
  EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
}

}  // namespace
}  // namespace kr::font

namespace kr::text {
namespace {

TEST(DrawTextLayout, WordBreakWrapsWhereTheExtentSays) {
  font::Request rq;
  rq.face = "宋体";
  rq.height = -12;
  auto f = font::Acquire(rq);
  ASSERT_TRUE(f);
  const int lh = f->metrics().height;
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  // At 6 and 12 pixels a character, 59 is one short of "alpha beta", 48 holds exactly four
  // double-byte characters, and "abc中文" needs 42, so its last character wraps at 40.
  const Case cases[] = {
      {"alpha beta gamma", 66, {"alpha beta", "gamma"}},          // "alpha beta" is 60 px
      {"alpha beta gamma", 59, {"alpha", "beta", "gamma"}},
      {"上海证券交易所", 48, {"上海证券", "交易所"}},               // between double-byte characters
      {"abc中文", 40, {"abc中", "文"}},
      {"line1\r\nline2", 200, {"line1", "line2"}},
      {"toolongword x", 30, {"toolongword", "x"}},                // a long word is not split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The rectangle has no height, so the expected bottom can only come from the line count.
    RECT rc{10, 20, 10 + c.width, 20};
    Options o;
    o.format = DT_WORDBREAK | DT_CALCRECT;
    Result r = Format(*f, c.text, rc, o);
    ASSERT_EQ(r.lines.size(), c.lines.size());
    int widest = 0;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(r.lines[i].text, c.lines[i]);
      EXPECT_EQ(r.lines[i].width, f->Extent(c.lines[i]));
      EXPECT_EQ(r.lines[i].y, 20 + static_cast<int>(i) * lh);
      widest = std::max(widest, r.lines[i].width);
    }
    // The right edge shrinks to the widest line: 70 in the first case, not the 76 passed in.
    EXPECT_EQ(r.bounds.right, 10 + widest);
    EXPECT_EQ(r.bounds.bottom, 20 + lh * static_cast<int>(c.lines.size()));
    EXPECT_EQ(r.height, lh * static_cast<int>(c.lines.size()));
  }
}

TEST(DrawTextLayout, AlignmentPrefixesEllipsisTabs) {
  font::Request rq;
  rq.face = "宋体";
  rq.height = -12;
  auto f = font::Acquire(rq);
  const int lh = f->metrics().height;
  RECT rc{0, 0, 100, 40};
  Options o;

  o.format = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  Result r = Format(*f, "abcd", rc, o);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0].x, (100 - 24) / 2);
  EXPECT_EQ(r.lines[0].y, (40 - lh) / 2);

  o.format = DT_SINGLELINE | DT_RIGHT | DT_BOTTOM;
  r = Format(*f, "abcd", rc, o);
  EXPECT_EQ(r.lines[0].x, 76);
  EXPECT_EQ(r.lines[0].y, 40 - lh);

  o.format = DT_SINGLELINE;
  // The first & underlines the F, the doubled one becomes a literal &, and the one at the end
  // vanishes.
  r = Format(*f, "&File && Save&", rc, o);
  EXPECT_EQ(r.lines[0].text, "File & Save");
  EXPECT_EQ(r.lines[0].underlineX, 0);
  EXPECT_EQ(r.lines[0].underlineWidth, 6);
  o.format = DT_SINGLELINE | DT_NOPREFIX;
  EXPECT_EQ(Format(*f, "a&&b", rc, o).lines[0].text, "a&&b");
  o.format = DT_SINGLELINE | DT_HIDEPREFIX;
  r = Format(*f, "a&b", rc, o);
  EXPECT_EQ(r.lines[0].text, "ab");
  // -1 means no underline; the & is still removed, unlike with DT_NOPREFIX.
  EXPECT_EQ(r.lines[0].underlineX, -1);

  o.format = DT_SINGLELINE | DT_END_ELLIPSIS;
  RECT narrow{0, 0, 40, 20};
  r = Format(*f, "abcdefghijkl", narrow, o);
  // Six characters take 36 pixels; a seventh would make 42, over the 40 available.
  EXPECT_EQ(r.lines[0].text, "abc...");
  EXPECT_LE(r.lines[0].width, 40);
  r = Format(*f, "中文中文中文", narrow, o);
  EXPECT_EQ(r.lines[0].text, "中...");  // never half a double-byte character
  o.format = DT_SINGLELINE | DT_PATH_ELLIPSIS;
  RECT path{0, 0, 90, 20};
  r = Format(*f, "C:\\data\\quotes\\day.dat", path, o);
  // The file name is kept whole and the directories are cut: 15 characters fill the 90 pixels
  // exactly, where the full path needs 132.
  EXPECT_EQ(r.lines[0].text, "C:\\d...\\day.dat");
  EXPECT_LE(r.lines[0].width, 90);

  o.format = DT_SINGLELINE | DT_EXPANDTABS;
  r = Format(*f, "a\tb", rc, o);
  // The "a" ends at 6, the tab moves on to the stop at 8 * 6 = 48, and "b" adds 6.
  EXPECT_EQ(r.lines[0].width, 48 + 6);  // tab stops every 8 average widths
}

}  // namespace
}  // namespace kr::text

namespace {

// The LPARAM carries the address of the caller's vector. Returning 0 at the hundredth face bounds
// the walk, so a test that expects 1 also requires fewer faces than that.
int CALLBACK CollectFaces(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM out) {
  auto* faces = reinterpret_cast<std::vector<std::string>*>(out);
  faces->push_back(lf->lfFaceName);
  return faces->size() < 100 ? 1 : 0;
}

int CALLBACK StopAtFirst(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM calls) {
  ++*reinterpret_cast<int*>(calls);
  return 0;
}

// The family form lists what the Ex form lists; a named family gives only that family,
// found without regard to case; a callback's 0 stops the walk and is the result.
TEST(FontFamilies, FamilyFormListsTheSameFaces) {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::string> all, ex, named;
  EXPECT_EQ(EnumFontFamiliesA(dc, nullptr, CollectFaces, (LPARAM)&all), 1);
  LOGFONTA any{};
  // A zeroed charset would be ANSI_CHARSET; DEFAULT_CHARSET lifts the filter, which the family
  // form has no way to set.
  any.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &any, CollectFaces, (LPARAM)&ex, 0);
  // Comparing the vectors checks the order of the faces as well as their names.
  EXPECT_EQ(all, ex);
  EXPECT_NE(std::find(all.begin(), all.end(), "Tahoma"), all.end());
  EXPECT_EQ(EnumFontFamiliesA(dc, "tahoma", CollectFaces, (LPARAM)&named), 1);
  EXPECT_EQ(named, std::vector<std::string>{"Tahoma"});
  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesA(dc, nullptr, StopAtFirst, (LPARAM)&calls), 0);
  EXPECT_EQ(calls, 1);
  named.clear();
  // With no match the callback is not called, and the result is still 1, so 0 is left to mean a
  // stopped walk.
  EXPECT_EQ(EnumFontFamiliesA(dc, "No Such Face", CollectFaces, (LPARAM)&named), 1);
  EXPECT_TRUE(named.empty());
  DeleteDC(dc);
}

}  // namespace

