// The block statistics' definition file ("blockanalyse.def"): its lines read into columns
// within the bytes, the columns written and read back to the same columns.
#include <afx.h>

#include <cstdlib>
#include <string>

#include "blocks/BlockColumns.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formulary::blocks;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ListColHandName> columns = FixedColumns();
  for (const ListColHandName& c : ParseBlockDefinitions(text)) {
    if (c.title.GetLength() > 255 || c.formula.GetLength() > 255) std::abort();
    columns.push_back(c);
  }
  for (const ListColHandName& c : columns) FormatCell(c.format, c.method);
  // What is written reads back as it was, but for lines the reader cannot tell apart: a
  // title with "]" or a line break, a formula with a line break.
  bool plain = true;
  for (size_t i = 2; i < columns.size(); ++i) {
    const std::string t = columns[i].title.GetString(), f = columns[i].formula.GetString();
    plain = plain && t.find_first_of("\r\n") == std::string::npos && f.find_first_of("\r\n") == std::string::npos &&
            t == CString(t.c_str()).Trim().GetString() && f == CString(f.c_str()).Trim().GetString();
  }
  const std::vector<ListColHandName> again = ParseBlockDefinitions(BlockDefinitionsText(columns));
  if (plain) {
    if (again.size() != columns.size() - 2) std::abort();
    for (size_t i = 0; i < again.size(); ++i)
      if (again[i].title != columns[i + 2].title || again[i].formula != columns[i + 2].formula ||
          again[i].format != columns[i + 2].format || again[i].method != columns[i + 2].method)
        std::abort();
  }
  return 0;
}
