// The edit's text model: selection, replacing with undo and change notices, the clipboard,
// typed characters, and finding text.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"
#include "win/globalmem.h"

namespace kr::ui::ctl::edit {

// Keeps the caret inside the visible area.
void ScrollToCaret(HWND h, EditState* st) {
  // While redraw is off nothing is measured or scrolled; the flag records that the caret still has
  // to be brought into view. Otherwise only scrollX and firstLine change here, and repainting and
  // moving the system caret are left to the callers.
  if (st->noRedraw) {
    st->pendingCaret = true;
    return;
  }
  MeasureDC m(st);
  RECT rc;
  GetClientRect(h, &rc);
  int width = std::max(1, (int)rc.right - st->leftMargin - st->rightMargin);
  const auto& starts = LineStarts(st, h);
  size_t line = LineOf(starts, st->caret);
  int x = LineWidth(m.dc, Shown(st, h, starts[line], st->caret), st);
  // Past an edge the view jumps a quarter width further, so typing does not scroll at each
  // character. With width 200, scrollX 0 and x 210, scrollX becomes 60 and the caret sits 150 into
  // the view.
  if (Wraps(st, h)) st->scrollX = 0;  // every line fits the width
  else if (x < st->scrollX) st->scrollX = std::max(0, x - width / 4);
  else if (x > st->scrollX + width) st->scrollX = x - width + width / 4;
  if (Multi(h)) {
    int lh = LineHeight(m.dc);
    int visible = std::max(1, (int)(rc.bottom - 2) / lh);
    if ((int)line < st->firstLine) st->firstLine = (int)line;
    else if ((int)line >= st->firstLine + visible) st->firstLine = (int)line - visible + 1;
  }
}

void SelChanged(HWND h, EditState* st) {
  if (st->noRedraw) {
    st->pendingCaret = true;
  } else {
    InvalidateRect(h, nullptr, TRUE);
    // At once, not at the next paint: a key handler asks where the caret went right after it.
    if (st->focus) PlaceCaret(h, st);
  }
  // Sent even while redraw is off; only the screen work waits.
  if (st->rich && (st->eventMask & ENM_SELCHANGE)) {
    SELCHANGE sc{};
    sc.chrg.cpMin = ToApi(st, SelMin(st));
    sc.chrg.cpMax = ToApi(st, SelMax(st));
    sc.seltyp = sc.chrg.cpMin == sc.chrg.cpMax ? SEL_EMPTY : SEL_TEXT;
    NotifyParent(h, &sc.nmhdr, EN_SELCHANGE);
  }
}

void SetSelection(HWND h, EditState* st, size_t anchor, size_t caret) {
  // Snapping comes before the comparison, so an offset inside a character that lands on the
  // current place counts as no change and sends no notice.
  anchor = SnapDown(st->text, anchor);
  caret = SnapDown(st->text, caret);
  if (anchor == st->anchor && caret == st->caret) return;
  st->anchor = anchor;
  st->caret = caret;
  ScrollToCaret(h, st);
  SelChanged(h, st);
}

void NotifyChange(HWND h, EditState* st) {
  if (!st->rich || (st->eventMask & ENM_UPDATE)) NotifyCommand(h, EN_UPDATE);
  if (!st->rich || (st->eventMask & ENM_CHANGE)) NotifyCommand(h, EN_CHANGE);
}

bool Protected(const EditState* st, size_t from, size_t to) {
  if (!st->rich) return false;
  if (from == to) {
    // Typing between two protected characters (or at either end of protected text).
    bool before = from > 0 && (st->fmt[from - 1].effects & CFE_PROTECTED);
    bool after = from < st->fmt.size() && (st->fmt[from].effects & CFE_PROTECTED);
    // The start and end of the text stand in for a protected neighbour, but empty text is not
    // protected. With four bytes of which 2 and 3 are protected, inserting at 3 or 4 is caught and
    // inserting at 2 is not.
    return (from == 0 || before) && (from == st->fmt.size() || after) && (before || after);
  }
  for (size_t i = from; i < to && i < st->fmt.size(); ++i)
    if (st->fmt[i].effects & CFE_PROTECTED) return true;
  return false;
}

// Asks the parent whether a change to protected text may go ahead.
bool MayChange(HWND h, EditState* st, size_t from, size_t to, UINT msg, WPARAM w, LPARAM l) {
  if (!Protected(st, from, to)) return true;
  if (!(st->eventMask & ENM_PROTECTED)) return true;
  ENPROTECTED ep{};
  ep.msg = msg;
  ep.wParam = w;
  ep.lParam = l;
  ep.chrg.cpMin = ToApi(st, from);
  ep.chrg.cpMax = ToApi(st, to);
  // Zero from the parent lets the change go ahead; any other answer makes Replace return false
  // with the text untouched.
  return NotifyParent(h, &ep.nmhdr, EN_PROTECTED) == 0;
}

std::string Normalize(HWND h, EditState* st, std::string s) {
  DWORD style = Style(h);
  if (st->rich) {
    // "\r\n" and a lone "\n" become the paragraph mark.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      // The "\r" of a pair is dropped and its "\n" becomes the mark on the next round, so
      // "a\r\nb\nc" gives "a\rb\rc".
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      out += s[i] == '\n' ? '\r' : s[i];
    }
    s.swap(out);
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
    // Steps by character because the second byte of a GBK pair can have the value of an ASCII
    // letter and must not change case.
    for (size_t i = 0; i < s.size(); i = NextChar(s, i)) {
      unsigned char c = (unsigned char)s[i];
      if (c < 0x80) s[i] = (char)((style & ES_UPPERCASE) ? toupper(c) : tolower(c));
    }
  }
  if (!Multi(h)) {
    // A single line keeps the text up to its first line break.
    size_t cut = s.find_first_of("\r\n");
    if (cut != std::string::npos) s.resize(cut);
  }
  return s;
}

