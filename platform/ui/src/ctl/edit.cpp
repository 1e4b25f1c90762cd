// The "Edit" class and the rich edit classes built on it. Text is GBK; the edit control's
// positions are byte offsets, the rich edit's are character positions (a double-byte
// character counts as one) with "\r" as its paragraph mark. Either way a position never
// falls inside a double-byte character.
#include <algorithm>
#include <cctype>
#include <vector>

#include "win/globalmem.h"

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct CharFmt {
  COLORREF color = 0;
  bool autoColor = true;
  DWORD effects = 0;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_PROTECTED, CFE_LINK
  COLORREF back = 0;
  bool autoBack = true;
  LONG height = 0;  // twips, 0 = the control font's
  BYTE charset = 0;
  char face[LF_FACESIZE] = {0};
  bool operator==(const CharFmt& o) const {
    return color == o.color && autoColor == o.autoColor && effects == o.effects && back == o.back &&
           autoBack == o.autoBack && height == o.height && charset == o.charset && strcmp(face, o.face) == 0;
  }
};

struct EditState {
  bool rich = false;
  std::string text;
  std::vector<CharFmt> fmt;  // rich only: one per byte
  CharFmt defaultFmt, insertFmt;
  bool insertFmtSet = false;
  size_t anchor = 0, caret = 0;
  size_t limit = 30000;
  bool modified = false;
  char password = 0;
  std::string undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  bool canUndo = false;
  HFONT font = nullptr;
  int scrollX = 0;
  int firstLine = 0;
  bool focus = false;
  bool mouseSel = false;
  unsigned char pendingLead = 0;
  int leftMargin = 1, rightMargin = 1;
  DWORD eventMask = 0;
  COLORREF bkColor = 0;
  bool sysBk = true;
  bool hideSel = false;
  DWORD options = 0;
  bool reentry = false;
  // Wrapped line starts, kept until the text, the width or the font changes.
  std::vector<size_t> wrapStarts;
  std::string wrapText;
  int wrapWidth = -1;
  HFONT wrapFont = nullptr;
};

bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }
const char* Break(const EditState* st) { return st->rich ? "\r" : "\r\n"; }
size_t BreakLen(const EditState* st) { return st->rich ? 1 : 2; }
size_t SelMin(const EditState* st) { return std::min(st->anchor, st->caret); }
size_t SelMax(const EditState* st) { return std::max(st->anchor, st->caret); }

// Character positions of the rich edit ↔ byte offsets.
size_t CharToByte(const EditState* st, LONG cp) {
  if (cp < 0) return st->text.size();
  size_t b = 0;
  for (LONG i = 0; i < cp && b < st->text.size(); ++i) b = NextChar(st->text, b);
  return b;
}
LONG ByteToChar(const EditState* st, size_t b) {
  LONG n = 0;
  for (size_t i = 0; i < b && i < st->text.size();) {
    i += (kr::IsGbkLead((unsigned char)st->text[i]) && i + 1 < st->text.size()) ? 2 : 1;
    ++n;
  }
  return n;
}
// The API's positions, whichever unit the control speaks.
size_t FromApi(const EditState* st, LONG v) {
  if (st->rich) return CharToByte(st, v);
  if (v < 0) return st->text.size();
  return SnapDown(st->text, (size_t)v);
}
LONG ToApi(const EditState* st, size_t b) { return st->rich ? ByteToChar(st, b) : (LONG)b; }
LONG ApiLength(const EditState* st) { return ToApi(st, st->text.size()); }

// A plain multi-line edit that does not scroll sideways (no ES_AUTOHSCROLL, no horizontal
// scroll bar) breaks its lines at the client width.
bool Wraps(const EditState* st, HWND h) { return Multi(h) && !st->rich && !(Style(h) & (ES_AUTOHSCROLL | WS_HSCROLL)); }

int TextArea(HWND h, const EditState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  return std::max(1, (int)rc.right - st->leftMargin - st->rightMargin);
}

bool Space(char c) { return c == ' ' || c == '\t'; }
bool DoubleByteAt(const std::string& s, size_t i) { return i + 1 < s.size() && kr::IsGbkLead((unsigned char)s[i]); }

// Where a line that starts at from and may run to end (a hard break or the text's end)
// breaks to fit width: after spaces, else between two characters where either is a double-byte
// one, else wherever the width runs out; never inside a character and never before one
// character has been placed.
size_t WrapPoint(const std::string& s, HDC dc, size_t from, size_t end, int width) {
  size_t fit = from;
  for (size_t i = from; i < end;) {
    size_t n = NextChar(s, i);
    if (TextWidth(dc, s.substr(from, n - from)) > width) break;
    fit = n;
    i = n;
  }
  if (fit >= end) return end;
  if (fit == from) return NextChar(s, from);
  // Spaces may hang past the edge: the break comes after them.
  if (Space(s[fit])) {
    while (fit < end && Space(s[fit])) ++fit;
    return fit;
  }
  size_t prev = from;
  std::vector<size_t> bounds;
  for (size_t i = from; i < fit; i = NextChar(s, i)) bounds.push_back(i);
  bounds.push_back(fit);
  for (size_t k = bounds.size() - 1; k > 0; --k) {
    size_t b = bounds[k];
    prev = bounds[k - 1];
    if (Space(s[b - 1]) || DoubleByteAt(s, prev) || DoubleByteAt(s, b)) return b;
  }
  return fit;
}

