// Facts of a PDF file a print job wrote, read from its text: enough for tests that check
// what was printed without a PDF library.
#pragma once

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace kr::test {

// The page count of the file's page tree, or -1 when the file is no PDF or names none.
inline int PdfPageCount(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string pdf((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (pdf.rfind("%PDF-", 0) != 0) return -1;
  std::smatch m;
  if (std::regex_search(pdf, m, std::regex(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))"))) return std::stoi(m[1]);
  if (std::regex_search(pdf, m, std::regex(R"(/Count\s+(\d+)[^>]*?/Type\s*/Pages\b)"))) return std::stoi(m[1]);
  return -1;
}

}  // namespace kr::test
