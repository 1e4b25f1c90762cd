// The shell's one favourites bar: made on first use, filled on its first showing.
#include <afxext.h>

#include "KqView.h"
#include "app/bindings/ApiCompile.h"
#include "bars/favorites/DlgFavorite.h"
#include "evalcore/records.h"
#include "frame/services/ShellObjects.h"
#include "frame/services/ShellServices.h"
#include "info/tree/NewsTreeCtrl.h"

#include <TykCoolOutBarCtrl.h>

namespace {
// A bar whose window is gone counts as none, so MakeBar then builds a new one.
CDlgFavorite* HeldBar() {
  auto* bar = dynamic_cast<CDlgFavorite*>(kr::quote::GetShellObjects().pFavoriteBar);
  return bar && ::IsWindow(bar->GetSafeHwnd()) ? bar : nullptr;
}

// The bar is stored in the shell objects only once its window exists, so a failed attempt leaves
// nothing behind there and can be repeated.
CDlgFavorite* MakeBar() {
  if (CDlgFavorite* held = HeldBar()) return held;
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!main || !::IsWindow(main->GetSafeHwnd())) return nullptr;
  auto* bar = new CDlgFavorite(main);
  if (!bar->Create(main, CDlgFavorite::kTemplateId, CDlgFavorite::kBarStyle, CDlgFavorite::kBarId)) {
    // A window that came up and failed later deletes itself with it.
    if (!bar->GetSafeHwnd()) delete bar;
    return nullptr;
  }
  kr::quote::GetShellObjects().pFavoriteBar = bar;
  return bar;
}

void FillFolders(CDlgFavorite* bar) {
  bar->AddFolder(bar->m_pFunctionTree, CDlgFavorite::kFolderFunctions);
  bar->AddFunctionTree(bar->m_pFunctionTree);
  CWnd* formulas = nullptr;
  if (bar->m_pOutBar) {
    // The out bar's window handle travels as the request's data, and the integer answer is read as
    // a window pointer. An answer without a live window is dropped to null.
    KqOpenExpressUseData request(0x400);
    request.m_pData = (void*)bar->m_pOutBar->GetSafeHwnd();
    formulas = reinterpret_cast<CWnd*>(OpenExpress(0, &request));
    if (formulas && !::IsWindow(formulas->GetSafeHwnd())) formulas = nullptr;
  }
  bar->AddFolder(formulas, CDlgFavorite::kFolderFormulas);
  bar->AddFolder(bar->m_pStockTree, CDlgFavorite::kFolderStocks);
  bar->LoadStockTree();
  if (bar->m_pOutBar && bar->m_pOutBar->GetSafeHwnd()) bar->m_pOutBar->SetSelFolder(0);
  bar->RepositionContents();
}
}  // namespace

void ShowFavoritesBar(void*, int nCmdShow) {
  CDlgFavorite* bar = MakeBar();
  if (!bar) return;
  auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  // The formulas folder's child serves as the mark of a filled bar, so the folders are added only
  // while it is missing.
  if (main && !bar->FindFolderChild(CDlgFavorite::kFolderFormulas)) FillFolders(bar);
  CFrameWnd* frame = main ? main : bar->GetParentFrame();
  if (!frame) return;
  frame->ShowControlBar(bar, nCmdShow == SW_SHOW, FALSE);
  frame->RecalcLayout();
}

// A bar made here is still empty; its folders come with ShowFavoritesBar.
CWnd* GetFavoriteBar(BOOL bCreate) { return bCreate ? MakeBar() : HeldBar(); }

CWnd* GetFavoriteFolderWnd(int nKey) {
  CDlgFavorite* bar = HeldBar();
  return bar ? bar->FindFolderChild((DWORD)nKey) : nullptr;
}

// Only SW_SHOWNORMAL and SW_SHOW show the bar; every other value hides it, even SW_MAXIMIZE.
void ShowFavoriteBar(int nCmdShow) { ShowFavoritesBar(nullptr, nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW ? SW_SHOW : SW_HIDE); }