std::vector<size_t> LineStarts(const EditState* st, HWND h) {
  std::vector<size_t> starts{0};
  if (!Multi(h)) return starts;
  const char* br = Break(st);
  size_t bl = BreakLen(st);
  for (size_t p = st->text.find(br); p != std::string::npos; p = st->text.find(br, p + bl)) starts.push_back(p + bl);
  if (!Wraps(st, h)) return starts;
  int width = TextArea(h, st);
  auto* cache = const_cast<EditState*>(st);
  if (cache->wrapWidth == width && cache->wrapFont == st->font && cache->wrapText == st->text) return cache->wrapStarts;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  std::vector<size_t> wrapped;
  for (size_t k = 0; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] - bl : st->text.size();
    size_t from = starts[k];
    wrapped.push_back(from);
    while (from < end) {
      size_t next = WrapPoint(st->text, dc, from, end, width);
      if (next >= end) break;
      wrapped.push_back(next);
      from = next;
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  cache->wrapStarts = wrapped;
  cache->wrapText = st->text;
  cache->wrapWidth = width;
  cache->wrapFont = st->font;
  return wrapped;
}
size_t LineOf(const std::vector<size_t>& starts, size_t pos) {
  auto it = std::upper_bound(starts.begin(), starts.end(), pos);
  return (size_t)(it - starts.begin()) - 1;
}
size_t LineEnd(const EditState* st, const std::vector<size_t>& starts, size_t line) {
  if (line + 1 >= starts.size()) return st->text.size();
  size_t next = starts[line + 1], bl = BreakLen(st);
  // A wrapped line runs up to the next one; a broken one stops before its break.
  bool hard = next >= bl && st->text.compare(next - bl, bl, Break(st)) == 0;
  return hard ? next - bl : next;
}

// What the control shows for text (the password mask keeps one mask byte per character).
std::string Shown(const EditState* st, HWND h, size_t from, size_t to) {
  std::string s = st->text.substr(from, to - from);
  if (!(Style(h) & ES_PASSWORD) || !st->password) return s;
  std::string out;
  for (size_t i = 0; i < s.size(); i = NextChar(s, i)) out += st->password;
  return out;
}

// How far ES_CENTER and ES_RIGHT move a line that is narrower than the text area.
int AlignOffset(HWND h, EditState* st, HDC dc, const std::vector<size_t>& starts, size_t line) {
  DWORD align = Style(h) & (ES_CENTER | ES_RIGHT);
  if (!align || st->rich) return 0;
  size_t from = starts[line], to = LineEnd(st, starts, line);
  int room = TextArea(h, st) - TextWidth(dc, Shown(st, h, from, to));
  if (room <= 0) return 0;
  return align & ES_RIGHT ? room : room / 2;
}

struct MeasureDC {
  HDC dc;
  HGDIOBJ old;
  explicit MeasureDC(EditState* st) {
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, ControlFont(st->font));
  }
  ~MeasureDC() {
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

POINT PosOf(HWND h, EditState* st, HDC dc, size_t pos) {
  auto starts = LineStarts(st, h);
  size_t line = LineOf(starts, pos);
  int lh = LineHeight(dc);
  int x = st->leftMargin + AlignOffset(h, st, dc, starts, line) + TextWidth(dc, Shown(st, h, starts[line], pos)) -
          st->scrollX;
  int y = 1 + ((int)line - st->firstLine) * lh;
  return POINT{x, y};
}

size_t PosFromPoint(HWND h, EditState* st, HDC dc, POINT p) {
  auto starts = LineStarts(st, h);
  int lh = LineHeight(dc);
  int line = p.y < 1 ? st->firstLine : st->firstLine + (p.y - 1) / lh;
  line = std::clamp(line, 0, (int)starts.size() - 1);
  size_t from = starts[(size_t)line], to = LineEnd(st, starts, (size_t)line);
  int target = p.x + st->scrollX - st->leftMargin - AlignOffset(h, st, dc, starts, (size_t)line);
  size_t best = from;
  int prevW = 0;
  for (size_t i = from; i < to;) {
    size_t n = NextChar(st->text, i);
    int w = TextWidth(dc, Shown(st, h, from, n));
    if (target < (prevW + w + 1) / 2) return i;
    prevW = w;
    best = n;
    i = n;
  }
  return best;
}

// The link run under a point, as byte offsets; false off the text or off a link. Only
// the character cell itself counts, not the space past a line's end.
bool LinkAt(HWND h, EditState* st, POINT p, size_t& from, size_t& to) {
  if (!st->rich || st->fmt.size() != st->text.size()) return false;
  MeasureDC md(st);
  auto starts = LineStarts(st, h);
  int lh = LineHeight(md.dc);
  if (p.y < 1 || lh <= 0) return false;
  int line = st->firstLine + (p.y - 1) / lh;
  if (line < 0 || line >= (int)starts.size()) return false;
  size_t begin = starts[(size_t)line], end = LineEnd(st, starts, (size_t)line);
  int target = p.x + st->scrollX - st->leftMargin - AlignOffset(h, st, md.dc, starts, (size_t)line);
  if (target < 0) return false;
  for (size_t i = begin, prevW = 0; i < end;) {
    size_t n = NextChar(st->text, i);
    int w = TextWidth(md.dc, Shown(st, h, begin, n));
    if (target < w) {
      if (!(st->fmt[i].effects & CFE_LINK) || target < (int)prevW) return false;
      from = i;
      to = i;
      while (from > 0 && (st->fmt[from - 1].effects & CFE_LINK)) --from;
      while (to < st->text.size() && (st->fmt[to].effects & CFE_LINK)) ++to;
      return true;
    }
    prevW = (size_t)w;
    i = n;
  }
  return false;
}

// Mouse messages over a link go to the parent first; true when it took them.
bool OfferLink(HWND h, EditState* st, UINT m, WPARAM w, LPARAM l, bool& overLink) {
  overLink = false;
  if (!st->rich) return false;
  POINT p;
  if (m == WM_SETCURSOR) {
    if ((HWND)w != h || LOWORD(l) != HTCLIENT) return false;
    GetCursorPos(&p);
    ScreenToClient(h, &p);
  } else {
    p = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  }
  size_t from = 0, to = 0;
  if (!LinkAt(h, st, p, from, to)) return false;
  overLink = true;
  if (!(st->eventMask & ENM_LINK)) return false;
  ENLINK el{};
  el.msg = m;
  el.wParam = w;
  el.lParam = l;
  el.chrg.cpMin = ByteToChar(st, from);
  el.chrg.cpMax = ByteToChar(st, to);
  return NotifyParent(h, &el.nmhdr, EN_LINK) != 0;
}

// Keeps the caret inside the visible area.
void ScrollToCaret(HWND h, EditState* st) {
  MeasureDC m(st);
  RECT rc;
  GetClientRect(h, &rc);
  int width = std::max(1, (int)rc.right - st->leftMargin - st->rightMargin);
  auto starts = LineStarts(st, h);
  size_t line = LineOf(starts, st->caret);
  int x = TextWidth(m.dc, Shown(st, h, starts[line], st->caret));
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
  InvalidateRect(h, nullptr, TRUE);
  if (st->rich && (st->eventMask & ENM_SELCHANGE)) {
    SELCHANGE sc{};
    sc.chrg.cpMin = ToApi(st, SelMin(st));
    sc.chrg.cpMax = ToApi(st, SelMax(st));
    sc.seltyp = sc.chrg.cpMin == sc.chrg.cpMax ? SEL_EMPTY : SEL_TEXT;
    NotifyParent(h, &sc.nmhdr, EN_SELCHANGE);
  }
}

void SetSelection(HWND h, EditState* st, size_t anchor, size_t caret) {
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
  return NotifyParent(h, &ep.nmhdr, EN_PROTECTED) == 0;
}

std::string Normalize(HWND h, EditState* st, std::string s) {
  DWORD style = Style(h);
  if (st->rich) {
    // "\r\n" and a lone "\n" become the paragraph mark.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      out += s[i] == '\n' ? '\r' : s[i];
    }
    s.swap(out);
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE)) {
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
  if (s.empty() && from == to) {
    if (truncated) NotifyCommand(h, EN_MAXTEXT);
    return false;
  }
  if (undoable) SaveUndo(st);
  CharFmt f = st->defaultFmt;
  if (st->rich) {
    if (st->insertFmtSet) f = st->insertFmt;
    else if (from > 0) f = st->fmt[from - 1];
    else if (!st->fmt.empty()) f = st->fmt[0];
    st->fmt.erase(st->fmt.begin() + (long)from, st->fmt.begin() + (long)to);
    st->fmt.insert(st->fmt.begin() + (long)from, s.size(), f);
    st->insertFmtSet = false;
  }
  st->text.replace(from, to - from, s);
  st->anchor = st->caret = from + s.size();
  st->modified = true;
  ScrollToCaret(h, st);
  InvalidateRect(h, nullptr, TRUE);
  if (truncated) NotifyCommand(h, EN_MAXTEXT);
  NotifyChange(h, st);
  SelChanged(h, st);
  return true;
}

void SetAllText(HWND h, EditState* st, const std::string& raw) {
  std::string s = Normalize(h, st, raw);
  st->text = s;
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
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (mem) {
    char* p = (char*)GlobalLock(mem);
    memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(mem);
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
      out.assign(p, strnlen(p, cap));
      ok = true;
    }
    GlobalUnlock(mem);
  }
  CloseClipboard();
  return ok;
}

