/*
 * Lets numbers and contract codes be entered with help from a partner window. The spin button
 * keeps no number of its own: it reads its buddy's text, adds or takes a step, clamps and writes
 * the text back, and the wheel of the numeric edit uses the same calls. The code edit opens the
 * shared search panel as its text changes, hands it Enter and the arrows while it is visible, and
 * gets the choice back as WM_CONTRACT_CHOSEN.
 */
#include "controls/InputControls.h"

#include <boost/regex.hpp>

#include <cstdlib>

#include "controls/PanelSearch.h"
#include "exchgproto.pb.h"

// ---- CDSpinButtonCtrl ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDSpinButtonCtrl, CXTPSpinButtonCtrl)
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CDSpinButtonCtrl::OnDeltaPos)
END_MESSAGE_MAP()

void CDSpinButtonCtrl::SetValue(double value) {
  CWnd* buddy = GetSafeHwnd() ? GetBuddy() : nullptr;
  if (!buddy) return;
  CString format, text;
  // Two passes: with 2 decimals the first yields "%.2f", and the second turns 3.14159 into "3.14".
  format.Format("%%.%df", m_nDecimals);
  text.Format(format, value);
  buddy->SetWindowText(text);
}

double CDSpinButtonCtrl::GetValue() const {
  CWnd* buddy = GetSafeHwnd() ? GetBuddy() : nullptr;
  if (!buddy) return 0;
  CString text;
  buddy->GetWindowText(text);
  return atof(text);
}

void CDSpinButtonCtrl::SetDecimals(int decimals) {
  m_nDecimals = decimals;
  // The value goes through the text, so dropped digits are lost: "1.26" at 1 decimal becomes
  // "1.3", and back at 2 decimals "1.30".
  SetValue(GetValue());
}

double CDSpinButtonCtrl::Clamp(double value) const {
  if (value > m_dMaximum) return m_dMaximum;
  if (value < m_dMinimum) return m_dMinimum;
  return value;
}

void CDSpinButtonCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect rc;
  GetWindowRect(&rc);
  double v = GetValue();
  // In a control 20 high, y = 9 steps up and y = 10 steps down.
  v = point.y < rc.Height() / 2 ? v + m_dStep : v - m_dStep;
  SetValue(Clamp(v));
  CXTPSpinButtonCtrl::OnLButtonDown(nFlags, point);
}

// The value lives in the buddy's text; the control's own position never moves, so a press
// steps once, by the click above.
void CDSpinButtonCtrl::OnDeltaPos(NMHDR*, LRESULT* pResult) { *pResult = 1; }

// ---- CKrPatternEdit -----------------------------------------------------------------------

bool PatternMatchesWhole(const char* pattern, const char* text) {
  try {
    const boost::regex re(pattern, boost::regex::perl);
    // The entire text has to fit: "12a" fails "[0-9]+". Matching can throw too, when it grows too
    // complex, and that also ends as false.
    return boost::regex_match(text, re);
  } catch (const std::exception&) {
    return false;
  }
}

BEGIN_MESSAGE_MAP(CKrPatternEdit, CXTPEdit)
  ON_WM_CHAR()
  ON_WM_MOUSEWHEEL()
  ON_CONTROL_REFLECT_EX(EN_SETFOCUS, &CKrPatternEdit::OnSetFocusReflect)
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CKrPatternEdit::IsValid() const {
  CString text;
  GetWindowText(text);
  return PatternMatchesWhole(m_strPattern, text);
}

void CKrPatternEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // 8 is Backspace and 13 Enter. Pasted text does not pass through here, so IsValid still has to
  // judge the result.
  const bool allowed = nChar == 8 || nChar == 13 || nChar == '%' || nChar == '\'' || nChar == '.' ||
                       (nChar >= '0' && nChar <= '9');
  if (allowed) CXTPEdit::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CKrPatternEdit::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // A wheel notch is 120: -240 with step 0.01 lowers the value by 0.02, while 60 divides to no
  // step.
  if (m_pSpin) m_pSpin->SetValue(m_pSpin->Clamp(m_pSpin->GetValue() + (zDelta / 120) * m_pSpin->m_dStep));
  return CXTPEdit::OnMouseWheel(nFlags, zDelta, pt);
}

