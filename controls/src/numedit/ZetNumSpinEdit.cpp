// The spin edit: its edit and up-down, their layout, stepping, and the binding of one
// formula parameter.
#include "ZetNumSpinEdit.h"

#include <evalcore/expression.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SysbenchMessages.h"
#include "WidgetryMessages.h"

// The framework's up-down has no class record of its own: the chain goes on at CWnd.
IMPLEMENT_DYNAMIC(CZetSpin, CWnd)
IMPLEMENT_DYNAMIC(CZetNumSpinEdit, CWnd)

namespace {

// A limit of the up-down from a range end, truncated toward zero; ends past what an int
// holds stay at its ends instead of wrapping.
int UpDownLimit(double v) {
  if (!(v == v)) return 0;
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return (int)v;
}

}  // namespace

// ---- CZetSpin -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZetSpin, CSpinButtonCtrl)
  ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CZetSpin::OnDeltaPos)
END_MESSAGE_MAP()

CZetSpin::CZetSpin() = default;
CZetSpin::~CZetSpin() = default;

void CZetSpin::Change(int nSteps) {
  CWnd* buddy = GetBuddy();
  if (!buddy || !buddy->IsKindOf(RUNTIME_CLASS(CZetNumEdit))) return;
  auto* edit = static_cast<CZetNumEdit*>(buddy);
  double value = edit->GetValue() + nSteps * m_dDelta;
  if (value == 0) value = 0.0;  // never a negative zero, which would show as "-0"
  edit->SetValue(value);
}

void CZetSpin::OnDeltaPos(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  // The value lives in the edit: the up-down's own position is kept off its limits.
  if (nm->iPos <= nm->iDelta || nm->iPos >= 1000 - nm->iDelta) nm->iPos = 500;
  Change(nm->iDelta);
  *pResult = 0;
}

// ---- CZetNumSpinEdit ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CZetNumSpinEdit, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_KEYDOWN()
  ON_WM_SETFOCUS()
  ON_WM_CTLCOLOR()
  ON_REGISTERED_MESSAGE(CZetNumEdit_ONEDITUPDATE, &CZetNumSpinEdit::OnEditUpdate)
END_MESSAGE_MAP()

CZetNumSpinEdit::CZetNumSpinEdit() : m_pSpin(new CZetSpin), m_pEdit(new CZetNumRangeEdit) {}

CZetNumSpinEdit::~CZetNumSpinEdit() {
  delete m_pSpin;
  delete m_pEdit;
}

BOOL CZetNumSpinEdit::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

int CZetNumSpinEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  CWnd::OnCreate(lpCreateStruct);
  CRect none(0, 0, 0, 0);
  m_pEdit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | ES_RIGHT | ES_AUTOHSCROLL,
                    none, this, IdEdit);
  m_pSpin->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_ALIGNRIGHT | UDS_ARROWKEYS, none, this, IdSpin);
  m_pSpin->SendMessage(UDM_SETBUDDY, (WPARAM)m_pEdit->GetSafeHwnd());
  return 0;
}

void CZetNumSpinEdit::LayOut(int cx, int cy, int threshold) {
  bool room = cx >= threshold;
  if (m_pEdit->GetSafeHwnd()) m_pEdit->MoveWindow(0, 0, room ? cx - kSpinWidth : cx, cy, TRUE);
  if (m_pSpin->GetSafeHwnd()) m_pSpin->MoveWindow(cx - kSpinWidth, 0, room ? kSpinWidth : 0, cy, TRUE);
}

void CZetNumSpinEdit::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  LayOut(cx, cy, kSizeThreshold);
}

void CZetNumSpinEdit::MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint) {
  CWnd::MoveWindow(x, y, cx, cy, bRepaint);
  LayOut(cx, cy, kMoveThreshold);
}

void CZetNumSpinEdit::MoveWindow(const RECT* lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, std::abs(lpRect->right - lpRect->left), std::abs(lpRect->bottom - lpRect->top),
             bRepaint);
}

