/*
 * Connects the quote table to the running program through a set of replaceable calls.
 * ProgramServices fills the set, TableServices builds it on first use and hands out the shared
 * instance by reference, and ResetTableServices overwrites any replaced entries with the program's
 * own.
 */
#include "tables/quote/QuoteTableServices.h"

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "tables/quote/KqGridTable.h"

namespace {

QuoteTableServices ProgramServices() {
  QuoteTableServices s;
  s.sendCompData = [](int nKey, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                      QuoteTableServices::StockList& stocks, int nFlags) {
    return CKqBase::SendCompData(nKey, requests, lengths, stocks, nFlags);
  };
  s.activeHostFrame = [](CKqGridTable*) -> CKqBaseMainFrame* {
    CKqChildFrame* pFrame = GetActiveChildFrame();
    return pFrame ? static_cast<CKqBaseMainFrame*>(pFrame) : nullptr;
  };
  s.lookUpStock = [](const CodeInfo* pCode) -> StockUserInfo* {
    return const_cast<StockUserInfo*>(CKqBaseMainFrame::GetStockUserInfo(pCode, 0));
  };
  s.activeFrameWnd = []() -> HWND {
    CKqChildFrame* pFrame = GetActiveChildFrame();
    return pFrame ? pFrame->GetSafeHwnd() : nullptr;
  };
  s.isOwnFrameActive = [](CKqGridTable* pTable) {
    CKqChildFrame* pActive = GetActiveChildFrame();
    // Without the null test, a table outside any frame would match when no frame is active.
    return pActive != nullptr && pActive == pTable->GetParentChildFrame();
  };
  s.openPageFrame = [](int nPageId) { return OpenPageFrame(nPageId, 1, nullptr, nullptr, 0); };
  // Takes the hooks as they are now; hooks set later reach the services only after
  // ResetTableServices.
  s.dialogs = ProgramTableDialogs();
  return s;
}

}  // namespace

TableDialogHooks& ProgramTableDialogs() {
  static TableDialogHooks s_dialogs;
  return s_dialogs;
}

QuoteTableServices& TableServices() {
  static QuoteTableServices s = ProgramServices();
  return s;
}

void ResetTableServices() { TableServices() = ProgramServices(); }
