// CProgressDlg: the shell's modeless progress dialog. The communication side, the data jobs
// and the host requests show waiting states, progress and log lines in it, and through its
// Cancel the user stops a running job or calculation. Its opener keeps a pointer to it; the
// dialog clears that pointer and deletes itself when its window goes.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetProgressCtrl.h>
#include <afxwin.h>

#include <functional>

// What a sender reports to while it works; these versions let it go on.
class CSendingDlgBase {
 public:
  virtual ~CSendingDlgBase() = default;
  // done of total (unsigned), the bar back to 0 when reset is set, text a log line. 0: stop.
  virtual BOOL ReportProgress(DWORD done, DWORD total, BOOL reset, LPCSTR text) {
    (void)done, (void)total, (void)reset, (void)text;
    return TRUE;
  }
  virtual BOOL ReportText(LPCSTR text) {
    (void)text;
    return TRUE;
  }
  virtual BOOL ReportReserved() { return TRUE; }
};

// Set while a data job runs: the job's sender and the user-interface thread share it (read
// and write it through std::atomic_ref); a kind-4 dialog's Cancel clears it on Yes.
extern int g_nDataJobRunning;

// What Cancel of a calculation (kinds 3 and 6) stops; the formula engine's runs install it.
struct ProgressDlgHooks {
  std::function<void()> stopCalculations;
};
ProgressDlgHooks& GetProgressDlgHooks();

class CProgressDlg : public CZetBaseDialog, public CSendingDlgBase {
  DECLARE_DYNAMIC(CProgressDlg)

 public:
  enum Kind { kConnect = 1, kTransfer = 2, kCalculation = 3, kDataJob = 4, kConfirmedCalculation = 6, kKept = 999 };

  // Creates the modeless dialog at once over pParent, which also becomes the process-wide
  // notification window; *ppOwner is cleared when the window is destroyed.
  CProgressDlg(void* pValue, CProgressDlg** ppOwner, CWnd* pParent, int nFlag);
  ~CProgressDlg() override;

  // The communication side's dialog (null when none) and one made for it of a kind.
  static CProgressDlg* Current();
  static CProgressDlg* Open(CWnd* pParent, int nKind);
  // The window the dialog was opened over (its notifications go there).
  static CWnd* NotifyWindow();

  BOOL ReportProgress(DWORD done, DWORD total, BOOL reset, LPCSTR text) override;
  // Sets the bar, 0 empty .. 1 full; a value above 1 fills it no further.
  void SetPos(float fPos);
  // The status line becomes text; the details log gets it as a new last line, in sight.
  void AppendText(LPCSTR text);
  // Only the status line.
  void SetStatusText(LPCSTR text);
  void SetCancelAllowed(BOOL bAllowed);
  void ToggleDetails();
  // Destroys the window (the object deletes itself); an object without one is deleted.
  void Close();

  int GetKind() const { return m_nKind; }
  void SetKind(int nKind) { m_nKind = nKind; }
  float GetPos() const { return m_fPos; }
  // The last text appended; the details log, line by line with "\r\n" ends.
  const CString& GetText() const { return m_strLast; }
  const CString& GetLog() const { return m_strLog; }
  CString GetStatusText() const;
  BOOL IsDestroyed() const { return m_bDestroyed; }

  void* m_pValue = nullptr;
  int m_nKind = kConnect;
  BOOL m_bCancelAllowed = TRUE;
  BOOL m_bNoConfirm = FALSE;
  // The details button shows only when this is above 0.
  int m_nDetailsCount = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override {}
  void PostNcDestroy() override;

  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
  afx_msg void OnDetails();
  DECLARE_MESSAGE_MAP()

 private:
  CProgressDlg** m_ppOwner = nullptr;
  CZetProgressCtrl m_bar;
  CString m_strLog;
  CString m_strLast;
  CString m_strStatus;
  float m_fPos = 0.0f;
  BOOL m_bDestroyed = FALSE;
  BOOL m_bAskingJob = FALSE;
};
