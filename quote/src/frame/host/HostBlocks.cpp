// The block and stock queries of the host requests.
#include <BlockRecords.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include "KqView.h"
#include "frame/KqChildFrame.h"
#include "frame/host/HostFamilies.h"
#include "frame/host/HostState.h"
#include "frame/host/ShellWindowHooks.h"

namespace kr::quote::host {

namespace {
constexpr int kTypeOwnBlocks = 0xF3;
constexpr int kTypeBlockFiles = 0xF1;
constexpr DWORD kBlockManagerMode = 0x40;

// The lParam is a CWnd address, not a window handle. Null gives a null handle, which SendRequest
// does not send to.
HWND HandleOf(LPARAM lParam) {
  auto* wnd = reinterpret_cast<CWnd*>(lParam);
  return wnd ? wnd->GetSafeHwnd() : nullptr;
}

// Returns ReadBlock's own result, or 0 without public data. Code 80 answers with that result,
// while code 31 counts the list instead.
int ReadBlockInto(CStockInfoArray& list, const CString& name) {
  CPublicData* data = GetZetPublicData();
  return data ? data->ReadBlock(&list, name, 0, nullptr, nullptr, nullptr) : 0;
}
}  // namespace

// Answers true for each of its codes even when a parameter or the public data is missing; out then
// stays 0.
bool AnswerBlockQuery(CKqChildFrame* frame, int code, LPARAM lParam, LRESULT& out) {
  out = 0;
  CPublicData* data = GetZetPublicData();
  switch (code) {
    case 1:
      RunBlockManagerWindow(reinterpret_cast<CWnd*>(lParam), kBlockManagerMode);
      return true;
    case 2:
      RunIncludedStocksWindow(reinterpret_cast<CWnd*>(lParam));
      return true;
    case 24: {
      const HWND requester = HandleOf(lParam);
      if (!requester || !data) return true;
      CStringArray names;
      data->GetBlockNames(kTypeOwnBlocks, &names, nullptr, "");
      // The names live on this stack frame and the send is synchronous, so the requester has to
      // copy what it needs before it returns.
      SendRequest(requester, 0, (LPARAM)&names);
      return true;
    }
    // Refills the caller's block only if the stocks fit the size it already has. With 50 places, a
    // block of 48 shrinks the array to 48 and answers 1, while one of 52 leaves it untouched and
    // answers 0.
    case 30: {
      auto* block = reinterpret_cast<BlockInfo*>(lParam);
      if (!block) return true;
      CStockInfoArray list;
      ReadBlockInto(list, block->m_strName);
      // The caller sized its array by code 31: a block that grew since is left to it.
      if (list.GetSize() > block->m_ayStock.GetSize()) return true;
      block->m_ayStock.RemoveAll();
      for (INT_PTR i = 0; i < list.GetSize(); ++i) block->m_ayStock.Add(list[i]);
      out = 1;
      return true;
    }
    case 31: {
      const auto* name = reinterpret_cast<const CString*>(lParam);
      if (!name) return true;
      CStockInfoArray list;
      ReadBlockInto(list, *name);
      out = (LRESULT)list.GetSize();
      return true;
    }
    case 32: {
      if (!lParam) return true;
      auto* view = dynamic_cast<CKqView*>(frame->GetActivePageView());
      if (!view) return true;
      CKqView::StockArray list;
      view->GetStock(&list, 0);
      // -1 asks for the count alone and must not be used as a window address.
      if (lParam != -1) SendRequest(HandleOf(lParam), 0, (LPARAM)&list);
      out = (LRESULT)list.GetSize();
      return true;
    }
    case 46: {
      if (!data) return true;
      CStringArray names;
      out = data->GetBlockNames(kTypeBlockFiles, &names, nullptr, "");
      // The names go to the window registered by code 34, not to one named in this request.
      GetHostState().blockNameWnd.Send(JW_USER_COMPILEDATA, 2, (LPARAM)&names);
      return true;
    }
    case 34:
      if (lParam) GetHostState().blockNameWnd.Set(reinterpret_cast<CWnd*>(lParam));
      return true;
    // Unlike code 30 this replaces the array whatever its size.
    case 80: {
      auto* block = reinterpret_cast<BlockInfo*>(lParam);
      if (!block) return true;
      CStockInfoArray list;
      out = ReadBlockInto(list, block->m_strName);
      block->m_ayStock.RemoveAll();
      for (INT_PTR i = 0; i < list.GetSize(); ++i) block->m_ayStock.Add(list[i]);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace kr::quote::host
