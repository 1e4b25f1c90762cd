// PDF output of print jobs: each page is a raster image placed on a page of the given
// size, its samples deflated (indexed when the page has at most 256 colours, as printed
// pages do); the file is written whole, atomically, when the job ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kr::print {

class PdfWriter {
 public:
  PdfWriter() = default;
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // Page size in points (1/72 inch).
  bool Open(const std::string& path, double widthPt, double heightPt);
  // One page from a BGRX raster covering the whole page.
  bool AddPage(const uint8_t* bits, int width, int height, int stride);
  // Finishes the file; false when anything failed on the way.
  bool Close();
  // Stops and removes the file.
  void Abort();
  bool isOpen() const { return open_; }

 private:
  // Starts the next object at the end of the file; its number.
  int BeginObject();

  bool open_ = false;
  std::string path_;
  double widthPt_ = 0, heightPt_ = 0;
  std::string data_;
  std::vector<size_t> offsets_;  // by object number
  std::vector<int> pages_;
};

// The folder print jobs go to: the program folder's "print/", created when missing.
std::string PrintFolder();
// A new file name in the print folder for a document: its name reduced to characters
// that are safe in a file name, then a number that makes it unique.
std::string NewPrintFile(const char* docName);

}  // namespace kr::print