bool ReadOnly(HWND h) { return (Style(h) & ES_READONLY) != 0; }

void DeleteRange(HWND h, EditState* st, size_t from, size_t to, UINT msg, WPARAM w, LPARAM l) {
  if (from == to) return;
  st->anchor = from;
  st->caret = to;
  Replace(h, st, std::string(), true, msg, w, l);
}

void TypeChar(HWND h, EditState* st, unsigned char c, WPARAM w, LPARAM l) {
  if (st->pendingLead) {
    char two[3] = {(char)st->pendingLead, (char)c, 0};
    st->pendingLead = 0;
    if ((Style(h) & ES_NUMBER)) {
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
  if ((Style(h) & ES_NUMBER) && !(c >= '0' && c <= '9')) {
    MessageBeep(0);
    return;
  }
  std::string s(1, (char)c);
  Replace(h, st, Normalize(h, st, s), true, WM_CHAR, w, l);
}

bool CharFormatSize(LPARAM l) {
  auto* cf = (CHARFORMATA*)l;
  return cf && (cf->cbSize == sizeof(CHARFORMATA) || cf->cbSize == sizeof(CHARFORMAT2A));
}

void ApplyFormat(CharFmt& f, const CHARFORMAT2A& cf, bool two) {
  DWORD m = cf.dwMask;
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
    memcpy(f.face, cf.szFaceName, LF_FACESIZE);
    f.face[LF_FACESIZE - 1] = 0;
  }
  if (two && (m & CFM_BACKCOLOR)) {
    f.autoBack = (cf.dwEffects & CFE_AUTOBACKCOLOR) != 0;
    f.back = cf.crBackColor;
  }
  if (two && (m & CFM_WEIGHT)) f.effects = (f.effects & ~CFE_BOLD) | (cf.wWeight >= 600 ? CFE_BOLD : 0);
}

void FillFormat(const CharFmt& f, CHARFORMAT2A& cf, bool two) {
  cf.dwEffects = f.effects | (f.autoColor ? CFE_AUTOCOLOR : 0) | (two && f.autoBack ? CFE_AUTOBACKCOLOR : 0);
  cf.crTextColor = f.color;
  cf.yHeight = f.height;
  cf.bCharSet = f.charset;
  memcpy(cf.szFaceName, f.face, LF_FACESIZE);
  if (two) {
    cf.crBackColor = f.back;
    cf.wWeight = (f.effects & CFE_BOLD) ? 700 : 400;
  }
}

// The mask bits over which every format of the range agrees.
DWORD UniformMask(const std::vector<CharFmt>& fs, bool two) {
  DWORD mask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK | CFM_COLOR | CFM_SIZE |
               CFM_CHARSET | CFM_FACE | CFM_OFFSET;
  if (two) mask |= CFM_BACKCOLOR | CFM_WEIGHT;
  for (size_t i = 1; i < fs.size(); ++i) {
    const CharFmt &a = fs[0], &b = fs[i];
    const DWORD bits[] = {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED, CFM_LINK};
    for (DWORD bit : bits)
      if ((a.effects & bit) != (b.effects & bit)) mask &= ~bit;
    if ((a.effects & CFE_BOLD) != (b.effects & CFE_BOLD)) mask &= ~CFM_WEIGHT;
    if (a.color != b.color || a.autoColor != b.autoColor) mask &= ~CFM_COLOR;
    if (a.height != b.height) mask &= ~CFM_SIZE;
    if (a.charset != b.charset) mask &= ~CFM_CHARSET;
    if (strcmp(a.face, b.face) != 0) mask &= ~CFM_FACE;
    if (a.back != b.back || a.autoBack != b.autoBack) mask &= ~CFM_BACKCOLOR;
  }
  return mask;
}

LRESULT SetCharFormat(HWND h, EditState* st, WPARAM w, LPARAM l) {
  if (!CharFormatSize(l)) return 0;
  auto* in = (CHARFORMATA*)l;
  bool two = in->cbSize == sizeof(CHARFORMAT2A);
  CHARFORMAT2A cf{};
  memcpy(&cf, in, in->cbSize);
  if (w & SCF_ALL) {
    if (!MayChange(h, st, 0, st->text.size(), EM_SETCHARFORMAT, w, l)) return 0;
    for (auto& f : st->fmt) ApplyFormat(f, cf, two);
    ApplyFormat(st->defaultFmt, cf, two);
  } else if (w & SCF_SELECTION) {
    size_t from = SelMin(st), to = SelMax(st);
    if ((w & SCF_WORD) && from == to) {
      while (from > 0 && (isalnum((unsigned char)st->text[from - 1]) || st->text[from - 1] == '_')) --from;
      while (to < st->text.size() && (isalnum((unsigned char)st->text[to]) || st->text[to] == '_')) ++to;
    }
    if (from == to) {
      st->insertFmt = from > 0 ? st->fmt[from - 1] : st->defaultFmt;
      if (st->insertFmtSet) st->insertFmt = st->insertFmt;
      ApplyFormat(st->insertFmt, cf, two);
      st->insertFmtSet = true;
      return 1;
    }
    if (!MayChange(h, st, from, to, EM_SETCHARFORMAT, w, l)) return 0;
    for (size_t i = from; i < to; ++i) ApplyFormat(st->fmt[i], cf, two);
  } else {
    ApplyFormat(st->defaultFmt, cf, two);
    if (st->text.empty()) st->insertFmtSet = false;
  }
  InvalidateRect(h, nullptr, TRUE);
  return 1;
}

LRESULT GetCharFormat(EditState* st, WPARAM w, LPARAM l) {
  if (!CharFormatSize(l)) return 0;
  auto* out = (CHARFORMATA*)l;
  bool two = out->cbSize == sizeof(CHARFORMAT2A);
  std::vector<CharFmt> fs;
  size_t from = SelMin(st), to = SelMax(st);
  if (w == SCF_DEFAULT) fs.push_back(st->defaultFmt);
  else if (from == to) fs.push_back(st->insertFmtSet ? st->insertFmt : from > 0 ? st->fmt[from - 1] : st->defaultFmt);
  else fs.assign(st->fmt.begin() + (long)from, st->fmt.begin() + (long)to);
  CHARFORMAT2A cf{};
  cf.cbSize = out->cbSize;
  FillFormat(fs[0], cf, two);
  cf.dwMask = UniformMask(fs, two);
  memcpy(out, &cf, out->cbSize);
  return cf.dwMask;
}

// ---- streaming: plain text, and the RTF this control writes -------------------------------
std::string RtfOut(const EditState* st, size_t from, size_t to) {
  std::vector<COLORREF> colors;
  for (size_t i = from; i < to; ++i)
    if (!st->fmt[i].autoColor && std::find(colors.begin(), colors.end(), st->fmt[i].color) == colors.end())
      colors.push_back(st->fmt[i].color);
  std::string out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 ";
  for (const char* p = st->defaultFmt.face; *p; ++p) {
    char buf[8];
    if ((unsigned char)*p >= 0x80) snprintf(buf, sizeof buf, "\\'%02x", (unsigned char)*p), out += buf;
    else out += *p;
  }
  out += ";}}\r\n{\\colortbl ;";
  for (COLORREF c : colors) {
    char buf[64];
    snprintf(buf, sizeof buf, "\\red%u\\green%u\\blue%u;", GetRValue(c), GetGValue(c), GetBValue(c));
    out += buf;
  }
  out += "}\r\n";
  CharFmt cur;  // auto colour, no effects
  bool first = true;
  for (size_t i = from; i < to; ++i) {
    const CharFmt& f = st->fmt[i];
    bool link = (f.effects & CFE_LINK) != 0;
    if (link && (i == from || !(st->fmt[i - 1].effects & CFE_LINK))) {
      // A link is a hyperlink field whose result is the run; its instruction names the
      // run's text, the address a link written in the text stands for.
      out += "{\\field{\\*\\fldinst{HYPERLINK \"";
      for (size_t k = i; k < to && (st->fmt[k].effects & CFE_LINK) && st->text[k] != '\r'; ++k) {
        unsigned char c = (unsigned char)st->text[k];
        if (c == '\\' || c == '{' || c == '}') out += '\\', out += (char)c;
        else if (c >= 0x80 || c == '"') {
          char buf[8];
          snprintf(buf, sizeof buf, "\\'%02x", c);
          out += buf;
        } else if (c >= 0x20) out += (char)c;
      }
      out += "\"}}{\\fldrslt{";
      first = true;
    }
    std::string ctl;
    if (first || f.autoColor != cur.autoColor || f.color != cur.color) {
      size_t idx = f.autoColor ? 0 : (size_t)(std::find(colors.begin(), colors.end(), f.color) - colors.begin()) + 1;
      ctl += "\\cf" + std::to_string(idx);
    }
    if (first || (f.effects & CFE_BOLD) != (cur.effects & CFE_BOLD)) ctl += (f.effects & CFE_BOLD) ? "\\b" : "\\b0";
    if (first || (f.effects & CFE_ITALIC) != (cur.effects & CFE_ITALIC)) ctl += (f.effects & CFE_ITALIC) ? "\\i" : "\\i0";
    if (first || (f.effects & CFE_UNDERLINE) != (cur.effects & CFE_UNDERLINE))
      ctl += (f.effects & CFE_UNDERLINE) ? "\\ul" : "\\ulnone";
    if (first || (f.effects & CFE_PROTECTED) != (cur.effects & CFE_PROTECTED))
      ctl += (f.effects & CFE_PROTECTED) ? "\\protect" : "\\protect0";
    if (!ctl.empty()) out += ctl + " ";
    cur = f;
    first = false;
    unsigned char c = (unsigned char)st->text[i];
    if (c == '\r') out += "\\par\r\n";
    else if (c == '\\' || c == '{' || c == '}') out += '\\', out += (char)c;
    else if (c == '\t') out += "\\tab ";
    else if (c >= 0x80) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\'%02x", c);
      out += buf;
    } else out += (char)c;
    if (link && (i + 1 == to || !(st->fmt[i + 1].effects & CFE_LINK))) {
      out += "}}}";
      // Past the group the reader is back at the format before it: say everything again.
      first = true;
    }
  }
  out += "}\r\n";
  return out;
}

