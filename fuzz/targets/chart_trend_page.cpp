// A trend page read back from a page archive: the region, its stock, then the ETF line
// kinds. A count past the colour table's kinds is a damaged archive, refused before any
// kind is read; whatever the file says, the page never holds more kinds than the table.
#include <afxwin.h>

#include <cstdlib>

#include "CutStockTrend.h"
#include "ETFDataGroup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CCutStockTrend page;
  try {
    CMemFile file(const_cast<BYTE*>(data), (UINT)size);
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    page.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  }
  if (page.m_pETFGroup != nullptr && page.m_pETFGroup->GetCount() > kEtfKinds) std::abort();
  return 0;
}
