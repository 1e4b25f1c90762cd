// The RTF the rich edit reads (EM_STREAMIN): the subset it writes, and plain text.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"
#include <cstdio>

namespace kr::ui::ctl::edit {

// Loads a stream into the edit, either as plain text or as a small subset of RTF. StreamIn gathers
// all the bytes first, then RtfIn or Normalize turns them into text with one format per byte, and
// the result replaces the selection or the whole text. RtfIn is a single pass in which braces save
// and restore the current format and destination, and control words change them. It returns false
// just for a missing RTF header; a surplus closing brace ends the reading and keeps what came
// before.
bool RtfIn(const std::string& rtf, const CharFmt& base, std::string& text, std::vector<CharFmt>& fmts) {
  if (rtf.compare(0, 5, "{\\rtf") != 0) return false;
  // Entry 0 stands for the automatic colour, so the table's own colours count from 1.
  std::vector<COLORREF> colors{0};
  std::vector<CharFmt> stack;
  CharFmt cur = base;
  cur.autoColor = true;
  enum Dest { Text, Skip, ColorTbl } dest = Text;
  std::vector<Dest> destStack;
  int r = 0, g = 0, b = 0;
  bool sawColor = false;
  size_t i = 0;
  // Text and formats grow together here, which keeps them the same length; characters in skipped
  // groups and the colour table are dropped.
  auto emit = [&](char c) {
    if (dest != Text) return;
    text += c;
    fmts.push_back(cur);
  };
  while (i < rtf.size()) {
    char c = rtf[i];
    if (c == '{') {
      stack.push_back(cur);
      destStack.push_back(dest);
      ++i;
      continue;
    }
    if (c == '}') {
      if (stack.empty()) break;
      cur = stack.back();
      stack.pop_back();
      dest = destStack.back();
      destStack.pop_back();
      ++i;
      continue;
    }
    // Raw line ends in the source are not text; breaks come from par and line.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (dest == ColorTbl && c == ';') {
        // The empty entry that usually opens the table adds nothing. With ";\red255\green0\blue0;"
        // the second semicolon stores red at index 1, where \cf1 finds it.
        if (sawColor) colors.push_back(RGB(r, g, b));
        r = g = b = 0;
        sawColor = false;
      } else emit(c);
      ++i;
      continue;
    }
    ++i;
    if (i >= rtf.size()) break;
    c = rtf[i];
    if (c == '\\' || c == '{' || c == '}') {
      emit(c);
      ++i;
      continue;
    }
    if (c == '\'') {
      // Both digits are checked first because stoi throws on anything else. \'41 yields the byte
      // 0x41.
      if (i + 2 < rtf.size() + 0 && isxdigit((unsigned char)rtf[i + 1]) && isxdigit((unsigned char)rtf[i + 2])) {
        emit((char)std::stoi(rtf.substr(i + 1, 2), nullptr, 16));
        i += 3;
      } else ++i;
      continue;
    }
    // Skips to the end of the group, where the closing brace brings the old destination back.
    if (c == '*') {
      dest = Skip;
      ++i;
      continue;
    }
    if (!isalpha((unsigned char)c)) {
      ++i;
      continue;
    }
    std::string word;
    while (i < rtf.size() && isalpha((unsigned char)rtf[i])) word += rtf[i++];
    bool hasNum = false;
    long num = 0;
    bool neg = false;
    if (i < rtf.size() && rtf[i] == '-') neg = true, ++i;
    while (i < rtf.size() && isdigit((unsigned char)rtf[i])) {
      hasNum = true;
      // The cap keeps a long run of digits from overflowing a 32-bit long.
      num = std::min(num * 10 + (rtf[i++] - '0'), 1000000L);
    }
    if (neg) num = -num;
    // One space ends a control word and belongs to it; a second one is text.
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict") dest = Skip;
    else if (word == "colortbl") dest = ColorTbl;
    else if (word == "red") r = (int)num, sawColor = true;
    else if (word == "green") g = (int)num, sawColor = true;
    else if (word == "blue") b = (int)num, sawColor = true;
    else if (word == "par" || word == "line") emit('\r');
    else if (word == "tab") emit('\t');
    else if (word == "cf") {
      // An index outside the table falls back to the automatic colour.
      if (num <= 0 || (size_t)num >= colors.size()) cur.autoColor = true, cur.color = 0;
      else cur.autoColor = false, cur.color = colors[(size_t)num];
    } else if (word == "b") cur.effects = (hasNum && num == 0) ? cur.effects & ~CFE_BOLD : cur.effects | CFE_BOLD;
    else if (word == "i") cur.effects = (hasNum && num == 0) ? cur.effects & ~CFE_ITALIC : cur.effects | CFE_ITALIC;
    else if (word == "ul") cur.effects = (hasNum && num == 0) ? cur.effects & ~CFE_UNDERLINE : cur.effects | CFE_UNDERLINE;
    else if (word == "ulnone") cur.effects &= ~CFE_UNDERLINE;
    else if (word == "protect")
      cur.effects = (hasNum && num == 0) ? cur.effects & ~CFE_PROTECTED : cur.effects | CFE_PROTECTED;
    else if (word == "plain") cur.effects = 0, cur.autoColor = true;
    else if (word == "fldrslt") cur.effects |= CFE_LINK;
  }
  return true;
}

