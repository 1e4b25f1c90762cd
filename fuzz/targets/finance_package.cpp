// Downloaded finance packages, installed into the finance data folder, then the stock
// files the installation made read back.
#include <afx.h>
#include <windows.h>

#include <HistoryFinance.h>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(7, "fin.pkg", data, size);
  {
    FinanceInstallParam param{};
    param.hWnd = nullptr;
    param.strFile = path;
    CFinanceStatmentFile files;
    int keepGoing = 1;
    files.Setup(&param, &keepGoing);
  }
  for (const char* code : {"600000", "000001", "000002"}) {
    AllFinancialData all;
    CFinanceStatmentFile::Load(code, &all);
  }
  kr::fuzz::RemoveIn(7, "fin.pkg");
  kr::fuzz::Remove(kr::fuzz::Native(CFinanceStatmentFile::GetFilePath(nullptr)));
  return 0;
}
