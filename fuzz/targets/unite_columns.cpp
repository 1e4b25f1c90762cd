// The linked analysis's column file on any bytes: a read that fails leaves the columns as
// they were; a read that succeeds writes back to bytes that read the same columns.
#include <cstdlib>
#include <string>
#include <vector>

#include "UniteColumns.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<UniteColumn> columns = {{7, "kept"}};
  if (!UniteColumnsFromBytes(bytes, columns)) {
    if (columns.size() != 1 || columns[0].id != 7 || columns[0].name != "kept") std::abort();
    return 0;
  }
  const std::string once = UniteColumnsBytes(columns);
  std::vector<UniteColumn> again;
  if (!UniteColumnsFromBytes(once, again) || again.size() != columns.size()) std::abort();
  for (size_t i = 0; i < again.size(); ++i)
    if (again[i].id != columns[i].id || again[i].name != columns[i].name) std::abort();
  return 0;
}
