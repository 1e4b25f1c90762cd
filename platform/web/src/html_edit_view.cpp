// The HTML edit view: the page's command group through the control's document.
#include "win/afxhtml_web.h"

#include <afxwin.h>
#include "win/mshtmcid_web.h"

// Sends editing commands to the loaded page. Every call gets the document's command target afresh
// and releases it before returning, so no pointer is held from one page to the next.
IMPLEMENT_DYNCREATE(CHtmlEditView, CHtmlView)

namespace {
// The caller must release the returned target; null means there is no document or it takes no
// commands.
IOleCommandTarget* TargetOf(const CHtmlView* view) {
  IDispatch* doc = view->GetHtmlDocument();
  IOleCommandTarget* t = nullptr;
  if (doc && doc->QueryInterface(IID_IOleCommandTarget, (void**)&t) != S_OK) t = nullptr;
  if (doc) doc->Release();
  return t;
}
}  // namespace

HRESULT CHtmlEditView::SetDesignMode(BOOL bMode) {
  return ExecCommand(bMode ? IDM_EDITMODE : IDM_BROWSEMODE, OLECMDEXECOPT_DODEFAULT);
}

HRESULT CHtmlEditView::ExecCommand(long cmdID, long cmdExecOpt, VARIANT* pInVar, VARIANT* pOutVar) {
  return ExecCommand(&CGID_MSHTML, cmdID, cmdExecOpt, pInVar, pOutVar);
}

HRESULT CHtmlEditView::ExecCommand(const GUID* pGuid, long cmdID, long cmdExecOpt, VARIANT* pInVar,
                                   VARIANT* pOutVar) {
  IOleCommandTarget* t = TargetOf(this);
  if (!t) return E_FAIL;
  HRESULT hr = t->Exec(pGuid, (DWORD)cmdID, (DWORD)cmdExecOpt, pInVar, pOutVar);
  t->Release();
  return hr;
}

long CHtmlEditView::QueryStatus(long cmdID) const {
  IOleCommandTarget* t = TargetOf(this);
  if (!t) return 0;
  ULONG flags = (ULONG)cmdID;
  // The variable carries the command id in and the status out, so a failed query must zero it or
  // the id would be returned as flags.
  if (t->QueryStatus(&CGID_MSHTML, 1, &flags) != S_OK) flags = 0;
  t->Release();
  return (long)flags;
}

// E_FAIL from a page without a command target is ignored here.
void CHtmlEditView::OnPageLoaded() { SetDesignMode(TRUE); }
