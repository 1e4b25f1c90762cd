// The framework application of the client: profile, base start-up, the guarded message
// loop and the commands every program of the suite shares.
#pragma once

#include <afxwin.h>

#include "pages/document/KqDocManager.h"

class CKqControlApp : public CWinApp {
 public:
  CKqControlApp();
  ~CKqControlApp() override;

  BOOL InitInstance() override;
  int Run() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  int ExitInstance() override;

  // The framework's shell-command step, with the new-file command asked of the
  // application's own handlers first.
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo) override;
  // Creates the page document manager on the first template.
  void AddDocTemplate(CDocTemplate* pTemplate);
  CKqDocManager* GetKqDocManager() const { return static_cast<CKqDocManager*>(m_pDocManager); }

  CString m_strSpare;
  CString m_strStateFile;
  CString m_strProduct;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strProfileCopy;
};

// The price-adjustment mode of the profile and its style bits, apart so that both ends
// of the program agree on them.
namespace kr::quote {
struct AdjustStyles {
  DWORD chartAdd, chartRemove, sourceAdd, sourceRemove;
};
AdjustStyles StylesOfAdjustMode(int mode);
// -1, 1 or 0 from the data source's styles.
int AdjustModeOfSourceStyles(DWORD sourceStyles);
// Writes the mode back into [system] of the profile and flushes the log: what a close
// must do before it ends the process, since no clean-up runs after that.
void SaveExitSettings();
// Set by the main frame when it starts to close; an exception then is not reported.
extern bool g_bProgramClosing;
}  // namespace kr::quote
