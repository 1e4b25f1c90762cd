// Syntax colouring of the formula source view: the change in progress is classified by
// the control's protection notification, the lines it touched are coloured again after
// it, token by token, each token's format set only when it differs.
#include "editor/ScriptEditViewFormula.h"

#include <algorithm>
#include <string>

using formulary::TokenClass;

const CScriptEditViewFormula::ColourClass CScriptEditViewFormula::kClasses[6] = {
    {0x008000, FALSE},  // comment
    {0xFF00FF, FALSE},  // number
    {0xFF00FF, FALSE},  // string
    {0xFF0000, FALSE},  // keyword
    {0x000000, TRUE},   // constant
    {0x000000, FALSE},  // normal text
};

BEGIN_MESSAGE_MAP(CScriptEditViewFormula, CCompileEditView)
  ON_WM_CREATE()
  ON_CONTROL_REFLECT(EN_CHANGE, &CScriptEditViewFormula::OnChange)
  ON_NOTIFY_REFLECT(EN_PROTECTED, &CScriptEditViewFormula::OnProtected)
END_MESSAGE_MAP()

CScriptEditViewFormula::CScriptEditViewFormula() = default;

int CScriptEditViewFormula::OnCreate(LPCREATESTRUCT lpcs) {
  if (CCompileEditView::OnCreate(lpcs) == -1) return -1;
  m_bCaseSensitive = FALSE;
  m_words.caseSensitive = false;
  m_words.stringDelimiters = "\"";
  return 0;
}

namespace {
// " MA  EMA " → lower name → spelling.
void FillWords(const CString& list, bool caseSensitive, std::unordered_map<std::string, std::string>& out) {
  out.clear();
  const std::string s(static_cast<LPCTSTR>(list), static_cast<size_t>(list.GetLength()));
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    size_t e = i;
    while (e < s.size() && s[e] != ' ') ++e;
    if (e > i) {
      std::string word = s.substr(i, e - i), key = word;
      if (!caseSensitive)
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out.emplace(key, word);  // the first spelling in the list wins, as a search finds it
    }
    i = e;
  }
}
}  // namespace

void CScriptEditViewFormula::SetKeywords(const CString& text) {
  CCompileEditView::SetKeywords(text);
  FillWords(m_strKeywords, m_bCaseSensitive, m_words.keywords);
}

void CScriptEditViewFormula::SetConstants(const CString& text) {
  CCompileEditView::SetConstants(text);
  FillWords(m_strConstants, m_bCaseSensitive, m_words.constants);
}

void CScriptEditViewFormula::ClearKeywords() {
  CCompileEditView::ClearKeywords();
  m_words.keywords.clear();
}

void CScriptEditViewFormula::ClearConstants() {
  CCompileEditView::ClearConstants();
  m_words.constants.clear();
}

namespace {
// A line's bytes before its offset-th character, and the characters in its first bytes.
int BytesOfChars(const CString& line, int chars) {
  int b = 0;
  for (int n = 0; n < chars && b < line.GetLength(); ++n)
    b += (static_cast<unsigned char>(line[b]) >= 0x81 && b + 1 < line.GetLength()) ? 2 : 1;
  return b;
}
int CharsOfBytes(const CString& line, int bytes) {
  int n = 0;
  for (int b = 0; b < bytes && b < line.GetLength(); ++n)
    b += (static_cast<unsigned char>(line[b]) >= 0x81 && b + 1 < line.GetLength()) ? 2 : 1;
  return n;
}
}  // namespace

// The cell of one character: "A"'s width, and no taller than the control's lines are apart
// (the view's font may measure taller than the text it shows).
CSize CScriptEditViewFormula::MeasureA() {
  CClientDC dc(this);
  CFont* old = dc.SelectObject(GetFont());
  CSize size = dc.GetTextExtent("A");
  dc.SelectObject(old);
  CRichEditCtrl& edit = GetRichEditCtrl();
  if (edit.GetLineCount() > 1) {
    const int apart = edit.GetCharPos(edit.LineIndex(1)).y - edit.GetCharPos(0).y;
    if (apart > 0 && apart < size.cy) size.cy = apart;
  }
  return size;
}

CString CScriptEditViewFormula::LineText(int line) {
  char buffer[1025] = {0};
  const int n = GetRichEditCtrl().GetLine(line, buffer, 1024);
  CString text(buffer, std::max(0, std::min(n, 1024)));
  text.TrimRight("\r\n");
  return text;
}

