#include "print_pdf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "kr/gbk.h"
#include "kr/paths.h"

namespace kr::print {

PdfWriter::~PdfWriter() {
  if (surface_) Close();
}

bool PdfWriter::Open(const std::string& path, double widthPt, double heightPt) {
  if (surface_ || widthPt <= 0 || heightPt <= 0) return false;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), widthPt, heightPt);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  surface_ = s;
  path_ = path;
  widthPt_ = widthPt;
  heightPt_ = heightPt;
  return true;
}

bool PdfWriter::AddPage(const uint8_t* bits, int width, int height, int stride) {
  if (!surface_ || !bits || width <= 0 || height <= 0) return false;
  auto* pdf = static_cast<cairo_surface_t*>(surface_);
  // Cairo's RGB24 is a native 32-bit xRGB word: B, G, R, X in memory on this machine,
  // the raster's own layout, so the page is used without a copy.
  cairo_surface_t* img = cairo_image_surface_create_for_data(const_cast<uint8_t*>(bits), CAIRO_FORMAT_RGB24,
                                                             width, height, stride);
  cairo_t* cr = cairo_create(pdf);
  cairo_scale(cr, widthPt_ / width, heightPt_ / height);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_show_page(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(img);
  return ok;
}

bool PdfWriter::Close() {
  if (!surface_) return false;
  auto* pdf = static_cast<cairo_surface_t*>(surface_);
  cairo_surface_finish(pdf);
  bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  surface_ = nullptr;
  return ok;
}

void PdfWriter::Abort() {
  if (!surface_) return;
  Close();
  std::remove(path_.c_str());
}

std::string PrintFolder() {
  std::string folder = ProgramFolder() + "print/";
  mkdir(folder.c_str(), 0755);
  return folder;
}

std::string NewPrintFile(const char* docName) {
  std::string base;
  for (const char* p = docName ? docName : ""; *p && base.size() < 64; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (kr::IsGbkLead(c) && p[1]) {  // double-byte characters are kept whole
      base += *p;
      base += *++p;
    } else if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
      base += '_';
    } else {
      base += static_cast<char>(c);
    }
  }
  while (!base.empty() && (base.front() == '.' || base.front() == ' ')) base.erase(0, 1);
  if (base.empty()) base = "document";
  std::string folder = PrintFolder();
  static std::atomic<int> counter{0};
  for (;;) {
    std::string path = folder + base + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf";
    if (access(path.c_str(), F_OK) != 0) return path;
  }
}

}  // namespace kr::print
