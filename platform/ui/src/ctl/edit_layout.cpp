// Where the edit's text goes: wrapped line starts, positions to points and back, links.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "edit_internal.h"

namespace kr::ui::ctl::edit {

bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }
const char* Break(const EditState* st) { return st->rich ? "\r" : "\r\n"; }
size_t BreakLen(const EditState* st) { return st->rich ? 1 : 2; }
size_t SelMin(const EditState* st) { return std::min(st->anchor, st->caret); }
size_t SelMax(const EditState* st) { return std::max(st->anchor, st->caret); }

// Character positions of the rich edit ↔ byte offsets.
namespace {
// The face names met so far; a deque keeps each name where it is as the table grows.
struct FaceTable {
  std::mutex lock;
  std::deque<std::string> names{""};
};
FaceTable& Faces() {
  static FaceTable table;
  return table;
}
}  // namespace

uint16_t FaceId(const char* name) {
  FaceTable& t = Faces();
  std::lock_guard<std::mutex> hold(t.lock);
  for (size_t i = 0; i < t.names.size(); ++i)
    if (t.names[i] == name) return static_cast<uint16_t>(i);
  if (t.names.size() >= 0xFFFF) return 0;
  t.names.emplace_back(name);
  return static_cast<uint16_t>(t.names.size() - 1);
}

const char* FaceName(uint16_t id) {
  FaceTable& t = Faces();
  std::lock_guard<std::mutex> hold(t.lock);
  return id < t.names.size() ? t.names[id].c_str() : "";
}

namespace {
// One character on from a boundary (a "\r\n" pair counts as one, as NextChar has it).
size_t Step(const std::string& s, size_t i) {
  if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return i + 2;
  return i + ((kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size()) ? 2 : 1);
}
LONG CountChars(const std::string& s, size_t from, size_t to) {
  LONG n = 0;
  for (size_t i = from; i < to; i = Step(s, i)) ++n;
  return n;
}
bool HasLead(const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (kr::IsGbkLead(static_cast<unsigned char>(p[i]))) return true;
  return false;
}
void IndexChars(const EditState* st) {
  auto* c = const_cast<EditState*>(st);
  if (c->charGen == c->textGen) return;
  c->charGen = c->textGen;
  c->charMarks.clear();
  c->singleBytes = !HasLead(st->text.data(), st->text.size());
  if (c->singleBytes) return;
  LONG n = 0;
  for (size_t b = 0; b < st->text.size(); b = Step(st->text, b), ++n)
    if (n % kCharStride == 0) c->charMarks.push_back({b, n});
}
}  // namespace

namespace {
// The hard line starts across an edit of the rich edit, whose break is one byte: starts
// inside the replaced bytes go, those after them move, and each "\r" of s adds one.
void NoteHardStarts(EditState* st, size_t from, size_t to, const std::string& s) {
  const bool valid = st->hardGen == st->textGen;
  st->hardGen = 0;
  if (!valid || !st->rich) return;
  auto& starts = st->hardStarts;
  auto first = std::upper_bound(starts.begin(), starts.end(), from);
  auto last = std::upper_bound(first, starts.end(), to);
  const long long bytes = static_cast<long long>(s.size()) - static_cast<long long>(to - from);
  for (auto it = last; it != starts.end(); ++it) *it = static_cast<size_t>(static_cast<long long>(*it) + bytes);
  std::vector<size_t> added;
  for (size_t p = s.find('\r'); p != std::string::npos; p = s.find('\r', p + 1)) added.push_back(from + p + 1);
  const size_t at = static_cast<size_t>(first - starts.begin());
  starts.erase(first, last);
  starts.insert(starts.begin() + (ptrdiff_t)at, added.begin(), added.end());
  st->hardGen = st->textGen + 1;
}
}  // namespace

void NoteReplace(EditState* st, size_t from, size_t to, const std::string& s) {
  NoteHardStarts(st, from, to, s);
  const bool valid = st->charGen == st->textGen;
  st->charGen = 0;
  if (!valid || !st->rich) return;
  if (st->singleBytes) {
    if (!HasLead(s.data(), s.size())) st->charGen = st->textGen + 1;  // still one byte a character
    return;
  }
  // Marks inside the replaced bytes go; those after it move by the bytes and characters
  // the edit adds or takes away. A "\r\n" or a pair cut at either end counts wrongly, so
  // such an edit makes the index again.
  if ((from > 0 && st->text[from - 1] == '\r') || (to < st->text.size() && st->text[to] == '\n') ||
      (!s.empty() && (s.front() == '\n' || s.back() == '\r')))
    return;
  const long long bytes = static_cast<long long>(s.size()) - static_cast<long long>(to - from);
  const LONG chars = CountChars(s, 0, s.size()) - CountChars(st->text, from, to);
  auto& marks = st->charMarks;
  size_t w = 0;
  for (size_t r = 0; r < marks.size(); ++r) {
    auto m = marks[r];
    if (m.first > from && m.first < to) continue;
    if (m.first >= to && !(m.first == from && from == to)) {
      m.first = static_cast<size_t>(static_cast<long long>(m.first) + bytes);
      m.second += chars;
    } else if (m.first == from && from == to) {
      // An insertion at a mark leaves the mark before what goes in.
    }
    marks[w++] = m;
  }
  marks.resize(w);
  st->charGen = st->textGen + 1;
}

