// Text forms of a grid: the files it saves and the blocks it pastes.
#include "tables/grid/GridText.h"

#include <cstring>

namespace kq::grid {

std::string TabLine(const std::vector<std::string>& cells) {
  std::string line;
  for (const std::string& cell : cells) {
    for (char c : cell) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    line += '\t';
  }
  line += "\r\n";
  return line;
}

std::string CommaLine(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) line += ',';
    const std::string& cell = cells[i];
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
      line += cell;
      continue;
    }
    line += '"';
    for (char c : cell) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

namespace {
bool IsSeparator(char c) { return c == '\t' || c == ',' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Runs of separators count as one, so "a\t\tb" gives two cells, not three. A piece made of blanks
// only is still a cell and becomes an empty string.
std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    // Separators at the end of the line would otherwise add an empty cell: "a\t" is one cell.
    if (i == line.size()) break;
    size_t end = i;
    while (end < line.size() && !IsSeparator(line[end])) ++end;
    size_t a = i, b = end;
    while (a < b && IsBlank(line[a])) ++a;
    while (b > a && IsBlank(line[b - 1])) --b;
    out.emplace_back(line, a, b - a);
    i = end;
  }
  return out;
}
}  // namespace

std::vector<std::vector<std::string>> ParsePasteBlock(const char* data, size_t size) {
  std::vector<std::vector<std::string>> rows;
  if (data == nullptr) return rows;
  // The search stops at size, so a block without a NUL is not read past its end.
  const void* nul = std::memchr(data, '\0', size);
  const std::string text(data, nul ? static_cast<const char*>(nul) - data : size);
  size_t start = 0;
  for (;;) {
    size_t next = text.find('\n', start);
    std::string line = text.substr(start, next == std::string::npos ? std::string::npos : next - start);
    // Tokens returns no cell for an empty line but one empty cell for a blank, which keeps the row
    // in the block. The text after the last line feed is not padded: "a\n" gives a row with "a"
    // and a row without cells.
    if (line.empty() && next != std::string::npos) line = " ";
    rows.push_back(Tokens(line));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  return rows;
}

}  // namespace kq::grid
