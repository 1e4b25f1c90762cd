/*
 * Hosts one data browser in a cut page and keeps it filling the page's client area.
 * OpenInfoTreePage opens the page frame, gets the browser from its active view, fills it and then
 * activates the frame. The browser is created by whichever comes first, the page's initial update
 * or a GetBrowser call, and the page deletes it.
 */
#include "info/browser/InfoTreeDisp.h"

#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/browser/browser_res.h"

IMPLEMENT_DYNCREATE(CInfoTreeDisp, CViewCutPage)

namespace {
InfoTreePageWatch g_watch = nullptr;
}

void SetInfoTreePageWatchForTest(InfoTreePageWatch watch) { g_watch = watch; }

CInfoTreeDisp::~CInfoTreeDisp() { delete m_pBrowser; }

CDlgKqInfoDataBrowse* CInfoTreeDisp::GetBrowser() {
  // The browser is a child window, so the page's own window must exist first; before that the
  // result is null.
  if (!m_pBrowser && ::IsWindow(GetSafeHwnd())) {
    // The pointer comes back through the address of m_pBrowser, which is why the result of new is
    // not assigned.
    new CDlgKqInfoDataBrowse(this, &m_pBrowser, nullptr, IDD_INFO_BROWSE_PANE);
    if (m_pBrowser) m_pBrowser->SetOwnerView(this);
    LayoutBrowser();
  }
  return m_pBrowser;
}

void CInfoTreeDisp::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  GetBrowser();
}

void CInfoTreeDisp::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  LayoutBrowser();
}

void CInfoTreeDisp::LayoutBrowser() {
  // Size messages can arrive while the page is being created, before there is a browser to move.
  if (!m_pBrowser || !::IsWindow(m_pBrowser->GetSafeHwnd())) return;
  CRect rc;
  GetClientRect(rc);
  m_pBrowser->MoveWindow(rc, TRUE);
  m_pBrowser->ShowWindow(SW_SHOW);
}

CDlgKqInfoDataBrowse* OpenInfoTreePage(CWnd*, const CString& key, const void* select, StockUserInfo* stock,
                                       InfoDataRet* days, CArray<InfoIndex*, InfoIndex*>* servers,
                                       const CString& title, const CString& sourceFile, const CString& param1,
                                       const CString& param2, const FavoritesSearchIndex* records, int count,
                                       int fillMode) {
  // Called before the page is opened, so a test sees the call even when opening fails.
  if (g_watch)
    g_watch({key, static_cast<const FavoritesSearchIndex*>(select), title, sourceFile, records, count, fillMode});
  auto* frame = dynamic_cast<CKqChildFrame*>(OpenPageFrame(CInfoTreeDisp::kPageId, 1, nullptr, nullptr, 0));
  if (!frame) return nullptr;
  auto* view = dynamic_cast<CInfoTreeDisp*>(frame->GetActiveCutPageView());
  CDlgKqInfoDataBrowse* browser = view ? view->GetBrowser() : nullptr;
  if (browser)
    browser->FillInfoList(key, select, stock, days, servers, title, sourceFile, param1, param2, records, count,
                          fillMode);
  frame->ActivateFrame(-1);
  return browser;
}
