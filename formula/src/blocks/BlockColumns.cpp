/*
 * Turns the user's statistics columns into definition text and back, and formats computed values
 * for the table's cells and for the saved results. Reading goes from the resolved path through the
 * whole file's bytes to ParseBlockDefinitions, which yields the user columns alone. Writing
 * expects the complete list with the two fixed columns in front and skips them, so a caller has to
 * put FixedColumns before what it read.
 */
#include "blocks/BlockColumns.h"

#include <kr/paths.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace formulary::blocks {

namespace {
// The longest title, formula or cell text kept, in bytes.
constexpr int kMaxText = 255;

// A string of nothing but white space becomes empty. The casts matter because isspace is undefined
// for negative char values, which bytes above 127 may be.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

CString Cut(const std::string& s) { return CString(s.substr(0, kMaxText).c_str()); }

// A decimal number at `at` (sign allowed), held within an int's range rather than wrapped,
// so that what is written reads back; false without a digit.
bool Number(const std::string& line, size_t& at, int& out) {
  size_t i = at;
  // i steps over either sign, but only a minus makes the number negative.
  const bool negative = i < line.size() && (line[i] == '-' || line[i] == '+') && line[i++] == '-';
  if (i >= line.size() || !std::isdigit(static_cast<unsigned char>(line[i]))) return false;
  // The cap is one above the largest int, so that -2147483648 can still be read; the clamp below
  // then brings a positive value down to 2147483647.
  long long v = 0;
  for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i)
    v = std::min<long long>(v * 10 + (line[i] - '0'), 2147483648LL);
  out = static_cast<int>(std::clamp<long long>(negative ? -v : v, INT_MIN, INT_MAX));
  // The caller's position moves only on success; a sign without a digit leaves it where it was.
  at = i;
  return true;
}

// "%d-%d": the leading number, a "-", the second; a missing one stays as it was.
void ParseFormatMethod(const std::string& line, ListColHandName& column) {
  size_t at = 0;
  int value = 0;
  if (!Number(line, at, value)) return;
  column.format = value;
  // The comma steps over the dash before the second number is read: "2-1" gives format 2 and
  // method 1, while "2" or "2-" changes the format alone.
  if (at < line.size() && line[at] == '-' && (++at, Number(line, at, value))) column.method = value;
}
}  // namespace

std::vector<ListColHandName> FixedColumns() {
  std::vector<ListColHandName> columns(2);
  columns[0].title = "板块名";
  columns[1].title = "股票数";
  return columns;
}

// A title line opens a column, and the lines after it fill in that column until the next title.
// Lines before the first title are skipped, a repeated title makes another column, and a repeated
// formula line replaces the earlier one.
std::vector<ListColHandName> ParseBlockDefinitions(const std::string& text) {
  std::vector<ListColHandName> columns;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Trimming also removes the "\r" of a Windows line end, which would otherwise hide the closing
    // bracket of a title.
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      columns.emplace_back();
      columns.back().title = Cut(line.substr(1, line.size() - 2));
    } else if (columns.empty() || line.empty()) {
      continue;
    } else if (std::isdigit(static_cast<unsigned char>(line[0]))) {
      ParseFormatMethod(line, columns.back());
      columns.back().width = 70;
    } else if (line[0] == ';') {
      columns.back().formula = Cut(line.substr(1));
    }
  }
  return columns;
}

std::string BlockDefinitionsText(const std::vector<ListColHandName>& columns) {
  std::string out;
  // Starts after the two fixed columns; a shorter list gives an empty text.
  for (size_t i = 2; i < columns.size(); ++i) {
    const ListColHandName& c = columns[i];
    // Two ints of at most 11 characters, the dash and the terminator need 24 bytes.
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%d-%d", c.format, c.method);
    out += "[" + std::string(c.title) + "]\n;" + std::string(c.formula) + "\n" + numbers + "\n";
  }
  return out;
}

// A path that does not resolve, a file that does not open and a file without titles all give an
// empty list, so the caller cannot tell them apart.
std::vector<ListColHandName> ReadBlockDefinitions(const CString& path) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return {};
  std::ifstream in(native, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseBlockDefinitions(text);
}

bool WriteBlockDefinitions(const CString& path, const std::vector<ListColHandName>& columns) {
  std::string native;
  if (!kr::ResolvePath(path, &native)) return false;
  return kr::WriteFileAtomically(native, BlockDefinitionsText(columns));
}

CString FormatCell(int format, double value) {
  CString text;
  // Zero has its own texts: format 3 shows "0" instead of an exponent form, and format 4 also
  // shows "0" although its other values get three decimals.
  if (value == 0) {
    switch (format) {
      case 1: return "0.00";
      case 2: return "0.000";
      default: return "0";
    }
  }
  switch (format) {
    case 0: {
      // Cuts towards zero instead of rounding: 2.9 shows as "2" and -0.5 as "0".
      const double t = std::trunc(value);
      // Beyond an int's range the digits of the truncated value, not a wrapped number.
      if (std::fabs(t) < 2147483648.0)
        text.Format("%d", static_cast<int>(t));
      else
        text.Format("%.0f", t);
      break;
    }
    case 2:
    case 4: text.Format("%.3f", value); break;
    case 3: text.Format("%e", value); break;
    default: text.Format("%.2f", value); break;
  }
  // A very large double has over 300 digits in fixed notation, so the text is cut to the limit.
  return text.Left(kMaxText);
}

std::string ResultText(const std::vector<ListColHandName>& columns, const ListDrowData& table) {
  std::string out;
  for (const ListColHandName& c : columns) out += std::string(c.title) + "\t\t";
  out += "\r\n";
  char number[400];  // "%.0f" of the largest double is 309 digits
  for (const LineDrowData& row : table.rows) {
    out += row.name.GetString();
    // A name shorter than 8 bytes gets a second tab, so that the next column lines up at tab stops
    // of 8.
    out += row.name.GetLength() < 8 ? "\t\t" : "\t";
    std::snprintf(number, sizeof number, "%.0f", row.values.empty() ? 0.0 : row.values[0]);
    out += std::string(number) + "\t\t";
    // computed includes the two fixed columns, and value 0, the stock count, is already written:
    // with computed at 4, values 1 and 2 follow. Titles are written for every column, even those
    // not yet computed.
    for (int k = 1; k <= table.computed - 2; ++k) {
      // A row with fewer values than computed columns is filled up with zeros.
      const double v = static_cast<size_t>(k) < row.values.size() ? row.values[static_cast<size_t>(k)] : 0.0;
      std::snprintf(number, sizeof number, "%.2f", v);
      out += std::string(number) + "\t\t";
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace formulary::blocks
