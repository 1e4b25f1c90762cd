/*
 * Breaks text into positioned lines, in device pixels, for the DrawText calls. Format strips the
 * '&' prefixes, splits the clean text into byte ranges at line ends and, if asked, at word breaks,
 * then turns the ranges into lines with their width, ellipsis, underline and horizontal place. The
 * vertical shift comes last, because it needs the number of lines. Prefix offsets and ranges both
 * refer to the clean text, so stripping has to come first. No state is kept between calls and
 * nothing is drawn.
 */
#include "text_layout.h"

#include <algorithm>

#include "kr/gbk.h"
#include "win/wingdi.h"

namespace kr::text {
namespace {

// An index past the end counts as not double, so callers can test a neighbour without a bounds
// check.
bool IsDouble(const std::vector<font::Char>& cs, size_t i) { return i < cs.size() && cs[i].bytes == 2; }

// Advance of character i placed at pen position x.
int AdvanceAt(const font::Char& c, int x, int tabWidth) {
  // The same tab rule as in DeviceAdvances of the GDI calls; the two must agree or drawn text
  // drifts from its measured place. x counts from the start of the line.
  if (c.code == U'\t' && tabWidth > 0) return (x / tabWidth + 1) * tabWidth - x;
  return c.advance;
}

// Removes '&' prefixes: "&&" is '&', "&x" underlines x. Returns the byte offsets (in the
// clean text) of underlined characters.
std::string StripPrefixes(std::string_view in, std::vector<int>* underlined) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 >= in.size()) break;  // a lone '&' at the end shows nothing
      if (in[i + 1] == '&') {
        out += '&';
        ++i;
        continue;
      }
      // The offset is noted before the character is copied by the next pass, so it points at that
      // character: "A&&B &File" becomes "A&B File" with offset 4, the F.
      underlined->push_back(static_cast<int>(out.size()));
      continue;
    }
    out += in[i];
    if (kr::IsGbkLead(static_cast<unsigned char>(in[i])) && i + 1 < in.size()) out += in[++i];
  }
  return out;
}

// end is exclusive, and begin == end stands for an empty line.
struct Piece {
  size_t begin;  // byte range in the clean text
  size_t end;
};

// Splits one paragraph into lines no wider than maxWidth, breaking after spaces and
// beside double-byte characters.
void WrapParagraph(font::Font& font, const std::string& text, size_t begin, size_t end, int maxWidth, int tabWidth,
                   bool breakWords, std::vector<Piece>* out) {
  std::vector<font::Char> cs;
  font.Layout(std::string_view(text).substr(begin, end - begin), &cs);
  size_t pos = 0;
  // Character offsets count from the start of the paragraph, so begin is added to get a place in
  // the whole text; an index past the last character maps to the paragraph's end.
  auto byteAt = [&](size_t i) { return begin + (i < cs.size() ? cs[i].offset : end - begin); };
  if (cs.empty()) {
    // An empty paragraph still yields a piece, so a blank line keeps its height.
    out->push_back({begin, end});
    return;
  }
  while (pos < cs.size()) {
    int x = 0;
    size_t i = pos;
    size_t breakEnd = SIZE_MAX, breakNext = SIZE_MAX;
    for (; i < cs.size(); ++i) {
      if (i > pos) {
        // The latest possible break is remembered before the width test, so a line can also end
        // right before the double-byte character that overflows. At a space the line ends before
        // it and the next starts after it.
        if (cs[i].code == U' ') {
          breakEnd = i, breakNext = i + 1;
        } else if (IsDouble(cs, i) || IsDouble(cs, i - 1)) {
          breakEnd = i, breakNext = i;
        }
      }
      int w = AdvanceAt(cs[i], x, tabWidth);
      // A space does not overflow and may hang past the edge. Requiring i > pos puts at least one
      // character on a line, so the outer loop moves on even when maxWidth is tiny. With 6-pixel
      // characters and maxWidth 30, "ab cd ef" breaks at the e and gives "ab cd" and "ef".
      if (x + w > maxWidth && i > pos && cs[i].code != U' ') break;
      x += w;
    }
    if (i >= cs.size()) {
      out->push_back({byteAt(pos), end});
      break;
    }
    if (breakEnd == SIZE_MAX) {
      if (breakWords) {
        // No break point was found, so the word is cut at the character that overflowed.
        breakEnd = breakNext = i;
      } else {
        // A word wider than the line stays whole and runs over.
        size_t j = i;
        while (j < cs.size() && cs[j].code != U' ' && !IsDouble(cs, j)) ++j;
        breakEnd = j;
        breakNext = j < cs.size() && cs[j].code == U' ' ? j + 1 : j;
      }
    }
    while (breakEnd > pos && cs[breakEnd - 1].code == U' ') --breakEnd;
    out->push_back({byteAt(pos), byteAt(breakEnd)});
    pos = breakNext;
    while (pos < cs.size() && cs[pos].code == U' ') ++pos;
  }
}

