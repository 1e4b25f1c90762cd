// The process-wide objects of the shell: made on first use by their services, all released
// once when the program closes.
#pragma once

#include <afxwin.h>

class CCommunicationDllConnect;

namespace kr::quote {
// The objects whose classes come with later parts of the client are held as windows; each is
// deleted through its window class.
struct ShellObjects {
  CWnd* pFavoriteBar = nullptr;
  // The command router's modeless windows, one of each.
  CWnd* pInvestCalc = nullptr;
  CWnd* pOptionReport = nullptr;
  CWnd* pBrokerList = nullptr;
  CWnd* pHtmlDialog = nullptr;
  CWnd* pMemoBrowser = nullptr;
  CWnd* pServerCondition = nullptr;
  CWnd* pSelStockResult = nullptr;
  CWnd* pBlockIncludeDlg = nullptr;
  CWnd* pUniteAnalysisDlg = nullptr;
  CPtrList* pUniteAnalysisLists = nullptr;  // owned by the joint-analysis dialog, freed first
  CWnd* pSelStockProgress = nullptr;
  CWnd* pConnectProgress = nullptr;
  CWnd* pBlockStatProgress = nullptr;
  CPtrList newsTickers;  // CWnd* each
  CCommunicationDllConnect* pDataConnect = nullptr;
  void* pSharedDataFile = nullptr;  // the data file the connection serves; not owned
};
ShellObjects& GetShellObjects();
}  // namespace kr::quote

// Releases every process-wide object in a fixed order and clears its pointer; a second call
// finds nothing left to release.
void ReleaseShellObjects();
