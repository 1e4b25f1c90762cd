// The text forms a grid is written in and read from, apart from any window: one line of
// tab-separated or comma-separated text, and the cells of a pasted clipboard block.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kq::grid {

// One row as tab-separated text: every cell followed by a tab, the line by CR LF. A tab or
// line break inside a cell becomes a blank, so each cell stays in its column.
std::string TabLine(const std::vector<std::string>& cells);

// One row as comma-separated text: cells between commas, the line ended by CR LF. A cell
// holding a comma, a double quote or a line break is quoted, its quotes doubled.
std::string CommaLine(const std::vector<std::string>& cells);

// The cells of a pasted block: the bytes up to its first NUL or its end (a block need not
// be terminated), lines at "\n", cells at runs of tab, comma and line feed, each trimmed of
// white space. An empty line followed by another line stands for one empty cell.
std::vector<std::vector<std::string>> ParsePasteBlock(const char* data, size_t size);

}  // namespace kq::grid
