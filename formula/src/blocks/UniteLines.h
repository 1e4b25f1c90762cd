// The linked A/B/H table's data: the lines of "UniteAnalyseStock.ini" (a company's A, B and
// H share each), its columns (an item id and a title) and the cells of a column.
#pragma once

#include <afx.h>

#include <functional>
#include <vector>

class StockUserInfo;
struct CodeInfo;

namespace formulary::blocks {

// One company: its shares, the host's records (null where a class is absent).
struct CUniteLineData {
  StockUserInfo* a = nullptr;
  StockUserInfo* b = nullptr;
  StockUserInfo* h = nullptr;
};

struct UniteColData {
  short id = 0;
  CString title;
};

// The cells of one line, one per column; position is the row the line shows at.
struct DisplayLineData {
  std::vector<CString> cells;
  int line = 0;
  int position = 0;
};

// The host's record of a code, or null when it knows none.
using StockLookup = std::function<StockUserInfo*(const CodeInfo&)>;
// A share's item value (11223 … 11270) by its record.
using ItemValue = std::function<double(const StockUserInfo*, int id)>;

// Sections "0", "1", … up to the first one without any share the host knows. The types are
// decimal market words; values are read up to 98 characters. False for a missing file.
bool ReadUniteLines(const CString& path, const StockLookup& lookup, std::vector<CUniteLineData>& lines);

// The share class of an item: 'A', 'B', 'H', or 'O' for the company items and any other id.
char ItemClass(int id);

// Column id's cell of each line, in line order.
std::vector<CString> ComputeUniteColumn(const std::vector<CUniteLineData>& lines, int id, const ItemValue& value);

}  // namespace formulary::blocks