void CZetNumSpinEdit::OnSetFocus(CWnd*) {
  if (m_pEdit->GetSafeHwnd()) m_pEdit->SetFocus();
}

void CZetNumSpinEdit::SetFont(CFont* pFont, BOOL bRedraw) {
  if (m_pEdit->GetSafeHwnd()) m_pEdit->SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

void CZetNumSpinEdit::SetTextColor(int first, int second, int third) {
  m_clrText = (COLORREF)(first + third * 256 + second * 65536);
}

HBRUSH CZetNumSpinEdit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd && pWnd->GetSafeHwnd() == m_pEdit->GetSafeHwnd()) pDC->SetTextColor(m_clrText);
  return brush;
}

void CZetNumSpinEdit::SetRange(double dMin, double dMax, double dValue, bool bWrap) {
  CString text;
  text.Format("%.3f", dValue);
  text = jwSubZero(text);
  m_pEdit->SetRange(dMin, dMax);
  m_pEdit->SetWrap(bWrap);
  // Whole 32-bit limits: a 16-bit range wraps past 32,766 and comes out reversed, and a
  // reversed up-down steps down on its Up arrow.
  m_pSpin->SendMessage(UDM_SETRANGE32, (WPARAM)UpDownLimit(dMin - 1), (LPARAM)UpDownLimit(dMax + 1));
  m_pEdit->SetWindowText(text);
}

void CZetNumSpinEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_PRIOR)
    m_pSpin->Change(10);
  else if (nChar == VK_NEXT)
    m_pSpin->Change(-10);
  else
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CZetNumSpinEdit::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_PRIOR && pMsg->wParam != VK_NEXT)) return FALSE;
  if (pMsg->hwnd != m_hWnd && pMsg->hwnd != m_pEdit->GetSafeHwnd()) return FALSE;
  OnKeyDown((UINT)pMsg->wParam, LOWORD(pMsg->lParam), HIWORD(pMsg->lParam));
  return TRUE;
}

LRESULT CZetNumSpinEdit::OnEditUpdate(WPARAM, LPARAM) { return 0; }

// ---- CSpinEditEx --------------------------------------------------------------------------

CSpinEditEx::CSpinEditEx() = default;
CSpinEditEx::~CSpinEditEx() = default;

BOOL CSpinEditEx::Create(CWnd* pParent, CRect rect, UINT nID) {
  BOOL made = CWnd::Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP, rect, pParent, nID);
  if (!made) return made;
  SetDigits(0);
  SetRange(0, 100, 0, true);
  SetStepSize(1.0);
  SetTextColor(255, 0, 0);
  return made;
}

void CSpinEditEx::SetEditDef(CValue* pValue) {
  auto* numeric = pValue && pValue->IsStyle(KQ_PARAM_STYLE) ? dynamic_cast<CNumericValue*>(pValue) : nullptr;
  // Unbound first: setting the range changes the text, which must not reach the old value.
  m_pValue = nullptr;
  if (!numeric) return;
  SetRange(numeric->GetMinValue(), numeric->GetMaxValue(), numeric->GetValue(nullptr), true);
  m_pValue = numeric;
}

int CSpinEditEx::Width() {
  CRect r;
  GetWindowRect(&r);
  return r.Width();
}

void CSpinEditEx::OffSet(int x, int y) {
  CRect r;
  GetWindowRect(&r);
  MoveWindow(x, y, r.Width(), r.Height(), TRUE);
  if (!(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOW);
}

LRESULT CSpinEditEx::OnEditUpdate(WPARAM, LPARAM) {
  if (m_pValue) {
    CString text;
    text.Format("%.3f", GetValue());
    m_pValue->SetValue(std::atof(text));
  }
  if (CWnd* parent = GetParent()) parent->SendMessage(JW_USER_UPDATEDATA, 0, 0);
  return 0;
}
