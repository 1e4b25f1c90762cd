// The grid's paste parser on any block, terminated or not, and the text lines made from its
// cells: no cell holds a separator or outer blanks, the rows follow the line feeds before the
// first NUL, and a tab line keeps exactly one tab per cell.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "tables/grid/GridText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly size bytes on the heap, so a read past the block is caught.
  char* block = static_cast<char*>(std::malloc(size ? size : 1));
  if (size)
    std::memcpy(block, data, size);
  else
    block[0] = '\0';
  auto rows = kq::grid::ParsePasteBlock(block, size);

  const void* nul = std::memchr(block, '\0', size);
  const size_t text = nul ? static_cast<const char*>(nul) - block : size;
  size_t lines = 1;
  for (size_t i = 0; i < text; ++i) lines += block[i] == '\n';
  if (rows.size() != lines) std::abort();
  for (const auto& row : rows) {
    for (const std::string& cell : row) {
      if (cell.find_first_of("\t,\n") != std::string::npos) std::abort();
      if (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) std::abort();
    }
    const std::string tab = kq::grid::TabLine(row);
    size_t tabs = 0;
    for (char c : tab) tabs += c == '\t';
    if (tabs != row.size() || tab.size() < 2 || tab.compare(tab.size() - 2, 2, "\r\n") != 0) std::abort();
    kq::grid::CommaLine(row);
  }
  std::free(block);
  return 0;
}
