// The login window's ways into the library's other windows.
#include "LoginNeighbours.h"

#include <cstring>

#include "CommModule.h"
#include "CommWindows.h"

CString LoginDefaultSiteName(const DqtCommonalityInfo& info, int nMarket) {
  if (nMarket >= 1 && nMarket <= 6)
    return CString(info.m_szCurServer[nMarket - 1], (int)strnlen(info.m_szCurServer[nMarket - 1], 128));
  if (nMarket == 7) return CString(info.m_szCurServer7, (int)strnlen(info.m_szCurServer7, 128));
  return CString();
}

void LoginSetDefaultSite(int nMarket, const CString& strName) {
  CCommunicationDllApp& app = CommGetApp();
  DqtCommonalityInfo& info = app.GetSharedInfo();
  if (nMarket < 1 || nMarket > 6) return;
  CString section = CKqConfigBase::GetSectionName((char)nMarket, strName);
  char* field = info.m_szCurServer[nMarket - 1];
  memset(field, 0, 128);
  memcpy(field, (LPCSTR)section, (size_t)std::min(section.GetLength(), 128));
  app.WriteCommonalityInfo(info);
}

void LoginRunPreferredSiteTest(CWnd* pPage) { CommOpenServerTest(pPage->GetSafeHwnd()); }

int LoginOpenSettings(CWnd* pPage, DqtConnectParam* pRecord) {
  return CommOpenSettingsSheet(pPage->GetSafeHwnd(), pRecord);
}

int CLoginAutoTest::Prepare(CWnd*, int) { return 0; }
void CLoginAutoTest::Start(int) {}
bool CLoginAutoTest::Exists() { return false; }
bool CLoginAutoTest::IsDone() { return true; }
void CLoginAutoTest::Close() {}