void CKrPatternEdit::SelectAllText() {
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET);
}

BOOL CKrPatternEdit::OnSetFocusReflect() {
  SelectAllText();
  return FALSE;  // the owner hears of the focus too
}

void CKrPatternEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  // The base class goes first, so that its own mouse handling cannot undo the full selection.
  CXTPEdit::OnLButtonUp(nFlags, point);
  SelectAllText();
}

void CKrPatternEdit::OnRButtonUp(UINT nFlags, CPoint point) {
  CXTPEdit::OnRButtonUp(nFlags, point);
  SelectAllText();
}

// ---- CKrSearchEdit ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKrSearchEdit, CXTPEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CKrSearchEdit::OnChangeReflect)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_CONTRACT_CHOSEN, &CKrSearchEdit::OnContractChosen)
END_MESSAGE_MAP()

namespace {
CPanelSearch* VisiblePanel() {
  CPanelSearch* panel = GetSearchPanel(false);
  return panel && panel->GetSafeHwnd() && panel->IsWindowVisible() ? panel : nullptr;
}
}  // namespace

BOOL CKrSearchEdit::OnChangeReflect() {
  if (m_bSearch && m_bAuto && GetWindowTextLength() > 0) {
    CString text;
    GetWindowText(text);
    ShowSearchPanel(text, this);
  }
  return FALSE;
}

void CKrSearchEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  CXTPEdit::OnLButtonDown(nFlags, point);
  if (m_bSearch && m_bAuto && GetWindowTextLength() == 0) ShowSearchPanel("", this);
}

void CKrSearchEdit::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CXTPEdit::OnLButtonDblClk(nFlags, point);
  if (m_bSearch && m_bAuto) ShowSearchPanel("", this);
}

BOOL CKrSearchEdit::PreTranslateMessage(MSG* pMsg) {
  CPanelSearch* panel = m_bAuto ? VisiblePanel() : nullptr;
  if (panel) {
    const bool key = pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP;
    if (key && pMsg->wParam == VK_RETURN) {
      // The press and the release both arrive; the first choice hides the panel.
      panel->OnOK();
      return TRUE;
    }
    if ((key && (pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN)) || pMsg->message == WM_LBUTTONDBLCLK) {
      // The list gets the key by message, so its selection moves while the edit keeps the focus.
      panel->m_list.SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
      return TRUE;
    }
  }
  return CXTPEdit::PreTranslateMessage(pMsg);
}

void CKrSearchEdit::OnKillFocus(CWnd* pNewWnd) {
  CXTPEdit::OnKillFocus(pNewWnd);
  if (!m_bSearch || !pNewWnd) return;
  HWND focus = pNewWnd->GetSafeHwnd();
  CPanelSearch* panel = GetSearchPanel(false);
  if (!focus || focus == m_hWnd || !panel || !panel->GetSafeHwnd()) return;
  // Focus moving into the panel or its list must not hide it, or a click there could never choose
  // an entry.
  if (focus == panel->m_hWnd || ::IsChild(panel->m_hWnd, focus)) return;
  panel->ShowWindow(SW_HIDE);
}

LRESULT CKrSearchEdit::OnContractChosen(WPARAM wParam, LPARAM lParam) {
  const auto* contract = reinterpret_cast<const exchg::Contract*>(wParam);
  if (!contract) return 1;
  // This raises EN_CHANGE and may refill the panel; the contract stays valid because the sender
  // holds it until this call returns.
  SetWindowText(contract->code().c_str());
  // (-1, -1) only drops the selection and leaves the caret at the start.
  const int end = GetWindowTextLength();
  SetSel(end, end);
  SendMessage(EM_SCROLLCARET);
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_CONTRACT_CHOSEN, wParam, lParam);
  return 0;
}
