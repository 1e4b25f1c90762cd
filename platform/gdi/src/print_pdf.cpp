/*
 * Builds a PDF in memory from page rasters and writes it out in one go. Open starts the text and
 * reserves objects 1 and 2, AddPage compresses a raster and appends an image, a content stream and
 * a page object, and Close adds the page tree, the catalogue and the cross-reference table before
 * the file is written. Object offsets are lengths of data_ at the moment an object begins, so text
 * may only be appended, not inserted. The order is Open, then the AddPage calls, then Close or
 * Abort. NewPrintFile separately finds an unused file name for a job.
 */
#include "print_pdf.h"

#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "kr/gbk.h"
#include "kr/paths.h"

namespace kr::print {

namespace {

// One row band at a time goes through the compressor: the image is never held whole in
// its converted form.
constexpr int kBandRows = 64;

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  // Output is cut off at 511 characters, so this suits short pieces only. Compressed samples are
  // added to the string directly, and the palette goes in one colour at a time.
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n > 0) out.append(buffer, (size_t)std::min(n, (int)sizeof buffer - 1));
}

// kTooManyColours isn't an error for the page: AddPage answers it by running DeflateImage again in
// RGB.
enum class Deflated { kDone, kTooManyColours, kFailed };

// The page's samples deflated into out: indexed, the palette made on the way, while the page
// holds at most 256 colours (a printed page does: no smoothing on the printer's raster);
// RGB when colours is null.
Deflated DeflateImage(const uint8_t* bits, int width, int height, int stride, std::vector<uint32_t>* colours,
                      std::string* out) {
  z_stream z{};
  // A printed page is long runs of one colour (the background, bars, lines): matching runs
  // only costs a fraction of the general search and packs such a page about as well.
  if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return Deflated::kFailed;
  std::unordered_map<uint32_t, uint8_t> index;
  const int sample = colours ? 1 : 3;
  // Sized for a full band; the last one may fill less. An indexed page 4960 pixels wide needs 4960
  // * 64 = 317440 bytes.
  std::vector<uint8_t> band((size_t)width * sample * kBandRows);
  std::vector<uint8_t> chunk(1 << 16);
  Deflated result = Deflated::kDone;
  for (int y0 = 0; y0 < height && result == Deflated::kDone; y0 += kBandRows) {
    const int rows = std::min(kBandRows, height - y0);
    uint8_t* o = band.data();
    for (int y = y0; y < y0 + rows && result == Deflated::kDone; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(bits + (size_t)y * stride);
      if (colours) {
        // This value can't equal a colour masked to 24 bits, so the first pixel of each row is
        // looked up. Repeats of the same colour after it skip the map.
        uint32_t last = 0xFFFFFFFFu;
        uint8_t at = 0;
        for (int x = 0; x < width; ++x) {
          // The unused top byte is dropped, or pixels that look the same could take separate
          // palette entries.
          const uint32_t c = row[x] & 0xFFFFFFu;
          if (c != last) {
            last = c;
            auto it = index.find(c);
            if (it == index.end()) {
              // A one-byte index reaches 256 entries, so the 257th distinct colour ends the
              // attempt. Until then the palette's size is the next index: the third new colour
              // gets 2.
              if (colours->size() == 256) {
                result = Deflated::kTooManyColours;
                break;
              }
              it = index.emplace(c, (uint8_t)colours->size()).first;
              colours->push_back(c);
            }
            at = it->second;
          }
          *o++ = at;
        }
      } else {
        for (int x = 0; x < width; ++x) {
          const uint32_t c = row[x];
          *o++ = (uint8_t)(c >> 16), *o++ = (uint8_t)(c >> 8), *o++ = (uint8_t)c;
        }
      }
    }
    if (result != Deflated::kDone) break;
    z.next_in = band.data();
    z.avail_in = (uInt)(o - band.data());
    // Only the last band ends the stream. A page of 150 rows goes in as 64, 64 and 22, with
    // Z_FINISH on the third.
    const int flush = y0 + rows >= height ? Z_FINISH : Z_NO_FLUSH;
    int rc;
    // A full chunk may mean more output is waiting, so deflate is called again, and the last band
    // goes on until Z_STREAM_END. A repeat call with nothing left returns Z_BUF_ERROR, which is
    // harmless and only adds zero bytes.
    do {
      z.next_out = chunk.data();
      z.avail_out = (uInt)chunk.size();
      rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) {
        result = Deflated::kFailed;
        break;
      }
      out->append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }
  deflateEnd(&z);
  return result;
}

}  // namespace

PdfWriter::~PdfWriter() {
  // A writer destroyed before Close drops its job and writes no file.
  if (open_) Abort();
}

bool PdfWriter::Open(const std::string& path, double widthPt, double heightPt) {
  if (open_ || widthPt <= 0 || heightPt <= 0 || path.empty()) return false;
  path_ = path;
  widthPt_ = widthPt;
  heightPt_ = heightPt;
  // The bytes above 127 on the second line tell other programs that the file is binary.
  data_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  offsets_.assign(3, 0);  // object 0 is free; 1 the page tree and 2 the catalogue, written last
  pages_.clear();
  open_ = true;
  return true;
}

// The offset is noted before the header text is added, so it points at the object's number. The
// first id is 3, as Open has already filled slots 0 to 2. The caller writes the body and the
// closing endobj.
int PdfWriter::BeginObject() {
  offsets_.push_back(data_.size());
  const int id = (int)offsets_.size() - 1;
  Append(data_, "%d 0 obj\n", id);
  return id;
}

