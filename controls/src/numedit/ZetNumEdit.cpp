// The numeric edits: the keystroke filter, the value through the formula engine's number
// text, and the range edit's clamping and wrapping.
#include "ZetNumEdit.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ZetNumSpinEdit.h"

// The framework's edit has no class record of its own: the chain goes on at CWnd.
IMPLEMENT_DYNAMIC(CZetNumEdit, CWnd)
IMPLEMENT_DYNAMIC(CZetNumRangeEdit, CZetNumEdit)

BEGIN_MESSAGE_MAP(CZetNumEdit, CEdit)
  ON_WM_CHAR()
  ON_CONTROL_REFLECT(EN_UPDATE, &CZetNumEdit::OnUpdate)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

CString TextOf(const CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

// Control characters other than backspace are dropped as well.
bool Accepted(UINT c) { return (c >= '0' && c <= '9') || c == VK_BACK || c == '.' || c == '-' || c == '+'; }

}  // namespace

CZetNumEdit::CZetNumEdit() = default;
CZetNumEdit::~CZetNumEdit() = default;

void CZetNumEdit::SetDigits(int) { m_nDigits = 3; }

// Text that is not a number reads as 0. The sign of CheckInput then picks the lower limit, the
// upper limit or the value itself.
double CZetNumEdit::GetValue() {
  double v = std::atof(TextOf(this));
  int side = CheckInput(v);
  if (side < 0) return GetMin();
  if (side > 0) return GetMax();
  return v;
}

void CZetNumEdit::SetValue(double value) {
  CString format, text;
  // Three digits build the format "%0.3f"; the sum below turns 1.2345 into 1.23455, printed as
  // 1.235.
  format.Format("%%0.%df", m_nDigits);
  // Half a unit of the first decimal not shown, so that the printed figure rounds up.
  text.Format(format, value + 0.5 / std::pow(10.0, m_nDigits + 1));
  SetWindowText(jwSubZero(text));
}

// The argument type picks among the CheckInput overloads: a double is checked against the range, a
// CString as a whole text, a UINT as a typed character. This one accepts every value.
int CZetNumEdit::CheckInput(double) { return 0; }
double CZetNumEdit::GetMin() { return 0.0; }
double CZetNumEdit::GetMax() { return 0.0; }

// Unfinished entries such as "-" or "5." must pass, or typing could not go on; "5-" and "1.2.3"
// are refused.
BOOL CZetNumEdit::CheckInput(CString text) {
  if (text.IsEmpty()) return TRUE;
  char first = text[0];
  if (!((first >= '0' && first <= '9') || first == '.' || first == '-' || first == '+')) return FALSE;
  int dots = 0;
  for (int i = 1; i < text.GetLength(); ++i) {
    char c = text[i];
    if (c == '-' || c == '+') return FALSE;
    if (c == '.' && ++dots > 1) return FALSE;
  }
  return TRUE;
}

int CZetNumEdit::CaretIndex() {
  CPoint caret = CWnd::GetCaretPos();
  // The low word of the reply is the character index, the high word the line.
  return LOWORD(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(caret.x, caret.y)));
}

bool CZetNumEdit::CheckInput(UINT) {
  CString text = TextOf(this);
  int p = CaretIndex();
  int n = text.GetLength();
  int m = text.Find('-');
  int d = text.ReverseFind('.');
  // Nothing may be typed in front of a minus sign.
  if (m >= 0 && p <= m) return false;
  if (d < 0) return true;
  if (n - p >= d) return true;
  // With three digits and the caret at the end, "1.25" takes one more digit (4 - 1 = 3) and
  // "1.234" does not (5 - 1 = 4).
  return p - d <= m_nDigits && n - d <= m_nDigits;
}

void CZetNumEdit::OnChar(UINT nChar, UINT, UINT) {
  if (!Accepted(nChar)) return;
  CString before = TextOf(this);
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  // The control edits the text itself, selection and backspace included, and the result is judged
  // afterwards. A minus typed after "12" gives "12-", so "12" is put back.
  Default();
  if (!CheckInput(TextOf(this))) {
    SetWindowText(before);
    // The caret stays where the refused character was typed.
    SetSel(selStart, selEnd);
  }
}

void CZetNumEdit::OnUpdate() {
  CWnd* parent = GetParent();
  if (parent && parent->IsKindOf(RUNTIME_CLASS(CZetNumSpinEdit)))
    static_cast<CZetNumSpinEdit*>(parent)->OnEditUpdate(0, 0);
}

void CZetNumEdit::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  double value = GetValue();
  // The two differ only when GetValue returned a limit, so a text within range stays as typed.
  if (value != std::atof(TextOf(this))) SetValue(value);
}

// ---- CZetNumRangeEdit ---------------------------------------------------------------------

CZetNumRangeEdit::CZetNumRangeEdit() = default;
CZetNumRangeEdit::~CZetNumRangeEdit() = default;

// With a range of 0 to 359, 360 becomes 0 and -1 becomes 359 when wrapping, otherwise 359 and 0.
// The limits themselves are kept.
void CZetNumRangeEdit::SetValue(double value) {
  if (value > m_dMax)
    value = m_bWrap ? m_dMin : m_dMax;
  else if (value < m_dMin)
    value = m_bWrap ? m_dMax : m_dMin;
  CZetNumEdit::SetValue(value);
}

int CZetNumRangeEdit::CheckInput(double value) {
  if (value < m_dMin) return -1;
  if (value > m_dMax) return 1;
  return 0;
}

bool CZetNumRangeEdit::CheckInput(UINT nChar) {
  if (!CZetNumEdit::CheckInput(nChar)) return false;
  // Only a digit is tried against the range; signs, dots and backspace pass.
  if (nChar < '0' || nChar > '9') return true;
  CString text = TextOf(this);
  int p = std::min(CaretIndex(), text.GetLength());
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  char digit[2] = {(char)nChar, 0};
  // Builds the text the digit would produce. With a range of 0 to 100, a 7 typed between the
  // digits of "25" gives 275: the edit beeps, shows 100 if it does not wrap, and refuses the
  // digit.
  CString typed = selStart == selEnd ? text.Left(p) + digit + text.Mid(p)
                                     : text.Left(selStart) + digit + text.Mid(selEnd);
  double value = std::atof(typed);
  if (value > m_dMax || value < m_dMin) {
    MessageBeep(MB_ICONQUESTION);
    SetValue(value);
    return false;
  }
  return true;
}
