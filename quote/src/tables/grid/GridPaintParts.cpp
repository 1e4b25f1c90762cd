/*
 * Turns the chart settings and a cell's raw text into what a painter draws with: a palette of
 * colours, pens and fonts, and a text with its tone and arrow direction. BodyTextLook and
 * FixedTextLook take the tone from the first character before the sign can be dropped, and
 * ToneColour maps that tone to a palette colour afterwards. ShowOneMinus and ShownNumber follow
 * the same sign rule, so a change to StripsSign reaches the drawing, the minus repair and the
 * numeric sort together.
 */
#include "tables/grid/GridPaintParts.h"

#include <cstdlib>
#include <cstring>

#include "PublicData.h"

namespace kq::grid {

namespace {

// The entries of the chart settings the grid paints with (their names in the settings:
// 背景, 报表表头文本, 报表固定文本, 报表动态文本, 上涨, 下跌, 平盘, 加亮背景颜色, 加亮前景颜色,
// 报表升序加亮, 报表降序加亮, 报表横线, 报表竖线; fonts 报表字段文本, 报表固定文本, 报表动态文本,
// 报价代码字体, 表格大字报价字体).
enum : short {
  kBackground = 4,
  kRise = 9,
  kFall = 10,
  kFlat = 11,
  kHLine = 78,
  kVLine = 79,
  kHighlightBack = 89,
  kHighlightText = 90,
  kSortDescending = 95,
  kSortAscending = 96,
  kHeadingText = 125,
  kFixedText = 126,
  kBodyText = 127,
  kHeadingFont = 2005,
  kFixedFont = 2006,
  kBodyFont = 2007,
  kCodeFont = 2019,
  kBigFont = 2024,
};

COLORREF Colour(CPublicData* data, short id, COLORREF fallback) {
  ColorProperty* c = data ? data->GetColorEntry(id) : nullptr;
  return c ? c->GetColor() : fallback;
}

CFont* Font(CPublicData* data, short id) {
  FontProperty* f = data ? data->GetFontEntry(id) : nullptr;
  return f ? f->GetFont() : nullptr;
}

// kColKeepSign vetoes only the float rule: flags 0x400 | 0x800 keep the sign, while 0x100 | 0x800
// still drop it. An arrow column drops it only from a text shorter than two characters.
bool StripsSign(DWORD flags, int length) {
  return ((flags & kColFloatNumber) && !(flags & kColKeepSign)) || (flags & kColStripSign) ||
         ((flags & kColArrow) && length < 2);
}

// Takes off one character at most, so "--1.23" becomes "-1.23" and a lone blank becomes an empty
// text.
void StripSign(CString& text) {
  if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) text = text.Mid(1);
}

}  // namespace

GridPalette ReadGridPalette() {
  CPublicData* data = GetZetPublicData();
  GridPalette p;
  p.background = Colour(data, kBackground, RGB(0, 0, 0));
  p.headingText = Colour(data, kHeadingText, RGB(229, 229, 229));
  p.fixedText = Colour(data, kFixedText, RGB(229, 229, 229));
  p.bodyText = Colour(data, kBodyText, RGB(229, 229, 229));
  p.rise = Colour(data, kRise, RGB(255, 60, 60));
  p.fall = Colour(data, kFall, RGB(0, 230, 0));
  p.flat = Colour(data, kFlat, RGB(255, 255, 255));
  p.highlightBack = Colour(data, kHighlightBack, RGB(0, 0, 0));
  p.highlightText = Colour(data, kHighlightText, RGB(255, 255, 0));
  p.sortAscending = Colour(data, kSortAscending, RGB(0, 0, 0));
  p.sortDescending = Colour(data, kSortDescending, RGB(0, 0, 0));
  // Without an entry the pen keeps the struct's defaults, a solid black line one pixel wide.
  if (ColorProperty* h = data ? data->GetColorEntry(kHLine) : nullptr) {
    p.hLine = h->m_lColor;
    p.hLineStyle = h->m_nPenStyle;
    p.hLineWidth = h->m_nWidth;
  }
  if (ColorProperty* v = data ? data->GetColorEntry(kVLine) : nullptr) {
    p.vLine = v->m_lColor;
    p.vLineStyle = v->m_nPenStyle;
    p.vLineWidth = v->m_nWidth;
  }
  p.headingFont = Font(data, kHeadingFont);
  p.fixedFont = Font(data, kFixedFont);
  p.bodyFont = Font(data, kBodyFont);
  p.codeFont = Font(data, kCodeFont);
  p.bigFont = Font(data, kBigFont);
  return p;
}

TextLook BodyTextLook(const CString& text, DWORD colFlags) {
  TextLook look;
  look.text = text.IsEmpty() ? CString(" ") : text;
  const char first = look.text[0];
  look.tone = first == '+' ? Tone::kRise : first == '-' ? Tone::kFall : Tone::kFlat;
  look.down = first == '-';
  if (StripsSign(colFlags, look.text.GetLength())) StripSign(look.text);
  return look;
}

TextLook FixedTextLook(const CString& text, DWORD colFlags) {
  TextLook look;
  look.text = text.IsEmpty() ? CString(" ") : text;
  const char first = look.text[0];
  // Returning here keeps the tone at the cell's kind and leaves the blank in place even in a
  // column that strips signs.
  if (first == '!') {
    look.text = " ";
    return look;
  }
  if (first == '+') look.tone = Tone::kRise;
  if (first == '-') {
    look.tone = Tone::kFall;
    look.down = true;
  }
  if (StripsSign(colFlags, look.text.GetLength())) StripSign(look.text);
  return look;
}

void ShowOneMinus(char* text, DWORD colFlags, bool negative) {
  if (!negative || text[0] != '-') return;
  const CString shown = BodyTextLook(text, colFlags).text;
  // The column shows the marker as well as the number's own minus: "--1.23" loses one and becomes
  // "-1.23". The move overlaps itself, hence memmove, and the extra byte carries the terminator.
  if (shown.GetLength() >= 2 && shown[0] == '-' && shown[1] == '-') {
    std::memmove(text + 1, text + 2, std::strlen(text + 2) + 1);
  } else if (shown.IsEmpty() || shown[0] != '-') {
    // The column drops the marker and no minus would be left: "-1.23" becomes "--1.23", which is
    // then shown as "-1.23".
    std::memmove(text + 1, text, std::strlen(text) + 1);
    text[0] = '-';
  }
}

double ShownNumber(const char* text, DWORD colFlags) {
  if (text == nullptr) return 0.0;
  const int length = (int)std::strlen(text);
  const char* p = text;
  const auto isMarker = [](char c) { return c == '-' || c == '+' || c == ' '; };
  // With the strip bit "-1.23" reads as 1.23, its minus being a marker the cell does not show.
  if (length > 0 && StripsSign(colFlags, length) && isMarker(*p)) ++p;
  if (isMarker(p[0]) && (p[1] == '-' || p[1] == '+')) ++p;
  return std::atof(p);
}

COLORREF ToneColour(const GridPalette& palette, Tone tone, COLORREF kindColour) {
  switch (tone) {
    case Tone::kRise:
      return palette.rise;
    case Tone::kFall:
      return palette.fall;
    case Tone::kFlat:
      return palette.flat;
    case Tone::kCellKind:
      break;
  }
  return kindColour;
}

}  // namespace kq::grid
