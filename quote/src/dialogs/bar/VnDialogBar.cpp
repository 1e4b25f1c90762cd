// The container bars' base: layout across the main window, colours by control kind.
#include "dialogs/bar/VnDialogBar.h"

namespace {
constexpr COLORREF kBarBack = RGB(185, 214, 255);
constexpr COLORREF kStaticBack = RGB(222, 224, 247);
}  // namespace

IMPLEMENT_DYNAMIC(CVnDialogBar, CDialogBarBase)

BEGIN_MESSAGE_MAP(CVnDialogBar, CDialogBarBase)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CVnDialogBar::CVnDialogBar() = default;
CVnDialogBar::~CVnDialogBar() = default;

BOOL CVnDialogBar::Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
  return CDialogBarBase::Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
}

// The requested length and mode are ignored. m_nBarWidth is overwritten here on each call when
// layout asks for a size, while m_nBarHeight is only read, so a bar changes its height by setting
// that field.
CSize CVnDialogBar::CalcDynamicLayout(int, DWORD) {
  CRect client;
  if (CWnd* main = AfxGetMainWnd()) main->GetClientRect(&client);
  m_nBarWidth = client.Width();
  return CSize(m_nBarWidth, m_nBarHeight);
}

// Brushes are made on first use and kept as members, because Windows paints with the returned
// handle after this method has ended. Text background and brush share one colour, so no box shows
// behind the text.
HBRUSH CVnDialogBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  switch (nCtlColor) {
    case CTLCOLOR_DLG:
      if (!m_dialogBrush.GetSafeHandle()) m_dialogBrush.CreateSolidBrush(kBarBack);
      pDC->SetTextColor(RGB(0, 0, 0));
      pDC->SetBkColor(kBarBack);
      return (HBRUSH)m_dialogBrush.GetSafeHandle();
    case CTLCOLOR_STATIC:
      if (!m_staticBrush.GetSafeHandle()) m_staticBrush.CreateSolidBrush(kStaticBack);
      pDC->SetTextColor(RGB(0, 121, 82));
      pDC->SetBkColor(kStaticBack);
      return (HBRUSH)m_staticBrush.GetSafeHandle();
    case CTLCOLOR_LISTBOX:
      if (!m_listBrush.GetSafeHandle()) m_listBrush.CreateSolidBrush(kBarBack);
      // The font is a member for the same reason: it stays selected in the control's DC after the
      // return. The negative height asks for 15 units of character height, and 600 is semi-bold.
      if (!m_listFont.GetSafeHandle())
        m_listFont.CreateFont(-15, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 32, "宋体");
      pDC->SelectObject(&m_listFont);
      pDC->SetBkMode(TRANSPARENT);
      pDC->SetTextColor(RGB(245, 147, 0));
      pDC->SetBkColor(kBarBack);
      return (HBRUSH)m_listBrush.GetSafeHandle();
    default:
      // Other kinds, such as edits and buttons, keep the base class's colours.
      return CDialogBarBase::OnCtlColor(pDC, pWnd, nCtlColor);
  }
}
