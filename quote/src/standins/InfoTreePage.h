// The information tree page's entry point (OpenInfoTreePage): the page is not in the client
// yet, so what it is handed is logged, and tests may watch it.
#pragma once

#include <afxwin.h>

class StockUserInfo;
class InfoDataRet;
struct FavoritesSearchIndex;

struct InfoTreePageCall {
  CString m_strKey;
  const FavoritesSearchIndex* m_pSelect = nullptr;
  CString m_strTitle, m_strSourceFile;
  const FavoritesSearchIndex* m_pRecords = nullptr;
  int m_nCount = 0;
  int m_nFillMode = 0;
};

// Returns the page's browser, none here.
CWnd* OpenInfoTreePage(CWnd* parent, const CString& key, const FavoritesSearchIndex* select, StockUserInfo* stock,
                       InfoDataRet* days, CPtrArray* servers, const CString& title, const CString& sourceFile,
                       const CString& param1, const CString& param2, const FavoritesSearchIndex* records, int count,
                       int fillMode);

using InfoTreePageWatch = void (*)(const InfoTreePageCall& call);
void SetInfoTreePageWatchForTest(InfoTreePageWatch watch);