size_t CharToByte(const EditState* st, LONG cp) {
  if (cp < 0) return st->text.size();
  IndexChars(st);
  if (st->singleBytes) return std::min(static_cast<size_t>(cp), st->text.size());
  auto* c = const_cast<EditState*>(st);
  size_t b = 0;
  LONG n = 0;
  if (st->lastGen == st->textGen && cp >= st->lastChar && cp - st->lastChar <= kCharStride) {
    b = st->lastByte;
    n = st->lastChar;
  } else {
    const auto& marks = st->charMarks;
    auto it = std::upper_bound(marks.begin(), marks.end(), cp,
                               [](LONG v, const std::pair<size_t, LONG>& m) { return v < m.second; });
    if (it != marks.begin()) {
      --it;
      b = it->first;
      n = it->second;
    }
  }
  for (; n < cp && b < st->text.size(); ++n) b = Step(st->text, b);
  c->lastGen = st->textGen;
  c->lastByte = b;
  c->lastChar = n;
  return b;
}
LONG ByteToChar(const EditState* st, size_t b) {
  IndexChars(st);
  b = std::min(b, st->text.size());
  if (st->singleBytes) return static_cast<LONG>(b);
  auto* c = const_cast<EditState*>(st);
  size_t i = 0;
  LONG n = 0;
  if (st->lastGen == st->textGen && b >= st->lastByte && b - st->lastByte <= 2 * (size_t)kCharStride) {
    i = st->lastByte;
    n = st->lastChar;
  } else {
    const auto& marks = st->charMarks;
    auto it = std::upper_bound(marks.begin(), marks.end(), b,
                               [](size_t v, const std::pair<size_t, LONG>& m) { return v < m.first; });
    if (it != marks.begin()) {
      --it;
      i = it->first;
      n = it->second;
    }
  }
  for (; i < b && i < st->text.size(); ++n) i = Step(st->text, i);
  // A byte inside a character ends past it; only a boundary is worth starting from.
  if (i == b) {
    c->lastGen = st->textGen;
    c->lastByte = i;
    c->lastChar = n;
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

// A multi-line edit, plain or rich, that does not scroll sideways (no ES_AUTOHSCROLL, no
// horizontal scroll bar) breaks its lines at the client width.
bool Wraps(const EditState* st, HWND h) {
  (void)st;
  return Multi(h) && !(Style(h) & (ES_AUTOHSCROLL | WS_HSCROLL));
}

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
size_t WrapPoint(const std::string& s, HDC dc, size_t from, size_t end, int width, bool atWords,
                 const EditState* st) {
  size_t fit = from;
  for (size_t i = from; i < end;) {
    size_t n = NextChar(s, i);
    if (LineWidth(dc, s.substr(from, n - from), st) > width) break;
    fit = n;
    i = n;
  }
  if (fit >= end) return end;
  if (fit == from) return NextChar(s, from);
  if (!atWords) return fit;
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

const std::vector<size_t>& LineStarts(const EditState* st, HWND h) {
  static const std::vector<size_t> kOneLine{0};
  if (!Multi(h)) return kOneLine;
  auto* hard = const_cast<EditState*>(st);
  if (hard->hardGen != st->textGen) {
    hard->hardGen = st->textGen;
    hard->hardStarts.assign(1, 0);
    const char* br = Break(st);
    size_t bl = BreakLen(st);
    for (size_t p = st->text.find(br); p != std::string::npos; p = st->text.find(br, p + bl))
      hard->hardStarts.push_back(p + bl);
  }
  if (!Wraps(st, h)) return st->hardStarts;
  const std::vector<size_t>& starts = st->hardStarts;
  const size_t bl = BreakLen(st);
  int width = TextArea(h, st);
  auto* cache = const_cast<EditState*>(st);
  const bool sameLayout = cache->wrapWidth == width && cache->wrapFont == st->font;
  if (sameLayout && cache->wrapText == st->text) return cache->wrapStarts;
  // Lines end where their own paragraph says: the paragraphs before the first changed byte
  // keep their breaks, so text added at the end (a log) wraps only what is new.
  std::vector<size_t> wrapped;
  size_t firstHard = 0;
  if (sameLayout) {
    const std::string& was = cache->wrapText;
    size_t same = std::mismatch(was.begin(), was.begin() + (ptrdiff_t)std::min(was.size(), st->text.size()),
                                st->text.begin())
                      .first -
                  was.begin();
    firstHard = (size_t)(std::upper_bound(starts.begin(), starts.end(), same) - starts.begin()) - 1;
    for (size_t w : cache->wrapStarts) {
      if (w >= starts[firstHard]) break;
      wrapped.push_back(w);
    }
  }
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  for (size_t k = firstHard; k < starts.size(); ++k) {
    size_t end = k + 1 < starts.size() ? starts[k + 1] - bl : st->text.size();
    size_t from = starts[k];
    wrapped.push_back(from);
    while (from < end) {
      size_t next = WrapPoint(st->text, dc, from, end, width, (st->wordWrapMode & WBF_WORDBREAK) != 0, st);
      if (next >= end) break;
      wrapped.push_back(next);
      from = next;
    }
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  cache->wrapStarts = std::move(wrapped);
  cache->wrapText = st->text;
  cache->wrapWidth = width;
  cache->wrapFont = st->font;
  return cache->wrapStarts;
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

int LineWidth(HDC dc, const std::string& s, const EditState* st) {
  size_t tab = s.find('\t');
  if (tab == std::string::npos) return TextWidth(dc, s);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int stop = std::max(1, 8 * (int)tm.tmAveCharWidth);
  const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  int x = 0;
  size_t from = 0;
  for (; tab != std::string::npos; tab = s.find('\t', from)) {
    x += TextWidth(dc, s.substr(from, tab - from));
    int next = -1;
    if (st)
      for (LONG twips : st->tabStops) {
        const int px = (int)((long long)twips * dpi / 1440);
        if (px > x) {
          next = px;
          break;
        }
      }
    x = next >= 0 ? next : (x / stop + 1) * stop;
    from = tab + 1;
  }
  return x + TextWidth(dc, s.substr(from));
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
  int room = TextArea(h, st) - LineWidth(dc, Shown(st, h, from, to), st);
  if (room <= 0) return 0;
  return align & ES_RIGHT ? room : room / 2;
}

POINT PosOf(HWND h, EditState* st, HDC dc, size_t pos) {
  const auto& starts = LineStarts(st, h);
  size_t line = LineOf(starts, pos);
  int lh = LineHeight(dc);
  int x = st->leftMargin + AlignOffset(h, st, dc, starts, line) + LineWidth(dc, Shown(st, h, starts[line], pos), st) -
          st->scrollX;
  int y = 1 + ((int)line - st->firstLine) * lh;
  return POINT{x, y};
}

// The system caret follows the insertion point; it is the focused edit's alone.
void PlaceCaret(HWND h, EditState* st) {
  MeasureDC m(st);
  POINT p = PosOf(h, st, m.dc, st->caret);
  SetCaretPos(p.x, p.y);
}

size_t PosFromPoint(HWND h, EditState* st, HDC dc, POINT p) {
  const auto& starts = LineStarts(st, h);
  int lh = LineHeight(dc);
  int line = p.y < 1 ? st->firstLine : st->firstLine + (p.y - 1) / lh;
  line = std::clamp(line, 0, (int)starts.size() - 1);
  size_t from = starts[(size_t)line], to = LineEnd(st, starts, (size_t)line);
  int target = p.x + st->scrollX - st->leftMargin - AlignOffset(h, st, dc, starts, (size_t)line);
  size_t best = from;
  int prevW = 0;
  for (size_t i = from; i < to;) {
    size_t n = NextChar(st->text, i);
    int w = LineWidth(dc, Shown(st, h, from, n), st);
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
  const auto& starts = LineStarts(st, h);
  int lh = LineHeight(md.dc);
  if (p.y < 1 || lh <= 0) return false;
  int line = st->firstLine + (p.y - 1) / lh;
  if (line < 0 || line >= (int)starts.size()) return false;
  size_t begin = starts[(size_t)line], end = LineEnd(st, starts, (size_t)line);
  int target = p.x + st->scrollX - st->leftMargin - AlignOffset(h, st, md.dc, starts, (size_t)line);
  if (target < 0) return false;
  for (size_t i = begin, prevW = 0; i < end;) {
    size_t n = NextChar(st->text, i);
    int w = LineWidth(md.dc, Shown(st, h, begin, n), st);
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

}  // namespace kr::ui::ctl::edit
