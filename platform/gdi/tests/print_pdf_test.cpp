#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "kr_test_support.h"
#include "print_pdf.h"

namespace kr::print {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The page count the PDF's own page tree states.
int PageTreeCount(const std::string& pdf) {
  std::smatch m;
  std::regex pages(R"(/Type\s*/Pages[^>]*?/Count\s+(\d+))");
  if (std::regex_search(pdf, m, pages)) return std::stoi(m[1]);
  std::regex reversed(R"(/Count\s+(\d+)[^>]*?/Type\s*/Pages\b)");
  if (std::regex_search(pdf, m, reversed)) return std::stoi(m[1]);
  return -1;
}

TEST(PrintPdf, TwoPagesMakeATwoPagePdf) {
  const int w = 83, h = 117;  // A4 at 10 dpi
  std::vector<uint8_t> page(static_cast<size_t>(w) * h * 4, 0xFF);
  std::string path = NewPrintFile("报表/../x");
  EXPECT_EQ(path.rfind(PrintFolder(), 0), 0u) << path;  // the name cannot leave the folder
  EXPECT_EQ(path.find("/../"), std::string::npos);
  PdfWriter pdf;
  ASSERT_TRUE(pdf.Open(path, 595.3, 841.9));
  ASSERT_TRUE(pdf.AddPage(page.data(), w, h, w * 4));
  page[0] = 0;
  ASSERT_TRUE(pdf.AddPage(page.data(), w, h, w * 4));
  ASSERT_TRUE(pdf.Close());
  std::string bytes = ReadAll(path);
  ASSERT_EQ(bytes.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(PageTreeCount(bytes), 2);
}

TEST(PrintPdf, AbortRemovesTheFile) {
  std::string path = NewPrintFile("");
  PdfWriter pdf;
  ASSERT_TRUE(pdf.Open(path, 100, 100));
  pdf.Abort();
  EXPECT_FALSE(std::ifstream(path).good());
  EXPECT_FALSE(pdf.AddPage(nullptr, 1, 1, 4));
}

}  // namespace
}  // namespace kr::print
