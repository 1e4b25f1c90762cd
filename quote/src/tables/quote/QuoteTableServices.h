// What the quote tables reach outside themselves: the request sender, the host frame whose
// page stocks ride along for pushes, the stock look-up of sorted answers, whether the
// table's own frame is active, page opening and the settings dialogs. Filled with the program's own by default; tests replace
// single entries.
#pragma once

#include <afxtempl.h>

#include <functional>

#include "MarketRecords.h"

class CKqGridTable;
class CKqBaseMainFrame;
class CFrameWnd;
class CWnd;
class jwTableColume;

// The table settings and column settings dialogs (commands 27457 and 27458) come with the
// settings pages, which install these; each answers IDOK or IDCANCEL. Without one nothing
// opens.
struct TableDialogHooks {
  int (*openTableSetting)(CWnd* pParent) = nullptr;
  // The column's catalogue group name, its heading text and the table's columns.
  int (*openColumnSetting)(CWnd* pParent, const CString& strGroup, const CString& strHeading,
                           CArray<jwTableColume*, jwTableColume*>* pColumns) = nullptr;
};

struct QuoteTableServices {
  using StockList = CArray<StockUserInfo*, StockUserInfo*>;

  // Takes the buffers over, as CKqBase::SendCompData does.
  std::function<int(int nKey, CArray<char*, char*>& requests, CArray<short, short>& lengths, StockList& stocks,
                    int nFlags)>
      sendCompData;
  // The frame requests leave through; null when no page frame is active.
  std::function<CKqBaseMainFrame*(CKqGridTable* pTable)> activeHostFrame;
  // The listed stock of a code, null when the stock manager does not know it.
  std::function<StockUserInfo*(const CodeInfo* pCode)> lookUpStock;
  // The window of the active page frame: the keyboard finder's relay; null when none.
  std::function<HWND()> activeFrameWnd;
  // Whether the active page frame is the table's own.
  std::function<bool(CKqGridTable* pTable)> isOwnFrameActive;
  // The frame of a page (-1 the intraday trend page, 26201 the report page), opened when
  // needed; null when none opens.
  std::function<CFrameWnd*(int nPageId)> openPageFrame;
  TableDialogHooks dialogs;
};

// The dialogs the settings install for the program; Reset puts them back too.
TableDialogHooks& ProgramTableDialogs();
// The process's services; Reset puts the program's own back.
QuoteTableServices& TableServices();
void ResetTableServices();