// Reads RTF into text and formats. Unknown groups and control words are skipped; only
// what RtfOut writes (and the common plain forms) carries meaning.
bool RtfIn(const std::string& rtf, const CharFmt& base, std::string& text, std::vector<CharFmt>& fmts) {
  if (rtf.compare(0, 5, "{\\rtf") != 0) return false;
  std::vector<COLORREF> colors{0};
  std::vector<CharFmt> stack;
  CharFmt cur = base;
  cur.autoColor = true;
  enum Dest { Text, Skip, ColorTbl } dest = Text;
  std::vector<Dest> destStack;
  int r = 0, g = 0, b = 0;
  bool sawColor = false;
  size_t i = 0;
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
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      if (dest == ColorTbl && c == ';') {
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
      if (i + 2 < rtf.size() + 0 && isxdigit((unsigned char)rtf[i + 1]) && isxdigit((unsigned char)rtf[i + 2])) {
        emit((char)std::stoi(rtf.substr(i + 1, 2), nullptr, 16));
        i += 3;
      } else ++i;
      continue;
    }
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
      num = std::min(num * 10 + (rtf[i++] - '0'), 1000000L);
    }
    if (neg) num = -num;
    if (i < rtf.size() && rtf[i] == ' ') ++i;
    if (word == "fonttbl" || word == "stylesheet" || word == "info" || word == "pict") dest = Skip;
    else if (word == "colortbl") dest = ColorTbl;
    else if (word == "red") r = (int)num, sawColor = true;
    else if (word == "green") g = (int)num, sawColor = true;
    else if (word == "blue") b = (int)num, sawColor = true;
    else if (word == "par" || word == "line") emit('\r');
    else if (word == "tab") emit('\t');
    else if (word == "cf") {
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
    data.append((const char*)buf, (size_t)std::min<LONG>(got, (LONG)sizeof buf));
    // A stream past the control's limit is refused whole rather than loaded cut short.
    if (data.size() > (64u << 20)) {
      es->dwError = ERROR_NOT_ENOUGH_MEMORY;
      break;
    }
  }
  if (es->dwError) return 0;
  std::string text;
  std::vector<CharFmt> fmts;
  if ((w & 0xFF) == SF_RTF || (w & 0xFF) == SF_RTFNOOBJS) {
    if (!RtfIn(data, st->defaultFmt, text, fmts)) {
      es->dwError = (DWORD)-1;
      return 0;
    }
  } else {
    text = Normalize(h, st, data);
    fmts.assign(text.size(), st->defaultFmt);
  }
  if (!(w & SFF_SELECTION)) {
    st->anchor = 0;
    st->caret = st->text.size();
  }
  size_t from = SelMin(st), to = SelMax(st);
  if (!MayChange(h, st, from, to, EM_STREAMIN, w, l)) return 0;
  st->text.replace(from, to - from, text);
  st->fmt.erase(st->fmt.begin() + (long)from, st->fmt.begin() + (long)to);
  st->fmt.insert(st->fmt.begin() + (long)from, fmts.begin(), fmts.end());
  st->anchor = st->caret = (w & SFF_SELECTION) ? from + text.size() : 0;
  st->canUndo = false;
  st->modified = !(w & SFF_SELECTION) ? false : true;
  InvalidateRect(h, nullptr, TRUE);
  NotifyChange(h, st);
  return ByteToChar(st, from + text.size()) - ByteToChar(st, from);
}