// Holds one level: each save overwrites the last. It has to run before the text or the selection
// changes.
void SaveUndo(EditState* st) {
  st->undoText = st->text;
  st->undoAnchor = st->anchor;
  st->undoCaret = st->caret;
  st->canUndo = true;
}

// Replaces the selection with s (already normalised). Returns false when nothing changed.
bool Replace(HWND h, EditState* st, std::string s, bool undoable, UINT msg, WPARAM w, LPARAM l) {
  size_t from = SelMin(st), to = SelMax(st);
  if (!MayChange(h, st, from, to, msg, w, l)) return false;
  // The plain limit counts bytes, and the selected ones make room. With limit 10, 8 bytes of text
  // and 3 selected, 5 remain and 5 more fit. Text already over the limit gives 0 instead of
  // wrapping round.
  size_t room = st->limit > st->text.size() - (to - from) ? st->limit - (st->text.size() - (to - from)) : 0;
  bool truncated = false;
  if (st->rich) {
    // The rich edit's limit counts characters.
    LONG chars = ByteToChar(st, st->text.size()) - (ByteToChar(st, to) - ByteToChar(st, from));
    room = st->limit > (size_t)chars ? st->limit - (size_t)chars : 0;
    size_t b = 0, n = 0;
    while (b < s.size() && n < room) {
      b = NextChar(s, b);
      ++n;
    }
    if (b < s.size()) {
      s.resize(b);
      truncated = true;
    }
  } else if (s.size() > room) {
    s.resize(SnapDown(s, room));
    truncated = true;
  }
  // Nothing to insert and nothing to remove leaves undo and the modified flag alone, though a text
  // cut down to nothing is still reported.
  if (s.empty() && from == to) {
    if (truncated) NotifyCommand(h, EN_MAXTEXT);
    return false;
  }
  if (undoable) SaveUndo(st);
  CharFmt f = st->defaultFmt;
  if (st->rich) {
    // The format is picked before the erase below, while the neighbours are still there: a pending
    // insertion format first, then the character before, then the first one, else the default.
    if (st->insertFmtSet) f = st->insertFmt;
    else if (from > 0) f = st->fmt[from - 1];
    else if (!st->fmt.empty()) f = st->fmt[0];
    // fmt holds one entry per byte, so it takes the same erase and insert as the text.
    st->fmt.erase(from, to);
    st->fmt.insert(from, s.size(), f);
    st->insertFmtSet = false;
  }
  // Must come before the text changes: it reads the old bytes and stamps the indexes it keeps with
  // textGen + 1, which the increment below makes current.
  NoteReplace(st, from, to, s);
  st->text.replace(from, to - from, s);
  ++st->textGen;
  st->anchor = st->caret = from + s.size();
  st->modified = true;
  ScrollToCaret(h, st);
  if (!st->noRedraw) {
    InvalidateRect(h, nullptr, TRUE);
    if (st->focus) PlaceCaret(h, st);  // before EN_UPDATE, whose handlers may look at it
  }
  // Notices go out only once text, formats and selection agree, since a handler may query the
  // control.
  if (truncated) NotifyCommand(h, EN_MAXTEXT);
  NotifyChange(h, st);
  SelChanged(h, st);
  return true;
}

// Makes no call to NoteReplace: the new textGen alone causes the line and character indexes to be
// rebuilt. The limit is not applied, undo is dropped and the parent gets no change notice.
void SetAllText(HWND h, EditState* st, const std::string& raw) {
  std::string s = Normalize(h, st, raw);
  st->text = s;
  ++st->textGen;
  if (st->rich) st->fmt.assign(s.size(), st->defaultFmt);
  st->anchor = st->caret = 0;
  st->scrollX = 0;
  st->firstLine = 0;
  st->canUndo = false;
  st->modified = false;
  InvalidateRect(h, nullptr, TRUE);
}

// The text as WM_GETTEXT gives it (the rich edit's paragraph marks as "\r\n").
std::string External(const EditState* st, size_t from, size_t to) {
  std::string s = st->text.substr(from, to - from);
  if (!st->rich) return s;
  std::string out;
  for (char c : s) {
    out += c;
    if (c == '\r') out += '\n';
  }
  return out;
}

