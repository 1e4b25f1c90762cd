// The block statistics' columns and their files: the definition file "blockanalyse.def" (a
// "[title]", ";formula" and "format-method" line per column) and the result text
// "BlockAnalyseResult"; the display formats of a computed cell.
#pragma once

#include <afx.h>

#include <string>
#include <vector>

namespace formulary::blocks {

// One table column. The two fixed columns (block name, stock count) have no formula.
struct ListColHandName {
  CString title;
  CString formula;
  int method = 0;  // 0 算术平均, 1 流通盘加权平均, 2 全部累加
  int format = 1;  // 0 "123", 1 "123.45", 2 "123.456", 3 "1.2345E+2"
  int width = 70;
};

// The rows of one group's table: value 0 is the block's stock count, value k the statistic
// of column k + 1; computed is the count of valid columns (2: the fixed ones only).
struct LineDrowData {
  CString name;
  std::vector<double> values;
};
struct ListDrowData {
  int computed = 2;
  std::vector<LineDrowData> rows;
};

// "板块名" and "股票数".
std::vector<ListColHandName> FixedColumns();

// The user columns the file's text defines, in order. A column without its format line
// keeps format 1 and method 0, the add dialog's defaults.
std::vector<ListColHandName> ParseBlockDefinitions(const std::string& text);
// The file's text of the user columns (those after the two fixed ones).
std::string BlockDefinitionsText(const std::vector<ListColHandName>& columns);
// The columns of the file (none for a missing one); the file written whole and renamed over,
// so a failed write keeps the old one.
std::vector<ListColHandName> ReadBlockDefinitions(const CString& path);
bool WriteBlockDefinitions(const CString& path, const std::vector<ListColHandName>& columns);

// A computed cell as its column's format shows it.
CString FormatCell(int format, double value);
// The saved results of a table: the titles of every column, then a line per row.
std::string ResultText(const std::vector<ListColHandName>& columns, const ListDrowData& table);

}  // namespace formulary::blocks
