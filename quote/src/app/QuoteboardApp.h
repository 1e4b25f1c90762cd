// The application object of the market-data client.
#pragma once

#include "KqConfigBase.h"
#include "app/KqControlApp.h"

class CQuoteboardApp : public CKqControlApp, public CKqConfigBase {
 public:
  CQuoteboardApp();

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Setting folder + "Communication.ini".
  CString GetProfileName() override;

  CKqMultiDocTemplate* m_pDefaultTemplate = nullptr;
  DWORD m_dwReserved = 0;

 protected:
  afx_msg void OnFileNew();
  afx_msg void OnFileOpen();
  afx_msg void OnFilePrintSetup();
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnAppExit();
  afx_msg void OnAppAbout();
  afx_msg void OnWindowNew();
  DECLARE_MESSAGE_MAP()

 private:
  // Start-up steps that have more than a line or two.
  bool CheckSingleInstance(const CString& uiConfig);
  // [Env] GUID of the configuration, else a name made of the installation's folder.
  static CString InstallationIdentifier(const CString& uiConfig);
  void PrepareDirectUi();
  void EndOlderCopy();
  void RegisterPageTemplates();
};

// The page frame of the page id (1 in bCreate: open it when no frame shows it yet); null
// when there is none, it is not a live window, or the look-up failed.
struct KqCurKeyInfo;
// The page frame of the type (-1 the current quote page), opened with bCreate; with
// pCommand, the command left behind says whether the frame still wants it (0: not).
CFrameWnd* OpenPageFrame(int nPageType, int bCreate, KqCurKeyInfo* pKey, int* pCommand, long lReserved);

class StockUserInfo;
// Tells the view that its instrument changed; 0 for a null view or record.
long NotifyLinkedWindowOfStock(CView* pView, int nRequest, StockUserInfo* pStock, long lParam1, long lParam2,
                               LPCSTR pszText);
