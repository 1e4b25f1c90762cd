// A stock's historical finance file of the finance data folder, loaded and searched, and
// a statement merged into it.
#include <afx.h>
#include <windows.h>

#include <HistoryFinance.h>

#include <cstring>
#include <vector>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString file = CFinanceStatmentFile::GetFilePath("600000");
  kr::fuzz::Put(kr::fuzz::Native(file), data, size);
  {
    AllFinancialData all;
    if (CFinanceStatmentFile::Load("600000", &all)) {
      all.IsEmpty("600000");
      int from = 0, to = 0;
      all.Find(20100101, 20301231, from, to);
      all.Find(20130331, 0, -1, 1, 1);
      for (int i = 0; i < all.GetSize() && i < 8; ++i) {
        AllFinancialData::GetDataByPos(all.GetData(i), i);
        AllFinancialData::GetDataByID(all.GetData(i), i + 1);
      }
      AllFinancialData copy(all);
      copy.ReSort();
    }
  }
  {
    // One statement of its own merged in: the file read is the one written to.
    std::vector<char> rec(sizeof(UpdatedFinancialData), 0);
    if (size >= rec.size()) std::memcpy(rec.data(), data, rec.size());
    CFinanceStatmentFile files;
    files.Setup(reinterpret_cast<UpdatedFinancialData*>(rec.data()), 1, (char)(size & 1));
  }
  kr::fuzz::Remove(kr::fuzz::Native(CFinanceStatmentFile::GetFilePath(nullptr)));
  return 0;
}