bool PdfWriter::AddPage(const uint8_t* bits, int width, int height, int stride) {
  if (!open_ || !bits || width <= 0 || height <= 0) return false;
  std::vector<uint32_t> colours;
  std::string samples;
  Deflated made = DeflateImage(bits, width, height, stride, &colours, &samples);
  const bool indexed = made == Deflated::kDone;
  if (made == Deflated::kTooManyColours) {
    // The first attempt may already have left compressed bands here, and they must not end up in
    // front of the RGB stream.
    samples.clear();
    made = DeflateImage(bits, width, height, stride, nullptr, &samples);
  }
  if (made != Deflated::kDone) return false;

  // Nothing is added to data_ or offsets_ until compression has succeeded, so a failed page leaves
  // the document as it was.
  const int image = BeginObject();
  Append(data_, "<< /Type /XObject /Subtype /Image /Width %d /Height %d /BitsPerComponent 8 ", width, height);
  if (indexed) {
    // The format wants the highest index, not the number of colours: a black and white page writes
    // 1.
    Append(data_, "/ColorSpace [/Indexed /DeviceRGB %d <", (int)colours.size() - 1);
    for (uint32_t c : colours) Append(data_, "%02X%02X%02X", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    data_ += "> ] ";
  } else {
    data_ += "/ColorSpace /DeviceRGB ";
  }
  // The length covers the samples alone; the line break before endstream is not counted.
  Append(data_, "/Filter /FlateDecode /Length %zu >>\nstream\n", samples.size());
  data_ += samples;
  data_ += "\nendstream\nendobj\n";

  std::string content;
  // An image is drawn as a unit square, so this matrix stretches it over the whole page, about
  // 595.28 by 841.89 points for A4. The raster's resolution therefore doesn't affect the printed
  // size.
  Append(content, "q %.4f 0 0 %.4f 0 0 cm /Im0 Do Q\n", widthPt_, heightPt_);
  const int contents = BeginObject();
  Append(data_, "<< /Length %zu >>\nstream\n", content.size());
  data_ += content;
  data_ += "endstream\nendobj\n";

  const int page = BeginObject();
  // The parent is object 1, which Close writes later; its number is already fixed because Open
  // reserved it.
  Append(data_,
         "<< /Type /Page /Parent 1 0 R /MediaBox [0 0 %.4f %.4f] /Resources << /XObject << /Im0 %d 0 R >> >> "
         "/Contents %d 0 R >>\nendobj\n",
         widthPt_, heightPt_, image, contents);
  pages_.push_back(page);
  return true;
}

bool PdfWriter::Close() {
  if (!open_) return false;
  open_ = false;
  // Fills the slot reserved by Open. The page tree waits until now because it lists the pages and
  // their count.
  offsets_[1] = data_.size();
  data_ += "1 0 obj\n<< /Type /Pages /Kids [";
  for (int p : pages_) Append(data_, "%d 0 R ", p);
  Append(data_, "] /Count %zu >>\nendobj\n", pages_.size());
  offsets_[2] = data_.size();
  data_ += "2 0 obj\n<< /Type /Catalog /Pages 1 0 R >>\nendobj\n";
  const size_t xref = data_.size();
  // Readers find entries by position, so each must be exactly 20 bytes, including the space before
  // the line break. The count includes the free object 0: a document of one page has 6 entries.
  Append(data_, "xref\n0 %zu\n0000000000 65535 f \n", offsets_.size());
  for (size_t i = 1; i < offsets_.size(); ++i) Append(data_, "%010zu 00000 n \n", offsets_[i]);
  Append(data_, "trailer\n<< /Size %zu /Root 2 0 R >>\nstartxref\n%zu\n%%%%EOF\n", offsets_.size(), xref);
  const bool ok = WriteFileAtomically(path_, data_);
  // The text is released whether or not the write succeeded, so a failed Close can't be repeated.
  data_.clear();
  data_.shrink_to_fit();
  return ok;
}

void PdfWriter::Abort() {
  // Nothing reached the disk before Close: the job leaves no file.
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
  pages_.clear();
}

std::string PrintFolder() {
  std::string folder = ProgramFolder() + "print/";
  // The result is ignored because the folder usually exists already. The path ends in a slash, so
  // callers can add a file name directly.
  mkdir(folder.c_str(), 0755);
  return folder;
}

std::string NewPrintFile(const char* docName) {
  std::string base;
  for (const char* p = docName ? docName : ""; *p && base.size() < 64; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // The pair must be taken before the test for forbidden characters, because the second byte of
    // a GBK character can have the same value as a backslash or a bar. The length is tested before
    // each character, so a pair can bring the name to 65 bytes.
    if (kr::IsGbkLead(c) && p[1]) {  // double-byte characters are kept whole
      base += *p;
      base += *++p;
    } else if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) {
      // Control characters and those not allowed in Windows file names are replaced, so "a/b:c"
      // becomes "a_b_c".
      base += '_';
    } else {
      base += static_cast<char>(c);
    }
  }
  while (!base.empty() && (base.front() == '.' || base.front() == ' ')) base.erase(0, 1);
  // Reached for a null or empty name, and for one made up only of dots and spaces.
  if (base.empty()) base = "document";
  std::string folder = PrintFolder();
  static std::atomic<int> counter{0};
  // The process id separates running programs and the atomic counter separates calls within one,
  // as in "report-1234-1.pdf". A name already on disk, perhaps from an earlier process with the
  // same id, moves on to the next number.
  for (;;) {
    std::string path = folder + base + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf";
    if (access(path.c_str(), F_OK) != 0) return path;
  }
}

}  // namespace kr::print
