// Printer DCs and print jobs: a page raster at the printer's resolution, one PDF page per
// EndPage.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gdi_internal.h"
#include "kr/gdi_raster.h"
#include "kr/paths.h"
#include "print_pdf.h"
#include "win/wingdi.h"

namespace {

// State of one printer DC. The raster points into pixels, so that vector must not be resized once
// the DC exists. inPage is true only while inDoc is.
struct Printer {
  std::string name;
  int widthMm = 210, heightMm = 297, dpi = 600;
  std::vector<uint8_t> pixels;
  kr::gdi::Raster raster;
  kr::gdi::DeviceInfo info;
  std::unique_ptr<kr::print::PdfWriter> pdfWriter = std::make_unique<kr::print::PdfWriter>();
  kr::print::PdfWriter& pdf() { return *pdfWriter; }
  std::string path;
  std::string lastFile;
  bool inDoc = false;
  bool inPage = false;
  int pages = 0;
  ABORTPROC abortProc = nullptr;

  void ClearPage() { std::memset(pixels.data(), 0xFF, pixels.size()); }
};

// Guards the printer map and the state inside it. It isn't recursive, so a function holding it
// must not call another one here that locks.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::map<HDC, Printer>& Printers() {
  static std::map<HDC, Printer> printers;
  return printers;
}
// Call with the mutex held. The pointer stays good until ReleasePrinter erases the entry.
Printer* Find(HDC hdc) {
  auto it = Printers().find(hdc);
  return it == Printers().end() ? nullptr : &it->second;
}

}  // namespace

namespace kr {

HDC CreatePrinterDC(const char* name, int widthMm, int heightMm, int dpi) {
  if (dpi <= 0) dpi = 600;
  if (widthMm <= 0 || heightMm <= 0 || widthMm > 2000 || heightMm > 2000 || dpi > 2400) return nullptr;
  // Millimetres to pixels in whole numbers, rounded down: 210 mm at 600 dpi is 210 * 600 * 10 /
  // 254 = 4960, and 297 mm is 7015.
  int w = static_cast<int>(widthMm * static_cast<long long>(dpi) * 10 / 254);
  int h = static_cast<int>(heightMm * static_cast<long long>(dpi) * 10 / 254);
  Printer p;
  p.name = name ? name : "";
  p.widthMm = widthMm, p.heightMm = heightMm, p.dpi = dpi;
  // An A4 page at 600 dpi takes about 139 MB, so running out of memory is treated as an ordinary
  // failure that returns null.
  try {
    p.pixels.assign(static_cast<size_t>(w) * h * 4, 0xFF);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  p.raster = gdi::Raster{p.pixels.data(), w, h, w * 4};
  p.info.technology = DT_RASPRINTER;
  p.info.dpiX = p.info.dpiY = dpi;
  p.info.physicalWidth = w;
  p.info.physicalHeight = h;
  HDC hdc = gdi::CreateDCOnRaster(p.raster, p.info);
  if (!hdc) return nullptr;
  std::lock_guard<std::mutex> lock(Mutex());
  Printer& slot = Printers()[hdc];
  slot = std::move(p);
  // The vector moved with its buffer; the raster still points at it.
  return hdc;
}

namespace gdi {
void ReleasePrinter(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto it = Printers().find(hdc);
  if (it == Printers().end()) return;
  // A job still open when its DC goes never completes: its partial file is removed.
  if (it->second.inDoc) it->second.pdf().Abort();
  // Erasing the entry frees the pixels that the DC's raster points to, so nothing may draw through
  // this handle afterwards. Handles that aren't printers returned earlier without effect.
  Printers().erase(it);
}
}  // namespace gdi

const char* LastPrintFile(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  return p ? p->lastFile.c_str() : "";
}

}  // namespace kr

// A printer holds one job at a time, so a second start before EndDoc or AbortDoc fails. The file
// is the caller's lpszOutput if one is given, otherwise a new name built from the document name.
KR_EXTERN_C int WINAPI StartDocA(HDC hdc, const DOCINFOA* di) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p || p->inDoc) return SP_ERROR;
  std::string path;
  if (di && di->lpszOutput && *di->lpszOutput) {
    if (!kr::ResolvePath(di->lpszOutput, &path)) return SP_ERROR;
  } else {
    path = kr::print::NewPrintFile(di && di->lpszDocName ? di->lpszDocName : "document");
  }
  // PDF sizes are in points, 72 to the inch, so 210 mm becomes about 595.28.
  double wPt = p->widthMm * 72.0 / 25.4, hPt = p->heightMm * 72.0 / 25.4;
  if (!p->pdf().Open(path, wPt, hPt)) return SP_ERROR;
  // The job's state is changed only after Open succeeds, so a failed start leaves the printer
  // ready for another try.
  p->path = path;
  p->inDoc = true;
  p->inPage = false;
  p->pages = 0;
  // One count shared by all printers and protected by the mutex; the first job is number 1.
  static int jobs = 0;
  return ++jobs;
}

