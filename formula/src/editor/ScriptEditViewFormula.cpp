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

CString CScriptEditViewFormula::GetTipText(CString& word, int, int, int, long&, long&) {
  word.Empty();
  return CString();
}

CString CScriptEditViewFormula::GetCaretWord(const CString&, long&, long&, int, int) { return CString(); }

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
  CHARRANGE range{start, end};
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
    CPoint caret = GetCaretPos();
    const CString word = GetCaretWord(rangeText, ws, we, caret.x, caret.y);
    ShowChoiceList(ws, we, word, TRUE);
    m_bTyped = FALSE;
  }
}