// Cuts text to fit maxWidth with "..." at its end.
std::string EndEllipsis(font::Font& font, const std::string& text, int maxWidth, int tabWidth) {
  std::vector<font::Char> cs;
  font.Layout(text, &cs);
  // Room for the dots is set aside from the start. With 8-pixel characters, dots of 12 and
  // maxWidth 40, three characters fit (24 + 12) and the fourth would reach 44. If nothing fits,
  // the result is the dots alone.
  const int dots = font.Extent("...");
  int x = 0;
  size_t keep = 0;
  for (size_t i = 0; i < cs.size(); ++i) {
    int w = AdvanceAt(cs[i], x, tabWidth);
    if (x + w + dots > maxWidth) break;
    x += w;
    keep = cs[i].offset + cs[i].bytes;
  }
  return text.substr(0, keep) + "...";
}

// Keeps the last path component and as much of the start as fits: "C:\a\...\file.txt".
std::string PathEllipsis(font::Font& font, const std::string& text, int maxWidth, int tabWidth) {
  size_t slash = text.find_last_of("\\/");
  if (slash == std::string::npos || slash == 0) return EndEllipsis(font, text, maxWidth, tabWidth);
  std::string tail = text.substr(slash);
  // This can be negative. No start is kept then, and the dots with the full last component may run
  // past maxWidth.
  int room = maxWidth - font.Extent("...") - LineWidth(font, tail, tabWidth);
  std::vector<font::Char> cs;
  font.Layout(std::string_view(text).substr(0, slash), &cs);
  int x = 0;
  size_t keep = 0;
  for (auto& c : cs) {
    if (x + c.advance > room) break;
    x += c.advance;
    keep = c.offset + c.bytes;
  }
  return text.substr(0, keep) + "..." + tail;
}

}  // namespace

int LineWidth(font::Font& font, std::string_view text, int tabWidth) {
  std::vector<font::Char> cs;
  font.Layout(text, &cs);
  int x = 0;
  for (auto& c : cs) x += AdvanceAt(c, x, tabWidth);
  return x;
}

