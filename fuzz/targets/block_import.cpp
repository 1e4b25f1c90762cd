// A block import file as the page frame reads it, on any bytes: every code read comes from a
// line of at least two fields, is at most six characters, and there are never more codes
// than lines.
#include <cstdlib>
#include <cstring>

#include "frame/blocks/BlockImport.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CArray<CodeInfo, CodeInfo&> codes;
  const int lines = kr::quote::ParseBlockImport(reinterpret_cast<const char*>(data), size, codes);
  if (lines < 0 || codes.GetSize() > lines) std::abort();
  for (INT_PTR i = 0; i < codes.GetSize(); ++i)
    if (codes[i].GetCode().GetLength() > 6) std::abort();
  return 0;
}
