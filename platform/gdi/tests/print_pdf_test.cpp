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

// A page of few colours goes in as an indexed image, one of more than 256 as RGB, and the
// file appears only when the job ends.
TEST(PrintPdf, PagesOfFewColoursAreIndexedAndOthersRgbAndTheFileComesWhole) {
  const int w = 40, h = 10;
  std::vector<uint8_t> few((size_t)w * h * 4, 0xFF), many((size_t)w * h * 4, 0);
  few[0] = few[1] = few[2] = 0;  // one black pixel on white
  for (int i = 0; i < w * h; ++i) many[(size_t)i * 4] = (uint8_t)i, many[(size_t)i * 4 + 1] = (uint8_t)(i >> 8);
  const std::string path = NewPrintFile("colours");
  PdfWriter pdf;
  ASSERT_TRUE(pdf.Open(path, 100, 25));
  ASSERT_TRUE(pdf.AddPage(few.data(), w, h, w * 4));
  ASSERT_TRUE(pdf.AddPage(many.data(), w, h, w * 4));
  EXPECT_FALSE(std::ifstream(path).good()) << "nothing on the disk before the job ends";
  ASSERT_TRUE(pdf.Close());
  const std::string bytes = ReadAll(path);
  EXPECT_EQ(PageTreeCount(bytes), 2);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(bytes, m, std::regex(R"(/Indexed /DeviceRGB 1 <000000FFFFFF>)"))) << "black, then white";
  EXPECT_NE(bytes.find("/ColorSpace /DeviceRGB"), std::string::npos) << "the page of 400 colours";
  EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

}  // namespace
}  // namespace kr::print