KR_EXTERN_C int WINAPI StartPage(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p || !p->inDoc || p->inPage) return SP_ERROR;
  // The same raster serves each page, so it is set back to white or the previous page would show
  // through.
  p->ClearPage();
  p->inPage = true;
  return 1;
}

KR_EXTERN_C int WINAPI EndPage(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p || !p->inDoc || !p->inPage) return SP_ERROR;
  // Cleared before the page is added, so the caller can start another page even if this one fails.
  p->inPage = false;
  if (!p->pdf().AddPage(p->raster.bits, p->raster.width, p->raster.height, p->raster.stride)) return SP_OUTOFDISK;
  ++p->pages;
  return 1;
}

KR_EXTERN_C int WINAPI EndDoc(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p || !p->inDoc) return SP_ERROR;
  // A page still open is added first, so a caller that leaves out the last EndPage keeps its
  // content.
  if (p->inPage) {
    p->inPage = false;
    if (p->pdf().AddPage(p->raster.bits, p->raster.width, p->raster.height, p->raster.stride)) ++p->pages;
  }
  // The job is over even if writing fails below, and a new one can start. lastFile changes only on
  // success, so until then it names the previous finished file.
  p->inDoc = false;
  if (!p->pdf().Close()) return SP_OUTOFDISK;
  p->lastFile = p->path;
  return 1;
}

KR_EXTERN_C int WINAPI AbortDoc(HDC hdc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p || !p->inDoc) return SP_ERROR;
  p->pdf().Abort();
  p->inDoc = p->inPage = false;
  return 1;
}

KR_EXTERN_C int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  std::lock_guard<std::mutex> lock(Mutex());
  Printer* p = Find(hdc);
  if (!p) return SP_ERROR;
  p->abortProc = proc;
  return 1;
}

namespace {
bool IsPrinterDc(HDC hdc) { return GetDeviceCaps(hdc, TECHNOLOGY) == DT_RASPRINTER; }
// The printer codes that Escape accepts, and its answer to QUERYESCSUPPORT. A code added to the
// switch in Escape must be added here too, or it is refused before getting there.
bool PrinterEscape(int code) {
  switch (code) {
    case NEWFRAME:
    case ABORTDOC:
    case SETABORTPROC:
    case STARTDOC:
    case ENDDOC:
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET:
      return true;
    default:
      return false;
  }
}
}  // namespace

KR_EXTERN_C int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut) {
  if (iEscape == QUERYESCSUPPORT) {
    // The input holds the code being asked about. It is copied out because the caller's pointer
    // need not be aligned for an int.
    if (!pvIn || cjIn < (int)sizeof(int)) return 0;
    int asked = 0;
    memcpy(&asked, pvIn, sizeof asked);
    if (asked == QUERYESCSUPPORT) return 1;
    return PrinterEscape(asked) && IsPrinterDc(hdc) ? 1 : 0;
  }
  if (!PrinterEscape(iEscape) || !IsPrinterDc(hdc)) return 0;
  // No lock is taken here: the job functions called below lock the mutex themselves, and holding
  // it already would deadlock.
  switch (iEscape) {
    case NEWFRAME:
      return EndPage(hdc) > 0 && StartPage(hdc) > 0 ? 1 : SP_ERROR;
    case ABORTDOC:
      return AbortDoc(hdc) > 0 ? 1 : SP_ERROR;
    case SETABORTPROC:
      return SetAbortProc(hdc, (ABORTPROC)(const void*)pvIn) > 0 ? 1 : SP_ERROR;
    case STARTDOC: {
      // The input is the document name, cjIn bytes long.
      std::string name = pvIn && cjIn > 0 ? std::string(pvIn, strnlen(pvIn, (size_t)cjIn)) : std::string();
      // With no output file set, StartDocA picks the path itself; an empty name ends up as
      // "document". The name string must live until that call returns.
      DOCINFOA di{sizeof di, name.c_str(), nullptr, nullptr, 0};
      return StartDocA(hdc, &di) > 0 ? 1 : SP_ERROR;
    }
    case ENDDOC:
      return EndDoc(hdc) > 0 ? 1 : SP_ERROR;
    case GETPHYSPAGESIZE:
    case GETPRINTINGOFFSET: {
      if (!pvOut) return 0;
      bool size = iEscape == GETPHYSPAGESIZE;
      POINT p{GetDeviceCaps(hdc, size ? PHYSICALWIDTH : PHYSICALOFFSETX),
              GetDeviceCaps(hdc, size ? PHYSICALHEIGHT : PHYSICALOFFSETY)};
      // The buffer's size isn't passed in, so the caller must provide room for a whole POINT.
      memcpy(pvOut, &p, sizeof p);
      return 1;
    }
  }
  return 0;
}
