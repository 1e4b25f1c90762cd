// What the grid's painters read before they draw: the colours, pens and fonts of the chart
// settings taken at each paint, and what a cell's text shows (its sign stripped or kept, the
// colour its first character asks for). Pure, so the rules are checked without a window.
#pragma once

#include <afxwin.h>

namespace kq::grid {

// Column flag bits behind a column object's mask pointer.
inline constexpr DWORD kColStripSign = 0x100;
inline constexpr DWORD kColArrow = 0x200;
inline constexpr DWORD kColFloatNumber = 0x400;
inline constexpr DWORD kColKeepSign = 0x800;
inline constexpr DWORD kColOwnColour = 0x1000;
// The flags of a column object without a mask pointer, and of a cell without a column.
inline constexpr DWORD kColDefaultFlags = 0x75;
inline constexpr DWORD kColNoColumnFlags = 0x100;

// Cell state bits the painters read.
inline constexpr UINT kCellSelected = 0x02;
inline constexpr UINT kCellHighlight = 0x20;
inline constexpr UINT kCellBoxed = 0x40;

// The settings entries, taken afresh at every paint so that a changed scheme shows at once.
struct GridPalette {
  COLORREF background = 0;
  COLORREF headingText = 0;
  COLORREF fixedText = 0;
  COLORREF bodyText = 0;
  COLORREF rise = 0;
  COLORREF fall = 0;
  COLORREF flat = 0;
  COLORREF highlightBack = 0;
  COLORREF highlightText = 0;
  COLORREF sortAscending = 0;
  COLORREF sortDescending = 0;
  COLORREF hLine = 0;
  int hLineStyle = PS_SOLID;
  int hLineWidth = 1;
  COLORREF vLine = 0;
  int vLineStyle = PS_SOLID;
  int vLineWidth = 1;
  CFont* headingFont = nullptr;
  CFont* fixedFont = nullptr;
  CFont* bodyFont = nullptr;
  CFont* codeFont = nullptr;
  CFont* bigFont = nullptr;
};
GridPalette ReadGridPalette();

// One paint reads the settings once: the outermost scope reads them, the scopes of the
// painters it calls share that read; a painter called on its own reads them itself.
class PaletteScope {
 public:
  PaletteScope() {
    if (s_active == nullptr) {
      own_ = ReadGridPalette();
      s_active = &own_;
      owner_ = true;
    }
  }
  ~PaletteScope() {
    if (owner_) s_active = nullptr;
  }
  PaletteScope(const PaletteScope&) = delete;
  PaletteScope& operator=(const PaletteScope&) = delete;
  const GridPalette& operator*() const { return *s_active; }
  const GridPalette* operator->() const { return s_active; }

 private:
  static inline const GridPalette* s_active = nullptr;
  GridPalette own_;
  bool owner_ = false;
};

enum class Tone {
  kCellKind,  // the colour of the cell's kind (heading, fixed or body text)
  kRise,
  kFall,
  kFlat,
};

struct TextLook {
  CString text;  // what DrawText gets
  Tone tone = Tone::kCellKind;
  bool down = false;  // a '-' value: its arrow points down
};

// A body cell: '+' rises, '-' falls, anything else (a '?' volume too) is flat; the sign
// goes when the column asks for it, but its colour stays.
TextLook BodyTextLook(const CString& text, DWORD colFlags);
// A heading or fixed cell: '!' blanks the whole text; '+' and '-' colour it, others keep
// the colour of the cell's kind.
TextLook FixedTextLook(const CString& text, DWORD colFlags);
COLORREF ToneColour(const GridPalette& palette, Tone tone, COLORREF kindColour);

// A negative number written behind the '-' marker, with or without its own minus (text room
// for one more character): afterwards the cell shows exactly one minus under colFlags, whether
// the column drops the marker or shows it. Other texts are left as they are: a price marked
// '-' under its previous close is no negative number.
void ShowOneMinus(char* text, DWORD colFlags, bool negative);

// The number a body cell shows, for the numeric sort: the text as BodyTextLook leaves it,
// read after a marker that stands before the number's own sign ("--1.23" is -1.23).
double ShownNumber(const char* text, DWORD colFlags);

}  // namespace kq::grid
