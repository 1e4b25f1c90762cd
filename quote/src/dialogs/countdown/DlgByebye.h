// CDlgByebye: a prompt that counts its seconds down under the message and ends with OK when
// they run out; the opener reads the "don't ask again" box afterwards.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

class CDlgByebye : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgByebye)

 public:
  // nValue is the opener's current setting; the box starts from it.
  CDlgByebye(LPCSTR text, UINT nWaitMs, int nValue, CWnd* pParent);

  CString m_strMessage;
  UINT m_nWaitMs = 0;
  int m_nSecondsLeft = 0;
  UINT_PTR m_nTimer = (UINT_PTR)-1;
  BOOL m_bNoMore = FALSE;

  // The message with its countdown line, as the static shows it.
  CString MessageText() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnDestroy();
  afx_msg void OnNoMore();
  DECLARE_MESSAGE_MAP()
};
