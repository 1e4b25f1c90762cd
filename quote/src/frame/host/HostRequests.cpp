// The host request protocol: the main frame's three handlers and the page frame's answer
// to "Compile Data", family by family. Addresses in lParam are taken only from this
// process, and a null one where an address is due answers 0.
#include <Log.h>
#include <PublicData.h>
#include <SysbenchMessages.h>
#include <kr/ui_internal.h>

#include "KqBase.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/host/HostFamilies.h"

namespace kr::quote::host {

bool IsPointerCode(int code, LPARAM lParam) {
  if (lParam == 0) return false;
  switch (code) {
    case 1: case 2: case 4: case 6: case 7: case 15: case 16: case 17: case 19: case 22: case 23: case 24:
    case 25: case 27: case 28: case 30: case 31: case 34: case 37: case 42: case 66: case 67: case 70: case 80:
    case 29857: case 29858: case 29859: case 29860: case 29861: case 29863: case 29864: case 29889: case 29890:
    case 29906: case 29907: case 29908: case 29909: case 29910:
      return true;
    case 14:
      return true;  // a text; 0 ends the dialog
    case 32:
      return lParam != -1;
    default:
      return code >= 0x10001 && code <= 0x10008;
  }
}

bool AnswerQuoteRequest(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  switch (code) {
    case 43: {
      CKqChildFrame::RequestList requests;
      CKqChildFrame::LengthList lengths;
      CKqChildFrame::StockList none;
      frame->CollectAuxiliaryRequests(requests, lengths);
      if (requests.GetSize() > 0) CKqBase::SendCompData(0, requests, lengths, none, 1);
      out = 1;
      return true;
    }
    case 44:
      frame->OnCompileData(43, lParam);
      out = 1;
      return true;
    case 47:
      frame->OnCompileData(43, -1);
      out = 1;
      return true;
    case 45:
      out = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace kr::quote::host

namespace kr::quote::host {
bool RefusesForeignAddress(int code, LPARAM lParam) {
  if (!IsPointerCode(code, lParam) || kr::ui::SenderProcessId() == ::GetCurrentProcessId()) return false;
  Log::warn("host request %d with an address from another process: refused", code);
  return true;
}
}  // namespace kr::quote::host

using namespace kr::quote::host;

LRESULT CKqChildFrame::OnCompileData(WPARAM wParam, LPARAM lParam) {
  const int code = (int)wParam;
  if (RefusesForeignAddress(code, lParam)) return 0;
  LRESULT out = 0;
  for (auto family : {&AnswerDataService, &AnswerBlockQuery, &AnswerSelection, &AnswerBlockStatistics, &AnswerAlert,
                      &AnswerQuoteRequest})
    if (family(this, code, lParam, out)) return out;
  return 0;
}

// The page frame hears a forwarded request as this process's: the sender is checked here.
LRESULT CMainFrame::OnCompileData(WPARAM wParam, LPARAM lParam) {
  if (RefusesForeignAddress((int)wParam, lParam)) return 0;
  if (wParam == 0) {
    CPublicData* data = GetZetPublicData();
    return data ? (LRESULT)data->GetExchangeData() : 0;
  }
  CKqChildFrame* child = ActiveChild();
  return child ? child->SendMessage(JW_USER_COMPILEDATA, wParam, lParam) : 0;
}

LRESULT CMainFrame::OnUpdateData(WPARAM wParam, LPARAM lParam) {
  LRESULT last = 0;
  // Frames may close while they refresh: the list is walked from a copy of live handles.
  CArray<HWND, HWND> frames;
  CFrameWndList& list = AfxGetModuleThreadState()->m_frameList;
  if (!list.IsEmpty())
    for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f))
      if (f != this && ::IsWindow(f->GetSafeHwnd())) frames.Add(f->GetSafeHwnd());
  for (INT_PTR i = 0; i < frames.GetSize(); ++i)
    if (::IsWindow(frames[i])) last = ::SendMessage(frames[i], JW_USER_UPDATEDATA, wParam, lParam);
  return last;
}

LRESULT CMainFrame::OnDragData(WPARAM wParam, LPARAM lParam) {
  // The record is an address of the sender's: one from another process is refused here,
  // where the message is still the one that came.
  if (kr::ui::MessageFromOtherProcess(m_hWnd, JW_USER_DRAGDATA, wParam, lParam)) {
    Log::warn("finder result %u from another process: refused", (unsigned)wParam);
    return 0;
  }
  // Libraries send their finder results (the selection's block page, a formula to drop)
  // under their own module state; the pages that answer are the program's.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CKqChildFrame* child = ActiveChild();
  return child ? child->SendMessage(JW_USER_DRAGDATA, wParam, lParam) : 0;
}
