// What the sources of the "Edit" class and the rich edit classes share: the control's state
// (text, per-byte character formats for the rich edit, selection, undo, wrapping) and the
// calls the text model, layout, paint, RTF reader and writer make in each other.
// Text is GBK; the edit control's positions are byte offsets, the rich edit's are character
// positions (a double-byte character counts as one) with "\r" as its paragraph mark. Either
// way a position never falls inside a double-byte character.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ctl_internal.h"

namespace kr::ui::ctl::edit {

// Face names are few: a format holds the place of its name in one table of the process
// (0 is the empty name), which keeps the per-character formats small.
uint16_t FaceId(const char* name);
const char* FaceName(uint16_t id);

struct CharFmt {
  COLORREF color = 0;
  COLORREF back = 0;
  DWORD effects = 0;  // CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE, CFE_STRIKEOUT, CFE_PROTECTED, CFE_LINK
  LONG height = 0;    // twips, 0 = the control font's
  uint16_t face = 0;  // FaceId
  BYTE charset = 0;
  bool autoColor = true;
  bool autoBack = true;
  bool operator==(const CharFmt& o) const {
    return color == o.color && autoColor == o.autoColor && effects == o.effects && back == o.back &&
           autoBack == o.autoBack && height == o.height && charset == o.charset && face == o.face;
  }
};

// The rich edit's per-byte formats with a gap where the last edit was: typing or deleting
// at one place moves no formats but those between the old and the new place.
class FmtBuffer {
 public:
  size_t size() const { return buf_.size() - gap_; }
  bool empty() const { return size() == 0; }
  CharFmt& operator[](size_t i) { return buf_[i < start_ ? i : i + gap_]; }
  const CharFmt& operator[](size_t i) const { return buf_[i < start_ ? i : i + gap_]; }
  void assign(size_t n, const CharFmt& f) {
    buf_.assign(n, f);
    start_ = n;
    gap_ = 0;
  }
  void resize(size_t n, const CharFmt& f) {
    if (n < size()) erase(n, size());
    else if (n > size()) insert(size(), n - size(), f);
  }
  void erase(size_t from, size_t to) {
    if (to <= from) return;
    MoveGap(from);
    gap_ += to - from;
  }
  void insert(size_t pos, size_t n, const CharFmt& f) {
    Open(pos, n);
    std::fill(buf_.begin() + (ptrdiff_t)start_, buf_.begin() + (ptrdiff_t)(start_ + n), f);
    start_ += n;
    gap_ -= n;
  }
  void insert(size_t pos, const std::vector<CharFmt>& fs) {
    Open(pos, fs.size());
    std::copy(fs.begin(), fs.end(), buf_.begin() + (ptrdiff_t)start_);
    start_ += fs.size();
    gap_ -= fs.size();
  }
  template <class F>
  void ForEach(size_t from, size_t to, F f) {
    for (size_t i = from; i < to && i < start_; ++i) f(buf_[i]);
    for (size_t i = std::max(from, start_); i < to; ++i) f(buf_[i + gap_]);
  }

