/*
 * Runs each download dialog on a user-interface thread of its own. The starting call settles the
 * server address on the caller's thread, creates the new thread suspended, stores the address in
 * it and lets it go; InitInstance then builds the dialog from that address. An address missing
 * from the live connection is looked up in Communication.ini, and an empty string is passed on
 * when that fails too.
 */
#include "data/download/DataDownloadThread.h"

#include <cstring>

#include "CommDataManager.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "data/download/DataDownload.h"

IMPLEMENT_DYNCREATE(CDataDownloadThread, CWinThread)

CDataDownloadThread::CDataDownloadThread() { m_bAutoDelete = TRUE; }

BOOL CDataDownloadThread::InitInstance() {
  auto* dialog = new CDataDownload(m_strServer);
  if (!dialog->CreateDialogWindow(nullptr, true)) {
    // The dialog becomes the thread's main window only after creation succeeds, so a failed one is
    // freed here; returning FALSE ends the thread without a message loop.
    delete dialog;
    return FALSE;
  }
  m_pMainWnd = dialog;
  dialog->CenterWindow();
  dialog->ShowWindow(SW_SHOW);
  return TRUE;
}

int CDataDownloadThread::ExitInstance() {
  m_pMainWnd = nullptr;
  return CWinThread::ExitInstance();
}

bool GetDefaultServerParam(UsedHQCommDllParam* param) {
  if (!param) return false;
  DqtConnectParam found{};
  CKqConfigBase config;
  const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
  if (!config.GetDefaultSrv(found, (char)GetCurMainSrvType(), nullptr, file)) return false;
  param->m_nPort = found.m_nPort;
  std::memcpy(param->m_szServerAddr, found.m_szServerAddr, sizeof param->m_szServerAddr);
  std::memcpy(param->m_szUserName, found.m_szUserName, sizeof param->m_szUserName);
  std::memcpy(param->m_szPassword, found.m_szPassword, sizeof param->m_szPassword);
  // The fixed-width copy may bring no terminator, and ConnectedServer reads this field as a C
  // string.
  param->m_szServerAddr[sizeof param->m_szServerAddr - 1] = '\0';
  return true;
}

namespace {
// The address of the main quote connection, read on the thread that owns the manager.
CString ConnectedServer() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_nThreadID == ::GetCurrentThreadId()) {
    if (CCommunicationDllConnect* c = GetCommDataManager()->GetCommByID((short)GetCurMainSrvType()))
      if (c->m_sParam.m_szServerAddr[0]) return CString(c->m_sParam.m_szServerAddr);
  }
  UsedHQCommDllParam param{};
  if (GetDefaultServerParam(&param)) return CString(param.m_szServerAddr);
  return CString();
}
}  // namespace

void StartDataDownloadThread(const CString& server) {
  if (CWnd* main = AfxGetMainWnd()) CDataDownload::RememberMainWindow(main->GetSafeHwnd());
  // Suspended, because InitInstance reads m_strServer as soon as the thread runs.
  auto* thread = static_cast<CDataDownloadThread*>(
      AfxBeginThread(RUNTIME_CLASS(CDataDownloadThread), THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED));
  if (!thread) return;
  thread->m_strServer = server;
  thread->ResumeThread();
}

void StartDataDownloadThread(int) { StartDataDownloadThread(ConnectedServer()); }