// The word under the point: its description, or with flags bit 2 the word itself and its range.
CString CScriptEditViewFormula::GetTipText(CString& word, int flags, int x, int y, long& start, long& end) {
  word.Empty();
  CRichEditCtrl& edit = GetRichEditCtrl();
  const CSize a = MeasureA();
  const long count = GetCharCount();
  long found = -1;
  for (long p = edit.LineIndex(edit.GetFirstVisibleLine()); p >= 0 && p < count;) {
    const CPoint at = edit.GetCharPos(p);
    // A character's cell is [x, x + w) by [y, y + h): a point on a line's top edge belongs
    // to that line, not to the one above.
    if (at.y + a.cy <= y) {
      const int next = edit.LineFromChar(p) + 1;
      const long q = edit.LineIndex(next);
      if (q <= p) break;
      p = q;
      continue;
    }
    if (at.y > y) break;
    if (at.x <= x && x < at.x + a.cx && at.y <= y && y < at.y + a.cy) {
      found = p;
      break;
    }
    ++p;
  }
  if (found < 0) return CString();
  const int line = edit.LineFromChar(found);
  const long lineStart = edit.LineIndex(line);
  const CString text = LineText(line);
  int offset = BytesOfChars(text, static_cast<int>(found - lineStart));
  word = GetWordAt(text, offset, text.GetLength());
  if (word.IsEmpty()) return CString();
  if (flags & 2) {
    start = lineStart + CharsOfBytes(text, offset);
    end = start + CharsOfBytes(word, word.GetLength());
    return word;
  }
  return GetDescription(word);
}

// The word the caret ends (or stands in), with its character range.
CString CScriptEditViewFormula::GetCaretWord(const CString&, long& start, long& end, int caretX, int caretY) {
  CRichEditCtrl& edit = GetRichEditCtrl();
  const CSize a = MeasureA();
  // The caret's cell lies on the caret's line: the walk starts there, not at the start of a
  // range that may be the whole text.
  long selA = 0, selB = 0;
  edit.GetSel(selA, selB);
  const long from = std::max<long>(start, edit.LineIndex(edit.LineFromChar(selB)));
  for (long p = from; p <= end; ++p) {
    const CPoint at = edit.GetCharPos(p);
    if (!(at.x <= caretX && caretX < at.x + a.cx && at.y <= caretY && caretY < at.y + a.cy)) continue;
    const int line = edit.LineFromChar(p);
    const long lineStart = edit.LineIndex(line);
    const CString text = LineText(line);
    int offset = BytesOfChars(text, static_cast<int>(p - lineStart));
    const CString word = GetWordAt(text, offset, text.GetLength());
    start = lineStart + CharsOfBytes(text, offset);
    end = start + CharsOfBytes(word, word.GetLength());
    return word;
  }
  return CString();
}

// ---- classifying and re-colouring -------------------------------------------------------------

void CScriptEditViewFormula::OnProtected(NMHDR* nmhdr, LRESULT* result) {
  *result = 0;  // every change is allowed
  if (m_bBusy) return;
  const auto* ep = reinterpret_cast<const ENPROTECTED*>(nmhdr);
  int kind = kChangeOther;
  switch (ep->msg) {
    case EM_REPLACESEL:
    case WM_CHAR: kind = kChangeTyping; break;
    case WM_KEYDOWN:
      kind = ep->wParam == VK_DELETE ? kChangeDelete : ep->wParam == VK_BACK ? kChangeBackspace : kChangeOther;
      break;
    case WM_CUT: kind = kChangeCut; break;
    case WM_PASTE: kind = m_nChangeKind == kChangeCut ? kChangePasteAfterCut : kChangePaste; break;
    case EM_SETCHARFORMAT: return;
    default: kind = kChangeOther; break;
  }
  if (kind != kChangePasteAfterCut) {
    m_nProtectedStart = ep->chrg.cpMin;
    m_nProtectedEnd = ep->chrg.cpMax;
  }
  m_nChangeKind = kind;
  // What a deletion takes away (with a character either side, which a key at the caret may
  // take): a comment bracket there changes the colours past the line.
  if (kind != kChangeOther) {
    CString removed;
    GetRichEditCtrl().GetTextRange(static_cast<int>(std::max<long>(0, ep->chrg.cpMin - 1)), static_cast<int>(ep->chrg.cpMax + 1),
                                   removed);
    if (removed.Find('{') >= 0 || removed.Find('}') >= 0 || removed.Find("/*") >= 0 || removed.Find("*/") >= 0)
      m_bBracketRemoved = TRUE;
  }
}

void CScriptEditViewFormula::LineRange(long p, long q, long& start, long& end) const {
  CRichEditCtrl& edit = GetRichEditCtrl();
  start = edit.LineIndex(static_cast<int>(edit.LineFromChar(p)));
  const int last = edit.LineIndex(static_cast<int>(edit.LineFromChar(q)));
  end = last + edit.LineLength(last);
}

