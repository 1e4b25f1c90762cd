// CInfoTreeDisp: the information tree page (28496), one information data browser filling
// it; OpenInfoTreePage opens the page and hands its browser a list.
#pragma once

#include <afxtempl.h>

#include "pages/cutpage/ViewCutPage.h"

class CDlgKqInfoDataBrowse;
class StockUserInfo;
class InfoDataRet;
struct InfoIndex;
struct FavoritesSearchIndex;

class CInfoTreeDisp : public CViewCutPage {
  DECLARE_DYNCREATE(CInfoTreeDisp)

 public:
  static constexpr int kPageId = 28496;
  CInfoTreeDisp() = default;
  ~CInfoTreeDisp() override;

  // Made on first use, owned by the page.
  CDlgKqInfoDataBrowse* GetBrowser();
  CDlgKqInfoDataBrowse* FindBrowser() const { return m_pBrowser; }
  void OnInitialUpdate() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnDraw(CDC*) override {}
  void LayoutBrowser();

 private:
  CDlgKqInfoDataBrowse* m_pBrowser = nullptr;
};

// What OpenInfoTreePage was handed, for a test that watches it.
struct InfoTreePageCall {
  CString m_strKey;
  const FavoritesSearchIndex* m_pSelect = nullptr;
  CString m_strTitle, m_strSourceFile;
  const FavoritesSearchIndex* m_pRecords = nullptr;
  int m_nCount = 0;
  int m_nFillMode = 0;
};
using InfoTreePageWatch = void (*)(const InfoTreePageCall& call);
void SetInfoTreePageWatchForTest(InfoTreePageWatch watch);

// The page (made when needed), its browser filled (fill mode 0 fill, 1 and focus, 2 only
// empty) and the page activated; the browser, or null when the page cannot be opened.
CDlgKqInfoDataBrowse* OpenInfoTreePage(CWnd* parent, const CString& key, const void* select, StockUserInfo* stock,
                                       InfoDataRet* days, CArray<InfoIndex*, InfoIndex*>* servers,
                                       const CString& title, const CString& sourceFile, const CString& param1,
                                       const CString& param2, const FavoritesSearchIndex* records, int count,
                                       int fillMode);
