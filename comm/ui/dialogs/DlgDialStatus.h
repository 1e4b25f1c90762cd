// CDlgDialStatus: dials the entry, shows how far the dialling got with an animated icon
// and reports a failure in a box. It always ends as cancelled: the connection handle it
// was given says the outcome (not 0: connected); a failed or cancelled dial leaves it 0,
// hung up.
#pragma once

#include <afxwin.h>

#include <atomic>

#include <win/ras_api.h>

#include "ZetBaseDialog.h"
#include "res/dlg_res.h"

class CDlgDialStatus : public CZetBaseDialog {
 public:
  enum { IDD = IDD_DIAL_STATUS };
  // Posted to the dial window for each dial event: state in wParam, error in lParam.
  enum { kDialEvent = 0x709 };
  enum { kFrames = 4, kFrameSize = 32 };

  CDlgDialStatus(HRASCONN* phConn, RASDIALPARAMSA* pParams, CWnd* pParent = nullptr);
  ~CDlgDialStatus() override;

  // The notifier given to the dial call. It may run on a thread of the dial-up service:
  // it only posts the event to the current dial window, and drops it when there is none.
  static void DialNotifier(UINT unMsg, RASCONNSTATE state, DWORD dwError);
  // The newest dial window still open, or null.
  static HWND CurrentDialWindow();

  int GetFrame() const { return m_nFrame; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnDialEvent(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowState(UINT nString);
  void HangUp();
  void DrawFrame(CDC* pDC);
  CRect FramePlace();

  HICON m_hIcon = nullptr;
  CString m_strEntry;
  HICON m_frames[kFrames] = {};
  int m_nStep = 1;
  int m_nFrame = -1;
  HRASCONN* m_phConn;
  HRASCONN m_hOwnConn = nullptr;  // where the handle goes when the caller gave no place
  RASDIALPARAMSA m_params;
  BOOL m_bConnected = FALSE;
  BOOL m_bEnded = FALSE;

  static std::atomic<HWND> s_hCurrent;
};