LRESULT StreamOut(HWND, EditState* st, WPARAM w, LPARAM l) {
  auto* es = (EDITSTREAM*)l;
  if (!es || !es->pfnCallback) return 0;
  size_t from = 0, to = st->text.size();
  if (w & SFF_SELECTION) from = SelMin(st), to = SelMax(st);
  std::string data = ((w & 0xFF) == SF_RTF || (w & 0xFF) == SF_RTFNOOBJS) ? RtfOut(st, from, to) : External(st, from, to);
  size_t off = 0;
  while (off < data.size()) {
    LONG n = (LONG)std::min<size_t>(4096, data.size() - off), done = 0;
    es->dwError = es->pfnCallback(es->dwCookie, (LPBYTE)data.data() + off, n, &done);
    if (es->dwError || done <= 0) break;
    off += (size_t)std::min(done, n);
  }
  return ByteToChar(st, to) - ByteToChar(st, from);
}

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
      if (p > 0 && WordChar((unsigned char)st->text[p - 1]) && WordChar((unsigned char)needle[0])) return false;
      if (p + n < st->text.size() && WordChar((unsigned char)st->text[p + n]) && WordChar((unsigned char)needle[n - 1]))
        return false;
    }
    return true;
  };
  auto boundaries = [&](size_t from, size_t to) {
    std::vector<size_t> v;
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

HFONT FontFor(HFONT base, const CharFmt& f, std::vector<HFONT>& made) {
  // Links show underlined, whatever their own underline says.
  if (!(f.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_LINK))) return base;
  LOGFONTA lf{};
  GetObjectA(base, sizeof lf, &lf);
  if (f.effects & CFE_BOLD) lf.lfWeight = FW_BOLD;
  lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
  lf.lfUnderline = (f.effects & (CFE_UNDERLINE | CFE_LINK)) ? 1 : 0;
  lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
  HFONT hf = CreateFontIndirectA(&lf);
  made.push_back(hf);
  return hf;
}