void CopyToClipboard(HWND h, const std::string& s) {
  if (!OpenClipboard(h)) return;
  EmptyClipboard();
  // The clipboard wants movable memory, and CF_TEXT ends with a zero, hence the extra byte.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (mem) {
    char* p = (char*)GlobalLock(mem);
    memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(mem);
    // Once SetClipboardData succeeds the system owns the block, so it is freed here only on
    // failure.
    if (!SetClipboardData(CF_TEXT, mem)) GlobalFree(mem);
  }
  CloseClipboard();
}
bool ClipboardText(HWND h, std::string& out) {
  if (!OpenClipboard(h)) return false;
  HANDLE mem = GetClipboardData(CF_TEXT);
  bool ok = false;
  if (mem) {
    const char* p = (const char*)GlobalLock(mem);
    if (p) {
      size_t cap = GlobalSize(mem);
      // The text ends at its first zero or, without one, at the end of the block. It is copied
      // because the handle stays the clipboard's own.
      out.assign(p, strnlen(p, cap));
      ok = true;
    }
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return ok;
}

bool ReadOnly(HWND h) { return (Style(h) & ES_READONLY) != 0; }

// Deletes by selecting the range and replacing it with nothing, so protection, undo and notices
// work as they do for typing.
void DeleteRange(HWND h, EditState* st, size_t from, size_t to, UINT msg, WPARAM w, LPARAM l) {
  if (from == to) return;
  st->anchor = from;
  st->caret = to;
  Replace(h, st, std::string(), true, msg, w, l);
}

void TypeChar(HWND h, EditState* st, unsigned char c, WPARAM w, LPARAM l) {
  // A double-byte character arrives as two WM_CHAR bytes. The lead waits here until the next byte,
  // and both go in as one replacement, so the text does not hold half a character in between.
  if (st->pendingLead) {
    char two[3] = {(char)st->pendingLead, (char)c, 0};
    st->pendingLead = 0;
    if (!st->rich && (Style(h) & ES_NUMBER)) {
      MessageBeep(0);
      return;
    }
    Replace(h, st, two, true, WM_CHAR, w, l);
    return;
  }
  if (kr::IsGbkLead(c)) {
    st->pendingLead = c;
    return;
  }
  // The bit is ES_DISABLENOSCROLL in a rich edit: only the plain edit takes digits only.
  if (!st->rich && (Style(h) & ES_NUMBER) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  std::string s(1, (char)c);
  Replace(h, st, Normalize(h, st, s), true, WM_CHAR, w, l);
}

// Bytes from 0x80 up count as word characters, so double-byte text adjoining a match makes it part
// of a longer word.
bool WordChar(unsigned char c) { return isalnum(c) || c == '_' || c >= 0x80; }

LONG Find(EditState* st, WPARAM flags, CHARRANGE range, LPCSTR what, CHARRANGE* found) {
  if (!what || !*what) return -1;
  std::string needle = what;
  size_t n = needle.size();
  auto matchAt = [&](size_t p) {
    if (p + n > st->text.size()) return false;
    for (size_t k = 0; k < n; ++k) {
      unsigned char a = (unsigned char)st->text[p + k], b = (unsigned char)needle[k];
      if (a == b) continue;
      if (!(flags & FR_MATCHCASE) && a < 0x80 && b < 0x80 && tolower(a) == tolower(b)) continue;
      return false;
    }
    if (flags & FR_WHOLEWORD) {
      // An edge fails only when the characters on both sides of it are word characters: "cat" is
      // refused in "cats" but found in "cat.".
      if (p > 0 && WordChar((unsigned char)st->text[p - 1]) && WordChar((unsigned char)needle[0])) return false;
      if (p + n < st->text.size() && WordChar((unsigned char)st->text[p + n]) && WordChar((unsigned char)needle[n - 1]))
        return false;
    }
    return true;
  };
  auto boundaries = [&](size_t from, size_t to) {
    std::vector<size_t> v;
    // Only character starts are tried, so a match cannot begin on the second byte of a pair.
    for (size_t p = SnapDown(st->text, from); p <= to && p < st->text.size(); p = NextChar(st->text, p)) v.push_back(p);
    return v;
  };
  size_t a = CharToByte(st, range.cpMin);
  if (flags & FR_DOWN) {
    size_t b = CharToByte(st, range.cpMax);
    for (size_t p : boundaries(a, b))
      if (p + n <= b && matchAt(p)) {
        if (found) found->cpMin = ByteToChar(st, p), found->cpMax = ByteToChar(st, p + n);
        return ByteToChar(st, p);
      }
  } else {
    // Searching up runs from cpMin back to cpMax, and a negative cpMax means the start of the
    // text; searching down, CharToByte makes it the end. In single-byte text, from 10 back to 4, a
    // three-byte needle is tried at 7 first and at 4 last.
    size_t lo = range.cpMax < 0 ? 0 : CharToByte(st, range.cpMax);
    auto v = boundaries(lo, a);
    for (auto it = v.rbegin(); it != v.rend(); ++it)
      if (*it + n <= a && matchAt(*it)) {
        if (found) found->cpMin = ByteToChar(st, *it), found->cpMax = ByteToChar(st, *it + n);
        return ByteToChar(st, *it);
      }
  }
  return -1;
}

}  // namespace kr::ui::ctl::edit
