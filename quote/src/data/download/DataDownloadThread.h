// The user-interface thread of one data download dialog, the call that starts one (command
// 30018 of the main menu, the block index settings and the dialog's "新建下载"), and the
// default server of the settings.
#pragma once

#include <afxwin.h>

struct UsedHQCommDllParam;

class CDataDownloadThread : public CWinThread {
  DECLARE_DYNCREATE(CDataDownloadThread)

 public:
  CDataDownloadThread();
  BOOL InitInstance() override;
  int ExitInstance() override;

  CString m_strServer;  // the quote server the dialog downloads from
};

// Starts one more download dialog on a thread of its own (at the highest priority). The
// first call remembers the calling thread's main window. Called on the main thread, the
// dialog downloads from the quote server the client is connected to (else the default
// server of the settings); the argument is not used.
void StartDataDownloadThread(int unused);
// The same with the server named (a dialog opening another one).
void StartDataDownloadThread(const CString& server);

// Fills param with the default server of the current main server type from
// Communication.ini of the settings folder: port, address and the two name fields; true
// when there is one (param is left as it was otherwise).
bool GetDefaultServerParam(UsedHQCommDllParam* param);
