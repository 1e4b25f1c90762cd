// Rich edit character formats: EM_SETCHARFORMAT and EM_GETCHARFORMAT over byte runs.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"
#include "win/codepage.h"

namespace kr::ui::ctl::edit {

// Changes and reports character formats held as runs of CharFmt alongside the text. SetCharFormat
// and GetCharFormat first check the caller's structure size, then work on a zeroed CHARFORMAT2A so
// that both layouts take one path, with the flag two marking the longer one. ApplyFormat writes
// the masked fields into a format, while FillFormat does the reverse and NarrowMask finds what a
// range has in common. An empty selection uses insertFmt, kept apart from the runs until text is
// typed.
bool CharFormatSize(LPARAM l) {
  auto* cf = (CHARFORMATA*)l;
  return cf && (cf->cbSize == sizeof(CHARFORMATA) || cf->cbSize == sizeof(CHARFORMAT2A));
}

// Fields not named in dwMask keep their value, so a range of mixed formats can take a new colour
// without losing its different faces.
void ApplyFormat(CharFmt& f, const CHARFORMAT2A& cf, bool two) {
  DWORD m = cf.dwMask;
  // Mask and effect bits share values here, so one constant serves both. A mask of bold and italic
  // with only bold in dwEffects turns bold on and italic off.
  const DWORD bits[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK};
  for (DWORD b : bits)
    if (m & b) f.effects = (f.effects & ~b) | (cf.dwEffects & b);
  if (m & CFM_COLOR) {
    f.autoColor = (cf.dwEffects & CFE_AUTOCOLOR) != 0;
    f.color = cf.crTextColor;
  }
  if (m & CFM_SIZE) f.height = cf.yHeight;
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
  if (m & CFM_FACE) {
    char face[LF_FACESIZE];
    memcpy(face, cf.szFaceName, LF_FACESIZE);
    // The caller's name may fill the array with no terminator.
    face[LF_FACESIZE - 1] = 0;
    f.face = FaceId(face);
  }
  if (two && (m & CFM_BACKCOLOR)) {
    f.autoBack = (cf.dwEffects & CFE_AUTOBACKCOLOR) != 0;
    f.back = cf.crBackColor;
  }
  // Runs after the effect bits, so weight wins over CFM_BOLD. Just the bold bit is stored: 600
  // sets it, 500 clears it, and FillFormat answers 700 or 400.
  if (two && (m & CFM_WEIGHT)) f.effects = (f.effects & ~CFE_BOLD) | (cf.wWeight >= 600 ? CFE_BOLD : 0);
}

void FillFormat(const CharFmt& f, CHARFORMAT2A& cf, bool two) {
  cf.dwEffects = f.effects | (f.autoColor ? CFE_AUTOCOLOR : 0) | (two && f.autoBack ? CFE_AUTOBACKCOLOR : 0);
  cf.crTextColor = f.color;
  cf.yHeight = f.height;
  cf.bCharSet = f.charset;
  lstrcpynA(cf.szFaceName, FaceName(f.face), LF_FACESIZE);
  if (two) {
    cf.crBackColor = f.back;
    cf.wWeight = (f.effects & CFE_BOLD) ? 700 : 400;
  }
}

// The mask bits over which every format of the range agrees: all of them, narrowed by
// each format that differs from the first.
DWORD FullMask(bool two) {
  DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK | CFM_COLOR | CFM_SIZE |
               CFM_CHARSET | CFM_FACE | CFM_OFFSET;
  if (two) mask |= CFM_BACKCOLOR | CFM_WEIGHT;
  return mask;
}
// Bits are cleared and never set again. Comparing each format with the first is enough, as formats
// that all match the first match one another.
DWORD NarrowMask(DWORD mask, const CharFmt& a, const CharFmt& b) {
  if (a == b) return mask;
  const DWORD bits[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK};
  for (DWORD bit : bits)
    if ((a.effects & bit) != (b.effects & bit)) mask &= ~bit;
  if ((a.effects & CFE_BOLD) != (b.effects & CFE_BOLD)) mask &= ~CFM_WEIGHT;
  if (a.color != b.color || a.autoColor != b.autoColor) mask &= ~CFM_COLOR;
  if (a.height != b.height) mask &= ~CFM_SIZE;
  if (a.charset != b.charset) mask &= ~CFM_CHARSET;
  if (a.face != b.face) mask &= ~CFM_FACE;
  if (a.back != b.back || a.autoBack != b.autoBack) mask &= ~CFM_BACKCOLOR;
  return mask;
}

LRESULT SetCharFormat(HWND h, EditState* st, WPARAM w, LPARAM l) {
  if (!CharFormatSize(l)) return 0;
  auto* in = (CHARFORMATA*)l;
  bool two = in->cbSize == sizeof(CHARFORMAT2A);
  CHARFORMAT2A cf{};
  // CharFormatSize has limited cbSize to the two known sizes, so the copy fits; a short structure
  // leaves the longer fields zero.
  memcpy(&cf, in, in->cbSize);
  if (w & SCF_ALL) {
    if (!MayChange(h, st, 0, st->text.size(), EM_SETCHARFORMAT, w, l)) return 0;
    st->fmt.ForEach(0, st->fmt.size(), [&](CharFmt& f) { ApplyFormat(f, cf, two); });
    ApplyFormat(st->defaultFmt, cf, two);
  } else if (w & SCF_SELECTION) {
    size_t from = SelMin(st), to = SelMax(st);
    // Widens an empty selection to the word around it: in "foo bar" with the caret at 5, the range
    // becomes 4 to 7.
    if ((w & SCF_WORD) && from == to) {
      while (from > 0 && (isalnum((unsigned char)st->text[from - 1]) || st->text[from - 1] == '_')) --from;
      while (to < st->text.size() && (isalnum((unsigned char)st->text[to]) || st->text[to] == '_')) ++to;
    }
    // With no characters to format, the change is held for the next insertion, starting from the
    // character to the left.
    if (from == to) {
      st->insertFmt = from > 0 ? st->fmt[from - 1] : st->defaultFmt;
      if (st->insertFmtSet) st->insertFmt = st->insertFmt;
      ApplyFormat(st->insertFmt, cf, two);
      st->insertFmtSet = true;
      return 1;
    }
    if (!MayChange(h, st, from, to, EM_SETCHARFORMAT, w, l)) return 0;
    st->fmt.ForEach(from, to, [&](CharFmt& f) { ApplyFormat(f, cf, two); });
  } else {
    ApplyFormat(st->defaultFmt, cf, two);
    // In an empty text a pending insertion format would hide the new default.
    if (st->text.empty()) st->insertFmtSet = false;
  }
  if (!st->noRedraw) InvalidateRect(h, nullptr, TRUE);
  return 1;
}

LRESULT GetCharFormat(EditState* st, WPARAM w, LPARAM l) {
  if (!CharFormatSize(l)) return 0;
  auto* out = (CHARFORMATA*)l;
  bool two = out->cbSize == sizeof(CHARFORMAT2A);
  size_t from = SelMin(st), to = SelMax(st);
  DWORD mask = FullMask(two);
  CharFmt first;
  if (w == SCF_DEFAULT) first = st->defaultFmt;
  else if (from == to) first = st->insertFmtSet ? st->insertFmt : from > 0 ? st->fmt[from - 1] : st->defaultFmt;
  else {
    first = st->fmt[from];
    // Starts one past the character already held in first.
    st->fmt.ForEach(from + 1, to, [&](CharFmt& f) { mask = NarrowMask(mask, first, f); });
  }
  CHARFORMAT2A cf{};
  cf.cbSize = out->cbSize;
  FillFormat(first, cf, two);
  cf.dwMask = mask;
  // Copies back as many bytes as the caller declared, so a short structure is not overrun.
  memcpy(out, &cf, out->cbSize);
  return cf.dwMask;
}

}  // namespace kr::ui::ctl::edit
