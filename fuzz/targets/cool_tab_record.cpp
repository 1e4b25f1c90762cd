// The button tab strip's record in a page file: a byte, a count, then a caption and a byte
// per tab. A damaged record ends in a CArchiveException, never in a bad read, and the strip
// is left without tabs.
#include <afx.h>

#include <cstdlib>

#include "fuzz_support.h"
#include "pages/tabs/ZetCoolTab.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CMemFile file(const_cast<BYTE*>(data), (UINT)size);
  CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
  CZetCoolTab strip(0);
  try {
    strip.Serialize(ar);
  } catch (CArchiveException* e) {
    e->Delete();
  }
  if (strip.GetItemCount() != 0) std::abort();
  return 0;
}