void PaintEdit(HWND h, HDC dc, EditState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  bool disabled = !IsWindowEnabled(h);
  HBRUSH bg;
  if (st->rich && !st->sysBk) {
    HBRUSH b = CreateSolidBrush(st->bkColor);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    bg = nullptr;
  } else {
    bg = ParentBrush(h, dc, (disabled || ReadOnly(h)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     (disabled || ReadOnly(h)) ? COLOR_BTNFACE : COLOR_WINDOW);
    FillRect(dc, &rc, bg);
  }
  HFONT base = ControlFont(st->font);
  HGDIOBJ oldFont = SelectObject(dc, base);
  COLORREF normal = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
  if (!bg || st->rich) normal = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
  SetBkMode(dc, TRANSPARENT);
  bool showSel = (st->focus || (Style(h) & ES_NOHIDESEL)) && !st->hideSel;
  size_t s0 = SelMin(st), s1 = SelMax(st);
  auto starts = LineStarts(st, h);
  int lh = LineHeight(dc);
  std::vector<HFONT> made;
  for (size_t line = (size_t)std::max(0, st->firstLine); line < starts.size(); ++line) {
    int y = 1 + ((int)line - st->firstLine) * lh;
    if (y > rc.bottom) break;
    size_t from = starts[line], to = LineEnd(st, starts, line);
    int offset = AlignOffset(h, st, dc, starts, line);
    // Runs of one format and one selection state.
    for (size_t i = from; i < to;) {
      bool sel = showSel && i >= s0 && i < s1;
      size_t j = NextChar(st->text, i);
      while (j < to && (showSel && j >= s0 && j < s1) == sel && (!st->rich || st->fmt[j] == st->fmt[i]))
        j = NextChar(st->text, j);
      int x = st->leftMargin + offset + TextWidth(dc, Shown(st, h, from, i)) - st->scrollX;
      std::string run = Shown(st, h, i, j);
      const CharFmt* f = st->rich ? &st->fmt[i] : nullptr;
      HFONT rf = f ? FontFor(base, *f, made) : base;
      SelectObject(dc, rf);
      if (sel) {
        SIZE sz{0, 0};
        GetTextExtentPoint32A(dc, run.c_str(), (int)run.size(), &sz);
        RECT hr{x, y, x + sz.cx, y + lh};
        FillSys(dc, hr, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        if (f && !f->autoBack) {
          SIZE sz{0, 0};
          GetTextExtentPoint32A(dc, run.c_str(), (int)run.size(), &sz);
          RECT hr{x, y, x + sz.cx, y + lh};
          HBRUSH b = CreateSolidBrush(f->back);
          FillRect(dc, &hr, b);
          DeleteObject(b);
        }
        SetTextColor(dc, (f && !f->autoColor && !disabled) ? f->color : normal);
      }
      TextOutA(dc, x, y, run.c_str(), (int)run.size());
      i = j;
    }
  }
  SelectObject(dc, oldFont);
  for (HFONT f : made) DeleteObject(f);
  if (st->focus && s0 == s1) {
    // The caret, drawn as a thin line so a captured image shows where it is.
    POINT p = PosOf(h, st, dc, st->caret);
    RECT cr{p.x, p.y, p.x + 1, p.y + lh};
    FillSys(dc, cr, COLOR_WINDOWTEXT);
  }
}

void MoveCaret(HWND h, EditState* st, size_t pos, bool extend) {
  SetSelection(h, st, extend ? st->anchor : pos, pos);
}

void KeyDown(HWND h, EditState* st, WPARAM vk, LPARAM l) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto starts = LineStarts(st, h);
  size_t line = LineOf(starts, st->caret);
  switch (vk) {
    case VK_LEFT:
      if (!shift && st->anchor != st->caret) MoveCaret(h, st, SelMin(st), false);
      else MoveCaret(h, st, PrevChar(st->text, st->caret), shift);
      if (!st->rich && st->caret >= 2 && st->text.compare(st->caret - 1, 1, "\n") == 0 && st->text[st->caret - 2] == '\r')
        MoveCaret(h, st, st->caret - 2, shift);
      break;
    case VK_RIGHT:
      if (!shift && st->anchor != st->caret) MoveCaret(h, st, SelMax(st), false);
      else MoveCaret(h, st, NextChar(st->text, st->caret), shift);
      break;
    case VK_HOME: MoveCaret(h, st, ctrl ? 0 : starts[line], shift); break;
    case VK_END: MoveCaret(h, st, ctrl ? st->text.size() : LineEnd(st, starts, line), shift); break;
    case VK_UP:
    case VK_DOWN: {
      if (!Multi(h)) {
        MoveCaret(h, st, vk == VK_UP ? PrevChar(st->text, st->caret) : NextChar(st->text, st->caret), shift);
        break;
      }
      if ((vk == VK_UP && line == 0) || (vk == VK_DOWN && line + 1 >= starts.size())) break;
      MeasureDC m(st);
      POINT p = PosOf(h, st, m.dc, st->caret);
      p.y += (vk == VK_UP ? -1 : 1) * LineHeight(m.dc);
      MoveCaret(h, st, PosFromPoint(h, st, m.dc, p), shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(h)) break;
      if (shift) {
        SendMessageA(h, WM_CUT, 0, 0);
        break;
      }
      if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), WM_KEYDOWN, vk, l);
      else DeleteRange(h, st, st->caret, NextChar(st->text, st->caret), WM_KEYDOWN, vk, l);
      break;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

LRESULT CALLBACK EditCommon(HWND h, UINT m, WPARAM w, LPARAM l, bool rich) {
  auto* st = State<EditState>(h);
  if (!st) return DefWindowProcA(h, m, w, l);
  if (rich) {
    switch (m) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_SETCURSOR: {
        bool overLink = false;
        if (OfferLink(h, st, m, w, l, overLink)) return m == WM_SETCURSOR ? TRUE : 0;
        if (m == WM_SETCURSOR && overLink && (st->eventMask & ENM_LINK)) {
          SetCursor(LoadCursorA(nullptr, IDC_HAND));
          return TRUE;
        }
        break;
      }
      default: break;
    }
  }
  switch (m) {
    case WM_NCCREATE: {
      st->rich = rich;
      st->limit = rich ? 32767 : 30000;
      if (rich) {
        st->defaultFmt.charset = 134;
        strcpy(st->defaultFmt.face, "\xcb\xce\xcc\xe5");
      }
      if (Style(h) & ES_PASSWORD) st->password = '*';
      LRESULT r = DefWindowProcA(h, m, w, l);
      auto* cs = (CREATESTRUCTA*)l;
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetAllText(h, st, cs->lpszName);
      return r;
    }
    case WM_SETTEXT: {
      std::string s = l ? (const char*)l : "";
      if (!MayChange(h, st, 0, st->text.size(), m, w, l)) return FALSE;
      SetAllText(h, st, s);
      DefWindowProcA(h, m, w, (LPARAM)st->text.c_str());
      NotifyChange(h, st);
      return TRUE;
    }
    case WM_GETTEXT: return CopyOut(External(st, 0, st->text.size()), (LPSTR)l, (int)w);
    case WM_GETTEXTLENGTH: return (LRESULT)External(st, 0, st->text.size()).size();
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(h)) code |= DLGC_WANTALLKEYS;
      auto* msg = (MSG*)l;
      if (msg && Multi(h) && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) code &= ~DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFONT:
      st->font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case EM_GETSEL: {
      DWORD a = (DWORD)ToApi(st, SelMin(st)), b = (DWORD)ToApi(st, SelMax(st));
      if (w) *(LPDWORD)w = a;
      if (l) *(LPDWORD)l = b;
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      LONG a = (LONG)(INT_PTR)w, b = (LONG)(INT_PTR)l;
      if (a == -1) {
        SetSelection(h, st, st->caret, st->caret);
        return 0;
      }
      if (!rich && b < -1) b = -1;
      SetSelection(h, st, FromApi(st, a), FromApi(st, b));
      return rich ? 1 : 0;
    }
    case EM_EXGETSEL: {
      if (auto* cr = (CHARRANGE*)l) cr->cpMin = ToApi(st, SelMin(st)), cr->cpMax = ToApi(st, SelMax(st));
      return 0;
    }
    case EM_EXSETSEL: {
      auto* cr = (CHARRANGE*)l;
      if (!cr) return ToApi(st, st->caret);
      if (cr->cpMin == -1) SetSelection(h, st, st->caret, st->caret);
      else SetSelection(h, st, FromApi(st, cr->cpMin), FromApi(st, cr->cpMax));
      return ToApi(st, SelMax(st));
    }
    case EM_REPLACESEL: {
      std::string s = l ? (const char*)l : "";
      Replace(h, st, Normalize(h, st, s), w != 0, m, w, l);
      return 0;
    }
    case EM_LIMITTEXT:
      st->limit = w ? (size_t)w : (rich ? 0x7FFFFFFE : 0x7FFFFFFE);
      return 0;
    case EM_EXLIMITTEXT:
      st->limit = l ? (size_t)l : 32767;
      return 0;
    case EM_GETLIMITTEXT: return (LRESULT)st->limit;
    case EM_GETLINECOUNT: return (LRESULT)LineStarts(st, h).size();
    case EM_LINEINDEX: {
      auto starts = LineStarts(st, h);
      size_t line = (INT_PTR)w < 0 ? LineOf(starts, st->caret) : (size_t)w;
      if (line >= starts.size()) return -1;
      return ToApi(st, starts[line]);
    }
    case EM_LINELENGTH: {
      auto starts = LineStarts(st, h);
      if ((INT_PTR)w < 0) {
        size_t l0 = LineOf(starts, SelMin(st)), l1 = LineOf(starts, SelMax(st));
        size_t unsel = (SelMin(st) - starts[l0]) + (LineEnd(st, starts, l1) - SelMax(st));
        return ToApi(st, unsel);
      }
      size_t pos = FromApi(st, (LONG)w);
      size_t line = LineOf(starts, pos);
      return ToApi(st, LineEnd(st, starts, line)) - ToApi(st, starts[line]);
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      LONG v = (LONG)(INT_PTR)(m == EM_LINEFROMCHAR ? w : l);
      size_t pos = v < 0 ? SelMin(st) : FromApi(st, v);
      return (LRESULT)LineOf(LineStarts(st, h), pos);
    }
    case EM_GETLINE: {
      auto starts = LineStarts(st, h);
      size_t line = Multi(h) ? (size_t)w : 0;
      if (!l || line >= starts.size()) return 0;
      WORD cap = *(WORD*)l;
      std::string s = st->text.substr(starts[line], LineEnd(st, starts, line) - starts[line]);
      size_t n = std::min<size_t>(s.size(), cap);
      memcpy((void*)l, s.data(), n);  // no terminating NUL, as the caller expects
      if (n < cap) ((char*)l)[n] = 0;
      return (LRESULT)n;
    }
    case EM_SETREADONLY: {
      DWORD s = Style(h);
      SetWindowLongA(h, GWL_STYLE, (LONG)(w ? s | ES_READONLY : s & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return st->modified;
    case EM_SETMODIFY: st->modified = w != 0; return 0;
    case EM_CANUNDO: return st->canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!st->canUndo) return FALSE;
      std::swap(st->text, st->undoText);
      std::swap(st->anchor, st->undoAnchor);
      std::swap(st->caret, st->undoCaret);
      if (st->rich) st->fmt.resize(st->text.size(), st->defaultFmt);
      st->anchor = SnapDown(st->text, st->anchor);
      st->caret = SnapDown(st->text, st->caret);
      st->modified = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyChange(h, st);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: st->canUndo = false; return 0;
    case EM_SETPASSWORDCHAR: {
      st->password = (char)w;
      DWORD s = Style(h);
      SetWindowLongA(h, GWL_STYLE, (LONG)(w ? s | ES_PASSWORD : s & ~ES_PASSWORD));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return (Style(h) & ES_PASSWORD) ? (unsigned char)st->password : 0;
    case EM_SETMARGINS:
      if (w & EC_LEFTMARGIN) st->leftMargin = LOWORD(l) == EC_USEFONTINFO ? 2 : LOWORD(l);
      if (w & EC_RIGHTMARGIN) st->rightMargin = HIWORD(l) == EC_USEFONTINFO ? 2 : HIWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETMARGINS: return MAKELONG(st->leftMargin, st->rightMargin);
    case EM_SCROLLCARET: ScrollToCaret(h, st); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? st->firstLine : 0;
    case EM_LINESCROLL:
      if (Multi(h)) {
        st->firstLine = std::clamp(st->firstLine + (int)(INT_PTR)l, 0, (int)LineStarts(st, h).size() - 1);
        st->scrollX = std::max(0, st->scrollX + (int)(INT_PTR)w);
        InvalidateRect(h, nullptr, TRUE);
      }
      return Multi(h);
    case EM_SETTABSTOPS: return TRUE;
    case EM_POSFROMCHAR: {
      MeasureDC md(st);
      if (rich) {
        auto* pt = (POINTL*)w;
        if (!pt) return 0;
        POINT p = PosOf(h, st, md.dc, FromApi(st, (LONG)l));
        pt->x = p.x;
        pt->y = p.y;
        return 0;
      }
      if ((size_t)w > st->text.size()) return -1;
      POINT p = PosOf(h, st, md.dc, SnapDown(st->text, (size_t)w));
      return MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
    }
    case EM_CHARFROMPOS: {
      MeasureDC md(st);
      POINT p;
      if (rich) {
        auto* pt = (POINTL*)l;
        if (!pt) return 0;
        p = POINT{pt->x, pt->y};
        return ToApi(st, PosFromPoint(h, st, md.dc, p));
      }
      p = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      size_t pos = PosFromPoint(h, st, md.dc, p);
      size_t line = LineOf(LineStarts(st, h), pos);
      return MAKELONG((WORD)std::min<size_t>(pos, 0xFFFF), (WORD)line);
    }
    case WM_CLEAR:
      if (!ReadOnly(h)) DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
      return 0;
    case WM_COPY:
      if (!(Style(h) & ES_PASSWORD) && SelMin(st) != SelMax(st)) CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
      return 0;
    case WM_CUT: {
      if ((Style(h) & ES_PASSWORD) || ReadOnly(h) || SelMin(st) == SelMax(st)) return 0;
      if (!MayChange(h, st, SelMin(st), SelMax(st), m, w, l)) return 0;
      CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
      st->reentry = true;
      DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
      st->reentry = false;
      return 0;
    }
    case WM_PASTE: {
      if (ReadOnly(h)) return 0;
      std::string s;
      if (ClipboardText(h, s)) Replace(h, st, Normalize(h, st, s), true, m, w, l);
      return 0;
    }
    case WM_CHAR: {
      unsigned char c = (unsigned char)w;
      if (c == 3) return SendMessageA(h, WM_COPY, 0, 0);
      if (ReadOnly(h)) {
        if (c >= 0x20 || c == 8 || c == '\r') MessageBeep(0);
        return 0;
      }
      if (c == 0x16) return SendMessageA(h, WM_PASTE, 0, 0);
      if (c == 0x18) return SendMessageA(h, WM_CUT, 0, 0);
      if (c == 0x1A) return SendMessageA(h, WM_UNDO, 0, 0);
      if (c == 1) {
        SetSelection(h, st, 0, st->text.size());
        return 0;
      }
      if (c == 8) {
        st->pendingLead = 0;
        if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
        else DeleteRange(h, st, PrevChar(st->text, st->caret), st->caret, m, w, l);
        return 0;
      }
      if (c == '\r' || c == '\n') {
        if (Multi(h)) Replace(h, st, Break(st), true, m, w, l);
        return 0;
      }
      if (c == '\t') {
        if (Multi(h)) Replace(h, st, "\t", true, m, w, l);
        return 0;
      }
      if (c < 0x20) return 0;
      TypeChar(h, st, c, w, l);
      return 0;
    }
    case WM_KEYDOWN: KeyDown(h, st, w, l); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(h);
      MeasureDC md(st);
      size_t pos = PosFromPoint(h, st, md.dc, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      MoveCaret(h, st, pos, (w & MK_SHIFT) != 0);
      st->mouseSel = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->mouseSel) {
        MeasureDC md(st);
        MoveCaret(h, st, PosFromPoint(h, st, md.dc, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->mouseSel) {
        st->mouseSel = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: st->mouseSel = false; return 0;
    case WM_LBUTTONDBLCLK: {
      size_t a = st->caret, b = st->caret;
      while (a > 0 && WordChar((unsigned char)st->text[a - 1]) && st->text[a - 1] != '\r') a = PrevChar(st->text, a);
      while (b < st->text.size() && WordChar((unsigned char)st->text[b])) b = NextChar(st->text, b);
      SetSelection(h, st, a, b);
      return 0;
    }
    case WM_SETFOCUS:
      st->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyCommand(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      st->pendingLead = 0;
      InvalidateRect(h, nullptr, TRUE);
      NotifyCommand(h, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SIZE:
      ScrollToCaret(h, st);
      if (Wraps(st, h) || (Style(h) & (ES_CENTER | ES_RIGHT))) InvalidateRect(h, nullptr, TRUE);
      return DefWindowProcA(h, m, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintEdit(h, dc, st); });
    default: break;
  }
  if (rich) {
    switch (m) {
      case EM_SETCHARFORMAT: return SetCharFormat(h, st, w, l);
      case EM_GETCHARFORMAT: return GetCharFormat(st, w, l);
      case EM_SETEVENTMASK: {
        DWORD old = st->eventMask;
        st->eventMask = (DWORD)l;
        return old;
      }
      case EM_GETEVENTMASK: return st->eventMask;
      case EM_SETBKGNDCOLOR: {
        COLORREF old = st->sysBk ? GetSysColor(COLOR_WINDOW) : st->bkColor;
        st->sysBk = w != 0;
        st->bkColor = (COLORREF)l;
        InvalidateRect(h, nullptr, TRUE);
        return old;
      }
      case EM_HIDESELECTION:
        st->hideSel = w != 0;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      case EM_GETSELTEXT: return CopyOut(st->text.substr(SelMin(st), SelMax(st) - SelMin(st)), (LPSTR)l, 0x7FFFFFFF) ? ToApi(st, SelMax(st)) - ToApi(st, SelMin(st)) : 0;
      case EM_GETTEXTRANGE: {
        auto* tr = (TEXTRANGEA*)l;
        if (!tr || !tr->lpstrText) return 0;
        size_t a = FromApi(st, tr->chrg.cpMin), b = FromApi(st, tr->chrg.cpMax);
        if (b < a) std::swap(a, b);
        std::string s = st->text.substr(a, b - a);
        memcpy(tr->lpstrText, s.c_str(), s.size() + 1);
        return ByteToChar(st, b) - ByteToChar(st, a);
      }
      case EM_SELECTIONTYPE: return SelMin(st) == SelMax(st) ? SEL_EMPTY : SEL_TEXT;
      case EM_STREAMIN: return StreamIn(h, st, w, l);
      case EM_STREAMOUT: return StreamOut(h, st, w, l);
      case EM_FINDTEXT: {
        auto* ft = (FINDTEXTA*)l;
        return ft ? Find(st, w, ft->chrg, ft->lpstrText, nullptr) : -1;
      }
      case EM_FINDTEXTEX: {
        auto* ft = (FINDTEXTEXA*)l;
        return ft ? Find(st, w, ft->chrg, ft->lpstrText, &ft->chrgText) : -1;
      }
      case EM_GETTEXTLENGTHEX: {
        auto* g = (GETTEXTLENGTHEX*)w;
        LONG chars = ApiLength(st);
        if (g && (g->flags & GTL_USECRLF)) chars += (LONG)std::count(st->text.begin(), st->text.end(), '\r');
        return chars;
      }
      case EM_SETOPTIONS: {
        switch (w) {
          case ECOOP_SET: st->options = (DWORD)l; break;
          case ECOOP_OR: st->options |= (DWORD)l; break;
          case ECOOP_AND: st->options &= (DWORD)l; break;
          case ECOOP_XOR: st->options ^= (DWORD)l; break;
          default: break;
        }
        return st->options;
      }
      case EM_GETOPTIONS: return st->options;
      case EM_CANPASTE:
        return IsClipboardFormatAvailable(CF_TEXT);
      case EM_SETPARAFORMAT: return TRUE;
      case EM_GETPARAFORMAT: return 0;
      case EM_SETTARGETDEVICE: return TRUE;
      case EM_SETUNDOLIMIT: return (LRESULT)w;
      case EM_CANREDO:
      case EM_REDO:
      case EM_AUTOURLDETECT:
      case EM_STOPGROUPTYPING: return 0;
      default: break;
    }
  }
  return DefWindowProcA(h, m, w, l);
}

LRESULT CALLBACK RichEditProc(HWND h, UINT m, WPARAM w, LPARAM l) { return EditCommon(h, m, w, l, true); }

}  // namespace

LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) { return EditCommon(h, m, w, l, false); }

namespace {
const bool g_registered = [] {
  RegisterControlClass("Edit", EditProc);
  RegisterControlClass("RichEdit20A", RichEditProc);
  RegisterControlClass("RICHEDIT50W", RichEditProc);
  return true;
}();
}  // namespace

}  // namespace kr::ui::ctl