void CScriptEditViewFormula::OnChange() {
  if (m_bBusy) return;
  long a = 0, b = 0;
  GetRichEditCtrl().GetSel(a, b);
  int kind = m_nChangeKind;
  if (kind == kChangePasteAfterCut && a == b) kind = kChangePaste;
  if (m_bBracketRemoved) kind = kChangeOther;  // the whole text
  m_bBracketRemoved = FALSE;
  long s = 0, e = 0;
  switch (kind) {
    case kChangeNone:
    case kChangeDelete:
    case kChangeBackspace:
    case kChangeCut:
      LineRange(a, b, s, e);
      ColourRange(s, e, FALSE);
      break;
    case kChangeTyping:
    case kChangePaste:
      LineRange(std::min(m_nProtectedStart, b), b, s, e);
      ColourRange(s, e, FALSE);
      break;
    case kChangePasteAfterCut: {
      LineRange(a, b, s, e);
      ColourRange(s, e, FALSE);
      const long at = m_nProtectedStart < a ? m_nProtectedStart : m_nProtectedEnd;
      LineRange(at, at, s, e);
      ColourRange(s, e, FALSE);
      break;
    }
    default:
      ColourRange(0, GetCharCount(), FALSE);
      break;
  }
  m_nChangeKind = kChangeNone;
}

// ---- the colouring pass -------------------------------------------------------------------------

void CScriptEditViewFormula::ColourToken(long start, long end, TokenClass cls) {
  if (end <= start) return;
  const ColourClass& want = kClasses[static_cast<int>(cls)];
  // Straight to the control: the view handles none of these, and a pass sends thousands.
  CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
  DefWindowProc(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = static_cast<DWORD>(DefWindowProc(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  const bool same = (cf.dwMask & CFM_COLOR) && (cf.dwMask & CFM_BOLD) && !(cf.dwEffects & CFE_AUTOCOLOR) &&
                    cf.crTextColor == want.colour && ((cf.dwEffects & CFE_BOLD) != 0) == (want.bold != FALSE);
  if (same) return;
  CHARFORMAT set{};
  set.cbSize = sizeof set;
  set.dwMask = CFM_COLOR | CFM_BOLD;
  set.crTextColor = want.colour;
  set.dwEffects = want.bold ? CFE_BOLD : 0;
  DefWindowProc(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&set));
  ++m_nFormatsSet;
}

void CScriptEditViewFormula::ColourRange(long start, long end, BOOL wholeText) {
  if (end <= start) {
    ShowChoiceList(start, start, CString(), TRUE);
    m_bTyped = FALSE;
    return;
  }
  CRichEditCtrl& edit = GetRichEditCtrl();
  m_bBusy = TRUE;
  long selA = 0, selB = 0;
  edit.GetSel(selA, selB);
  // The pass's own selections and replacements are nobody's news.
  const DWORD mask = edit.SetEventMask(0);
  SetRedraw(FALSE);
  edit.HideSelection(TRUE, FALSE);
  CString text;
  edit.GetTextRange(static_cast<int>(start), static_cast<int>(end), text);
  bool restart = false;
  const bool typed = m_bTyped != FALSE;
  CString rangeText;
  try {
    if (!text.IsEmpty()) {
      if (typed) rangeText = text;
      const std::string buffer(static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
      if (!formulary::ScanFormulaTokens(buffer.c_str(), buffer.size(), wholeText != FALSE, m_words, m_tokens)) {
        restart = true;
      } else {
        long last = 0;  // end of the last coloured token
        for (const formulary::FormulaToken& t : m_tokens) {
          ColourToken(start + last, start + t.start, TokenClass::Normal);
          if (t.cls == TokenClass::Keyword && m_bAutoCase && !m_bCaseSensitive && t.replacement &&
              buffer.compare(t.byteStart, t.byteEnd - t.byteStart, *t.replacement) != 0) {
            edit.SetSel(start + t.start, start + t.end);
            edit.ReplaceSel(t.replacement->c_str(), FALSE);
          }
          ColourToken(start + t.start, start + t.end, t.cls);
          last = t.end;
        }
        const long length = end - start;
        ColourToken(start + last, start + length, TokenClass::Normal);
      }
    }
  } catch (...) {
    // The pass is left as it stands; the control's state is put back below.
  }
  edit.SetSel(selA, selB);
  edit.HideSelection(FALSE, FALSE);
  SetRedraw(TRUE);
  edit.SetEventMask(mask);
  Invalidate();
  m_bBusy = FALSE;
  if (restart) {
    ColourRange(0, GetCharCount(), TRUE);
    return;
  }
  if (typed) {
    long ws = start, we = end;
    const CPoint caret = GetCaretPoint();
    const CString word = GetCaretWord(rangeText, ws, we, caret.x, caret.y);
    ShowChoiceList(ws, we, word, TRUE);
    m_bTyped = FALSE;
  }
}
