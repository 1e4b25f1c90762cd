// The data interface's answers: initial data (market blocks), real-time and pushed quotes,
// LME files, each possibly compressed; then a report request against what was loaded.
// The stock tables the answers fill are emptied after each input.
#include <afxwin.h>

#include <DataInterface.h>
#include <StockManager.h>

#include <vector>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static CDataInterfaceDlg* dlg = new CDataInterfaceDlg;  // never shown: no window
  const BYTE mode = data[0];
  ++data, --size;
  dlg->HandleAnswer(data, (DWORD)size);
  if (mode & 1) CDataInterfaceDlg::LoadInitData(data, (int)size);
  if (mode & 2) {
    CString text;
    CDataInterfaceDlg::BuildRealTimeText(data, (DWORD)size, text);
  }
  // A report request of the kind the mode picks, for the markets just loaded.
  BYTE request[72] = {};
  request[5] = (BYTE)((mode >> 2) & 7);
  request[8] = 0x01;
  request[9] = (BYTE)(0x11 + ((mode >> 5) & 1));
  request[48] = 0x01;
  request[49] = 0x11;
  std::vector<const StockUserInfo*> list;
  dlg->GetReportStocks(request, sizeof request, list);
  CDataInterfaceDlg::BuildStockListText(list);
  CStockManager::FreeStock();
  return 0;
}
