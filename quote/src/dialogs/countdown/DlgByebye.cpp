// The countdown prompt: one tick a second rewrites the line; at 0 the dialog ends with OK.
#include "dialogs/countdown/DlgByebye.h"

#include "dialogs/countdown/countdown_res.h"

IMPLEMENT_DYNAMIC(CDlgByebye, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CDlgByebye, CZetBaseDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_BYEBYE_NO_MORE, &CDlgByebye::OnNoMore)
END_MESSAGE_MAP()

CDlgByebye::CDlgByebye(LPCSTR text, UINT nWaitMs, int nValue, CWnd* pParent)
    : CZetBaseDialog(IDD_BYEBYE, pParent), m_strMessage(text ? text : ""), m_nWaitMs(nWaitMs), m_bNoMore(nValue != 0) {}

CString CDlgByebye::MessageText() const {
  CString line;
  line.Format("等待时间: %i 秒", m_nSecondsLeft);
  return m_strMessage + line;
}

void CDlgByebye::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_BYEBYE_NO_MORE, m_bNoMore);
}

BOOL CDlgByebye::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // Whole seconds only: 5500 ms counts from 5. A wait below 1000 ms starts at 0 and ends on the
  // first tick, where the count is -1 and the line is not rewritten.
  m_nSecondsLeft = (int)(m_nWaitMs / 1000);
  SetDlgItemText(IDC_BYEBYE_MESSAGE, MessageText());
  m_nTimer = SetTimer(1, 1000, nullptr);
  return TRUE;
}

void CDlgByebye::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != 1) return;
  --m_nSecondsLeft;
  if (m_nSecondsLeft >= 0 && GetDlgItem(IDC_BYEBYE_MESSAGE)) SetDlgItemText(IDC_BYEBYE_MESSAGE, MessageText());
  if (m_nSecondsLeft <= 0) {
    KillTimer(1);
    // Tells OnDestroy that the timer is already gone.
    m_nTimer = (UINT_PTR)-1;
    // EndDialog does not exchange data by itself, so the box is read into m_bNoMore here.
    UpdateData(TRUE);
    EndDialog(IDOK);
  }
}

void CDlgByebye::OnDestroy() {
  if (m_nTimer != (UINT_PTR)-1) KillTimer(m_nTimer);
  m_nTimer = (UINT_PTR)-1;
  CZetBaseDialog::OnDestroy();
}

// Kept up to date on each click, so the opener finds the current state even when the dialog closes
// without a data exchange.
void CDlgByebye::OnNoMore() { m_bNoMore = IsDlgButtonChecked(IDC_BYEBYE_NO_MORE) != 0; }