Result Format(font::Font& font, std::string_view input, const RECT& rc, const Options& o) {
  Result r;
  const unsigned f = o.format;
  const font::Metrics& m = font.metrics();
  const int lineHeight = m.height + ((f & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  // Zero tells the measuring and drawing code not to expand tabs. A tabLength of 8 with an average
  // width of 6 gives stops 48 pixels apart.
  r.tabWidth = (f & DT_EXPANDTABS) ? std::max(1, o.tabLength) * m.aveCharWidth : 0;
  const int left = rc.left + o.leftMargin;
  const int right = rc.right - o.rightMargin;
  const int maxWidth = right - left;

  std::vector<int> underlined;
  std::string text = (f & DT_NOPREFIX) ? std::string(input) : StripPrefixes(input, &underlined);
  // The prefixes are still removed from the text; only their underlines are dropped.
  if (f & DT_HIDEPREFIX) underlined.clear();

  std::vector<Piece> pieces;
  if (f & DT_SINGLELINE) {
    pieces.push_back({0, text.size()});
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      bool lineEnd = i == text.size() || text[i] == '\r' || text[i] == '\n';
      if (!lineEnd) {
        if (kr::IsGbkLead(static_cast<unsigned char>(text[i]))) ++i;
        continue;
      }
      if (i == text.size() && start == i && !pieces.empty()) break;  // text ending in a newline
      if (f & DT_WORDBREAK)
        WrapParagraph(font, text, start, i, maxWidth, r.tabWidth, (f & DT_EDITCONTROL) != 0, &pieces);
      else
        pieces.push_back({start, i});
      // "\r\n" is one line end, while a lone '\r' or '\n' also ends a line.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  // Empty text gives no lines and so a height of 0, not one blank line.
  if (text.empty()) pieces.clear();

  int y = rc.top;
  int widest = 0;
  for (const Piece& p : pieces) {
    Line line;
    line.text = text.substr(p.begin, p.end - p.begin);
    line.width = LineWidth(font, line.text, r.tabWidth);
    bool cut = false;
    if (line.width > maxWidth && (f & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) {
      // The path form wins when several ellipsis flags are set; the other two are treated alike.
      line.text = (f & DT_PATH_ELLIPSIS) ? PathEllipsis(font, line.text, maxWidth, r.tabWidth)
                                         : EndEllipsis(font, line.text, maxWidth, r.tabWidth);
      line.width = LineWidth(font, line.text, r.tabWidth);
      cut = true;
    }
    // A line holds one underline, so the last prefixed character in its range wins.
    for (int u : underlined) {
      if (u < static_cast<int>(p.begin) || u >= static_cast<int>(p.end)) continue;
      size_t at = u - p.begin;
      if (cut && at + 3 > line.text.size()) continue;  // the character fell to the ellipsis
      int bytes = kr::IsGbkLead(static_cast<unsigned char>(line.text[at])) && at + 1 < line.text.size() ? 2 : 1;
      // A tab's width depends on where it starts, so widths are measured from the line start and
      // the underline is the difference of two such widths.
      line.underlineX = LineWidth(font, std::string_view(line.text).substr(0, at), r.tabWidth);
      line.underlineWidth =
          LineWidth(font, std::string_view(line.text).substr(0, at + bytes), r.tabWidth) - line.underlineX;
    }
    if (f & DT_CENTER) line.x = left + (maxWidth - line.width) / 2;
    else if (f & DT_RIGHT) line.x = right - line.width;
    else line.x = left;
    line.y = y;
    y += lineHeight;
    widest = std::max(widest, line.width);
    r.lines.push_back(std::move(line));
  }
  int total = static_cast<int>(r.lines.size()) * lineHeight;
  int shift = 0;
  // Vertical placement applies to single-line text alone. A rectangle 40 high with a 16-pixel line
  // gives a shift of 12.
  if ((f & DT_SINGLELINE) && (f & DT_VCENTER)) shift = (rc.bottom - rc.top - total) / 2;
  else if ((f & DT_SINGLELINE) && (f & DT_BOTTOM)) shift = rc.bottom - rc.top - total;
  for (auto& l : r.lines) l.y += shift;
  // The height runs from the top of the rectangle to the bottom of the text, so a shift counts
  // too: 12 + 16 = 28 in the case above.
  r.height = shift + total;

  r.bounds = rc;
  if (f & DT_CALCRECT) {
    // Left and top stay; the rectangle grows or shrinks to the text.
    r.bounds.right = rc.left + widest + o.leftMargin + o.rightMargin;
    // Vertically centred or bottom-aligned single lines keep the given bottom, because their
    // position was worked out from it.
    if (!(f & DT_SINGLELINE) || !(f & (DT_VCENTER | DT_BOTTOM))) r.bounds.bottom = rc.top + total;
  }
  return r;
}

}  // namespace kr::text