LRESULT StreamIn(HWND h, EditState* st, WPARAM w, LPARAM l) {
  auto* es = (EDITSTREAM*)l;
  if (!es || !es->pfnCallback) return 0;
  std::string data;
  BYTE buf[4096];
  for (;;) {
    LONG got = 0;
    es->dwError = es->pfnCallback(es->dwCookie, buf, (LONG)sizeof buf, &got);
    if (es->dwError || got <= 0) break;
    // The count comes from the callback, so it is held to the buffer's size.
    data.append((const char*)buf, (size_t)std::min<LONG>(got, (LONG)sizeof buf));
    // A stream past the control's limit is refused whole rather than loaded cut short.
    if (data.size() > (64u << 20)) {
      es->dwError = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
  }
  // Nothing in the control has changed yet, so a failed stream leaves the old text as it was.
  if (es->dwError) return 0;
  std::string text;
  std::vector<CharFmt> fmts;
  if ((w & 0xFF) == SF_RTF || (w & 0xFF) == SF_RTFNOOBJS) {
    if (!RtfIn(data, st->defaultFmt, text, fmts)) {
      // Data without the RTF header is reported through dwError, not loaded as plain text.
      es->dwError = (DWORD)-1;
      return 0;
    }
  } else {
    text = Normalize(h, st, data);
    fmts.assign(text.size(), st->defaultFmt);
  }
  // Selecting everything lets the replacement below serve both cases.
  if (!(w & SFF_SELECTION)) {
    st->anchor = 0;
    st->caret = st->text.size();
  }
  size_t from = SelMin(st), to = SelMax(st);
  if (!MayChange(h, st, from, to, EM_STREAMIN, w, l)) return 0;
  // Comes before the replace, while the old text is still in place.
  NoteReplace(st, from, to, text);
  st->text.replace(from, to - from, text);
  ++st->textGen;
  // The same range leaves the formats as left the text, so offsets in both keep matching.
  st->fmt.erase(from, to);
  st->fmt.insert(from, fmts);
  // A loaded document puts the caret at the start; an insertion puts it after the new text.
  st->anchor = st->caret = (w & SFF_SELECTION) ? from + text.size() : 0;
  st->canUndo = false;
  st->modified = !(w & SFF_SELECTION) ? false : true;
  InvalidateRect(h, nullptr, TRUE);
  NotifyChange(h, st);
  // Offsets are bytes, but the answer counts characters, which may be fewer.
  return ByteToChar(st, from + text.size()) - ByteToChar(st, from);
}

}  // namespace kr::ui::ctl::edit
