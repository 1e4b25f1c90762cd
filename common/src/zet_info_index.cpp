// The reader of an instrument's memo index.
#include "ZetInfoIndex.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "StockManager.h"

int CStockManager::GetMemoInfoDataByFile(const CodeInfo* ci, CArray<ZetInfoIndex*, ZetInfoIndex*>& out) {
  // The array owns its records, so pointers kept from an earlier call die here. This runs before
  // the checks, which leaves the array empty on each early return.
  for (INT_PTR i = 0; i < out.GetSize(); ++i) delete out[i];
  out.RemoveAll();
  if (ci == nullptr) return 0;
  const CString code = ci->GetCode();
  // The code names a folder and a file.
  if (code.IsEmpty() || code.FindOneOf("/\\") >= 0 || code.Find("..") >= 0) return 0;
  std::string native;
  if (!kr::ResolvePath(CKqFilePath::GetPath(13) + code + "\\" + code + ".idx", &native)) return 0;
  FILE* f = fopen(native.c_str(), "rb");
  if (f == nullptr) return 0;
  fseek(f, 0, SEEK_END);
  const long length = ftell(f);
  fseek(f, 0, SEEK_SET);
  // The division drops a tail shorter than one record, and a length of 0, or the -1 that ftell
  // gives on failure, means no records.
  const long count = length > 0 ? length / (long)sizeof(ZetInfoIndex) : 0;
  for (long i = 0; i < count; ++i) {
    auto* rec = new (std::nothrow) ZetInfoIndex;
    if (rec == nullptr) break;
    memset(rec, 0, sizeof(*rec));
    reinterpret_cast<unsigned char*>(rec)[163] = 255;
    reinterpret_cast<unsigned char*>(rec)[194] = 255;
    // A short read ends the loop but keeps the records read before it.
    if (fread(rec, 1, sizeof(*rec), f) != sizeof(*rec)) {
      delete rec;
      break;
    }
    out.Add(rec);
  }
  fclose(f);
  return (int)out.GetSize();
}