 private:
  void MoveGap(size_t pos) {
    auto b = buf_.begin();
    if (pos < start_) std::move_backward(b + (ptrdiff_t)pos, b + (ptrdiff_t)start_, b + (ptrdiff_t)(start_ + gap_));
    else if (pos > start_)
      std::move(b + (ptrdiff_t)(start_ + gap_), b + (ptrdiff_t)(pos + gap_), b + (ptrdiff_t)start_);
    start_ = pos;
  }
  // The gap at pos with room for n.
  void Open(size_t pos, size_t n) {
    MoveGap(pos);
    if (gap_ >= n) return;
    const size_t more = n - gap_ + size() / 8 + 64;
    buf_.insert(buf_.begin() + (ptrdiff_t)start_, more, CharFmt{});
    gap_ += more;
  }
  std::vector<CharFmt> buf_;
  size_t start_ = 0, gap_ = 0;  // the gap: buf_[start_, start_ + gap_)
};

// The margin EC_USEFONTINFO gives, and a plain edit's from the start.
constexpr int kFontMargin = 3;

struct EditState {
  bool rich = false;
  std::string text;
  FmtBuffer fmt;  // rich only: one per byte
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
  int widest = 0;  // the widest line, in pixels, as the last paint measured it
  int firstLine = 0;
  bool focus = false;
  bool mouseSel = false;
  unsigned char pendingLead = 0;
  int leftMargin = 1, rightMargin = 1;  // a rich edit's; a plain edit starts at kFontMargin
  DWORD eventMask = 0;
  COLORREF bkColor = 0;
  bool sysBk = true;
  bool hideSel = false;
  DWORD options = 0;
  // A rich edit's wrap options (WBF_ bits): lines break at words while WBF_WORDBREAK is set,
  // else wherever the width runs out.
  UINT wordWrapMode = WBF_WORDBREAK;
  bool reentry = false;
  // WM_SETREDRAW FALSE: nothing is painted, and the caret and scroll position follow the
  // selection only when drawing is turned on again (a caller that formats a text piece by
  // piece pays for neither until then).
  bool noRedraw = false;
  bool pendingCaret = false;
  // Wrapped line starts, kept until the text, the width or the font changes.
  std::vector<size_t> wrapStarts;
  std::string wrapText;
  int wrapWidth = -1;
  HFONT wrapFont = nullptr;
  // Bumped by every change of the text: what is derived from the text alone (hard line
  // starts, the rich edit's character index) is kept until it moves, so that a long text
  // costs a scan per change, not one per position asked for.
  size_t textGen = 1;
  size_t hardGen = 0;
  std::vector<size_t> hardStarts;
  size_t charGen = 0;
  bool singleBytes = true;  // no double-byte character: positions are bytes
  // (byte offset, character position) of about every kCharStride-th character, in order;
  // an edit shifts the marks after it instead of making them again.
  std::vector<std::pair<size_t, LONG>> charMarks;
  // The last position converted, while the text is as it was: the next one near after it
  // steps on from there (a caller walking the text token by token).
  size_t lastGen = 0, lastByte = 0;
  LONG lastChar = 0;
  // A rich edit's tab stops (PFM_TABSTOPS), in twips; none: every eight average characters.
  std::vector<LONG> tabStops;
};
constexpr LONG kCharStride = 16;
// Before the text's bytes [from, to) become s: keeps the character index up to date.
void NoteReplace(EditState* st, size_t from, size_t to, const std::string& s);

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

bool Multi(HWND h);
const char* Break(const EditState* st);
size_t BreakLen(const EditState* st);
size_t SelMin(const EditState* st);
size_t SelMax(const EditState* st);
size_t CharToByte(const EditState* st, LONG cp);
LONG ByteToChar(const EditState* st, size_t b);
size_t FromApi(const EditState* st, LONG v);
LONG ToApi(const EditState* st, size_t b);
LONG ApiLength(const EditState* st);
bool Wraps(const EditState* st, HWND h);
int TextArea(HWND h, const EditState* st);
bool Space(char c);
bool DoubleByteAt(const std::string& s, size_t i);
size_t WrapPoint(const std::string& s, HDC dc, size_t from, size_t end, int width, bool atWords = true,
                 const EditState* st = nullptr);
// The control's line starts, kept in its state until the text or layout changes.
const std::vector<size_t>& LineStarts(const EditState* st, HWND h);
size_t LineOf(const std::vector<size_t>& starts, size_t pos);
size_t LineEnd(const EditState* st, const std::vector<size_t>& starts, size_t line);
std::string Shown(const EditState* st, HWND h, size_t from, size_t to);
// The width of text that starts a line: a tab moves on to the next tab stop (the rich
// edit's own stops, then every eight average characters), as an edit shows tabs.
int LineWidth(HDC dc, const std::string& s, const EditState* st = nullptr);
int AlignOffset(HWND h, EditState* st, HDC dc, const std::vector<size_t>& starts, size_t line);
POINT PosOf(HWND h, EditState* st, HDC dc, size_t pos);
void PlaceCaret(HWND h, EditState* st);
size_t PosFromPoint(HWND h, EditState* st, HDC dc, POINT p);
bool LinkAt(HWND h, EditState* st, POINT p, size_t& from, size_t& to);
bool OfferLink(HWND h, EditState* st, UINT m, WPARAM w, LPARAM l, bool& overLink);
void ScrollToCaret(HWND h, EditState* st);
void SelChanged(HWND h, EditState* st);
void SetSelection(HWND h, EditState* st, size_t anchor, size_t caret);
void NotifyChange(HWND h, EditState* st);
bool Protected(const EditState* st, size_t from, size_t to);
bool MayChange(HWND h, EditState* st, size_t from, size_t to, UINT msg, WPARAM w, LPARAM l);
std::string Normalize(HWND h, EditState* st, std::string s);
void SaveUndo(EditState* st);
bool Replace(HWND h, EditState* st, std::string s, bool undoable, UINT msg, WPARAM w, LPARAM l);
void SetAllText(HWND h, EditState* st, const std::string& raw);
std::string External(const EditState* st, size_t from, size_t to);
void CopyToClipboard(HWND h, const std::string& s);
bool ClipboardText(HWND h, std::string& out);
bool ReadOnly(HWND h);
void DeleteRange(HWND h, EditState* st, size_t from, size_t to, UINT msg, WPARAM w, LPARAM l);
void TypeChar(HWND h, EditState* st, unsigned char c, WPARAM w, LPARAM l);
bool CharFormatSize(LPARAM l);
void ApplyFormat(CharFmt& f, const CHARFORMAT2A& cf, bool two);
void FillFormat(const CharFmt& f, CHARFORMAT2A& cf, bool two);
DWORD FullMask(bool two);
DWORD NarrowMask(DWORD mask, const CharFmt& a, const CharFmt& b);
LRESULT SetCharFormat(HWND h, EditState* st, WPARAM w, LPARAM l);
LRESULT GetCharFormat(EditState* st, WPARAM w, LPARAM l);
std::string RtfOut(const EditState* st, size_t from, size_t to);
bool RtfIn(const std::string& rtf, const CharFmt& base, std::string& text, std::vector<CharFmt>& fmts);
LRESULT StreamIn(HWND h, EditState* st, WPARAM w, LPARAM l);
LRESULT StreamOut(HWND, EditState* st, WPARAM w, LPARAM l);
bool WordChar(unsigned char c);
LONG Find(EditState* st, WPARAM flags, CHARRANGE range, LPCSTR what, CHARRANGE* found);
HFONT FontFor(HFONT base, const CharFmt& f, std::vector<HFONT>& made);
void PaintEdit(HWND h, HDC dc, EditState* st);
// The horizontal scroll bar of an edit with WS_HSCROLL: its range is the widest line.
void UpdateHorzBar(HWND h, EditState* st);
LRESULT Edit_OnHScroll(HWND h, EditState* st, WPARAM w);
void MoveCaret(HWND h, EditState* st, size_t pos, bool extend);
void KeyDown(HWND h, EditState* st, WPARAM vk, LPARAM l);
// The messages the edit and the rich edits share; rich says which state WM_NCCREATE makes.
LRESULT EditMessage(HWND h, EditState* st, bool rich, UINT m, WPARAM w, LPARAM l);
LRESULT CALLBACK RichEditProc(HWND h, UINT m, WPARAM w, LPARAM l);

}  // namespace kr::ui::ctl::edit
