/*
 * Runs a side panel whose one tree shows either favourites or history, and turns a chosen entry
 * into an address for the active child frame. m_nMode says how the tree's item data is to be read:
 * folder and shortcut marks in one case, record pointers in the other. A refill sets it to
 * kRefilling first and to the real mode last, so that selection changes fired while items come and
 * go open nothing.
 */
#include "info/browser/KqDialogFavHis.h"

#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include "frame/KqChildFrame.h"
#include "html/manview/KqHtmlManView.h"
#include "info/browser/favhis_res.h"

IMPLEMENT_DYNAMIC(CKqDialogFavHis, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CKqDialogFavHis, CZetBaseDialog)
  ON_NOTIFY(TVN_SELCHANGED, IDC_FAV_HISTORY_TREE, &CKqDialogFavHis::OnTreeSelChanged)
  ON_WM_SIZE()
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_FAV_HISTORY_FAVORITES, &CKqDialogFavHis::OnFavorites)
  ON_BN_CLICKED(IDC_FAV_HISTORY_HISTORY, &CKqDialogFavHis::OnHistory)
  ON_BN_CLICKED(IDC_FAV_HISTORY_ORGANIZE, &CKqDialogFavHis::OnOrganize)
  ON_BN_CLICKED(IDC_FAV_HISTORY_OPTIONS, &CKqDialogFavHis::OnOptions)
END_MESSAGE_MAP()

CKqDialogFavHis* g_pDialogFavHis = nullptr;

namespace {

CKqHtmlManView* BrowserPageOf(HWND hWnd) {
  // FromHandlePermanent makes no temporary wrapper, so a closed page or a window of another class
  // gives null, and the organize and options buttons then do nothing.
  return ::IsWindow(hWnd) ? dynamic_cast<CKqHtmlManView*>(CWnd::FromHandlePermanent(hWnd)) : nullptr;
}

}  // namespace

void OpenInfoAddress(const CString& address) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  KqCurKeyInfo key;
  key.Copy((LPCSTR)address);
  // The key lives on this stack frame: SendMessage returns after the receiver has handled it,
  // which a posted message would not wait for.
  frame->SendMessage(JW_USER_DRAGDATA, 4105, (LPARAM)&key);
}

CKqDialogFavHis::CKqDialogFavHis(CWnd* pCreator, LPCTSTR lpszFavoritesFolder)
    : CZetBaseDialog(IDD, pCreator), m_strFavPath(lpszFavoritesFolder ? lpszFavoritesFolder : ""),
      m_hWndCreator(pCreator ? pCreator->GetSafeHwnd() : nullptr) {}

BOOL CKqDialogFavHis::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The tree must be attached before it is filled and before MoveWindow, whose WM_SIZE reaches
  // OnSize.
  m_wndTree.SubclassDlgItem(IDC_FAV_HISTORY_TREE, this);
  m_nMode = kRefilling;
  m_wndTree.DisplayTree(m_strFavPath, TRUE);
  m_nMode = kFavorites;
  CWinApp* app = AfxGetApp();
  const int left = app ? app->GetProfileInt(kSection, "NormalLeft", 400) : 400;
  const int top = app ? app->GetProfileInt(kSection, "NormalTop", 200) : 200;
  const int right = app ? app->GetProfileInt(kSection, "NormalRight", 650) : 650;
  const int bottom = app ? app->GetProfileInt(kSection, "NormalBottom", 500) : 500;
  // The profile holds edges, not sizes: the defaults 400, 200, 650 and 500 give a window 250 wide
  // and 300 high.
  MoveWindow(left, top, right - left, bottom - top);
  char cwd[MAX_PATH] = {0};
  if (::GetCurrentDirectory(sizeof cwd, cwd)) m_wndTree.SetSelPath(cwd);
  return TRUE;
}

void CKqDialogFavHis::OnClose() {
  // A minimized window's rectangle is not its normal place, so it is not saved.
  if (!IsIconic())
    if (CWinApp* app = AfxGetApp()) {
      CRect rc;
      GetWindowRect(&rc);
      app->WriteProfileInt(kSection, "NormalLeft", rc.left);
      app->WriteProfileInt(kSection, "NormalTop", rc.top);
      app->WriteProfileInt(kSection, "NormalRight", rc.right);
      app->WriteProfileInt(kSection, "NormalBottom", rc.bottom);
    }
  CZetBaseDialog::OnClose();
}

void CKqDialogFavHis::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the dialog is being created, before the tree is attached.
  if (!::IsWindow(m_wndTree.m_hWnd)) return;
  CRect rc;
  m_wndTree.GetWindowRect(&rc);
  ScreenToClient(&rc);
  m_wndTree.MoveWindow(rc.left, rc.top, cx - 1, cy - rc.top);
}

void CKqDialogFavHis::OnFavorites() {
  m_nMode = kRefilling;
  m_wndTree.DisplayTree(m_strFavPath, TRUE);
  m_nMode = kFavorites;
}

void CKqDialogFavHis::OnHistory() {
  m_nMode = kRefilling;
  m_wndTree.DisplayHistory();
  m_nMode = kHistory;
}

void CKqDialogFavHis::OnOrganize() {
  if (CKqHtmlManView* page = BrowserPageOf(m_hWndCreator)) page->OrganizeFavorites();
}

void CKqDialogFavHis::OnOptions() {
  if (CKqHtmlManView* page = BrowserPageOf(m_hWndCreator)) page->OpenInternetOptions();
}

void CKqDialogFavHis::OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  HTREEITEM item = reinterpret_cast<NMTREEVIEW*>(pNMHDR)->itemNew.hItem;
  if (m_nMode == kRefilling || !item) return;
  if (m_nMode == kHistory) {
    if (auto* record = reinterpret_cast<ZetHistoryUrl*>(m_wndTree.GetItemData(item))) OpenInfoAddress(record->m_strUrl);
    return;
  }
  if (m_wndTree.GetItemData(item) == CKqDirTreeCtrl::kFolderItem) {
    m_wndTree.Expand(item, TVE_EXPAND);
    return;
  }
  const CString address = ReadShortcutUrl(m_wndTree.GetFullPath(item));
  if (address.IsEmpty()) {
    AfxMessageBox("不能打开！");
    return;
  }
  OpenInfoAddress(address);
}
