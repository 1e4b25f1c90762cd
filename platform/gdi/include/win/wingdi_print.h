// Printing: print jobs on a printer DC. Each page is drawn on a raster at the printer's
// resolution and becomes one page of a PDF file in the program folder's "print" folder
// (or the file DOCINFO names in lpszOutput).
#pragma once

#include "win/wintypes.h"

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

typedef BOOL(CALLBACK* ABORTPROC)(HDC, int);

typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
typedef DOCINFOA DOCINFO;
typedef DOCINFOA* LPDOCINFO;

KR_EXTERN_C int WINAPI StartDocA(HDC hdc, const DOCINFOA* di);
KR_EXTERN_C int WINAPI StartPage(HDC hdc);
KR_EXTERN_C int WINAPI EndPage(HDC hdc);
KR_EXTERN_C int WINAPI EndDoc(HDC hdc);
KR_EXTERN_C int WINAPI AbortDoc(HDC hdc);
KR_EXTERN_C int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc);
#define StartDoc StartDocA

// The old printer escapes, over the print-job calls. QUERYESCSUPPORT answers whether an
// escape is carried out on this DC; the page and document escapes work on printer DCs
// only; any other escape answers 0.
#define NEWFRAME 1
#define ABORTDOC 2
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
KR_EXTERN_C int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);

namespace kr {
// A printer DC with the given page size in millimetres (A4: 210 x 297) and resolution
// in dots per inch (600 when dpi <= 0). The name is what GetDeviceCaps-level callers see
// as the device; CreateDC("WINSPOOL", name, ...) gives the default page and resolution.
HDC CreatePrinterDC(const char* name, int widthMm = 210, int heightMm = 297, int dpi = 600);
// The file the last EndDoc on hdc wrote (native path), or "" before that.
const char* LastPrintFile(HDC hdc);
}  // namespace kr
