// The capture tool's two commands, the screenshot's file name and the BMP writer.
#include "dialogs/capture/ScreenShot.h"

#include <KqConfigBase.h>
#include <KqFilePath.h>

#include <cstring>
#include <string>

#include "dialogs/capture/CatchScreenDlg.h"
#include "frame/host/ShellWindowHooks.h"
#include "kr/paths.h"

namespace kr::quote {

namespace {

// The screen's colour depth as a BMP can hold it.
int FileDepth() {
  // Rounds the display's depth up to one of 1, 4, 8 or 24 bits, so 16-bit and 32-bit screens both
  // give 24.
  HDC screen = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  const int bits = ::GetDeviceCaps(screen, PLANES) * ::GetDeviceCaps(screen, BITSPIXEL);
  ::DeleteDC(screen);
  if (bits <= 1) return 1;
  if (bits < 5) return 4;
  if (bits < 9) return 8;
  return 24;
}

// Put16 and Put32 append the file header field by field, so no structure padding gets into its 14
// bytes.
void Put16(std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); }
void Put32(std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); }

int RunCaptureSlot(const ShellDialogArgs& args) { return RunScreenCapture(args.owner); }

// The initialiser runs during static initialisation and puts the capture command into the shell's
// hook table; the constant exists only to make that happen.
const bool g_filled = [] {
  GetShellWindowHooks().runDialog[(int)ShellDialog::ScreenCapture] = &RunCaptureSlot;
  return true;
}();

}  // namespace

BOOL SaveBitmapToFile(HBITMAP hBitmap, LPCSTR lpszPath) {
  BITMAP bm{};
  if (!hBitmap || !::GetObjectA(hBitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return FALSE;
  const int depth = FileDepth();
  // Four bytes per colour: 1024 for 8 bits, 8 for 1 bit, and no table at 24 bits.
  const uint32_t paletteBytes = depth < 24 ? 4u << depth : 0;
  // BMP rows are padded to 4 bytes: 101 pixels at 24 bits need 303 bytes and take 304.
  const uint32_t stride = ((uint32_t)bm.bmWidth * depth + 31) / 32 * 4;
  const uint32_t bitsBytes = stride * (uint32_t)bm.bmHeight;

  // The info header and its colour table, as GetDIBits fills them.
  std::string info(sizeof(BITMAPINFOHEADER) + paletteBytes, '\0');
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  BITMAPINFOHEADER head{};
  head.biSize = sizeof(BITMAPINFOHEADER);
  head.biWidth = bm.bmWidth;
  head.biHeight = bm.bmHeight;
  head.biPlanes = 1;
  head.biBitCount = (WORD)depth;
  head.biCompression = BI_RGB;
  bi->bmiHeader = head;
  std::string bits(bitsBytes, '\0');
  HDC dc = ::GetDC(nullptr);
  HPALETTE oldPal = ::SelectPalette(dc, (HPALETTE)::GetStockObject(DEFAULT_PALETTE), FALSE);
  ::RealizePalette(dc);
  // The positive height in the header asks for rows from the bottom up, the usual BMP order. The
  // bitmap must not be selected into a DC at this point.
  const int lines = ::GetDIBits(dc, hBitmap, 0, (UINT)bm.bmHeight, bits.data(), bi, DIB_RGB_COLORS);
  if (oldPal) ::SelectPalette(dc, oldPal, TRUE);
  ::ReleaseDC(nullptr, dc);
  if (lines <= 0) return FALSE;
  bi->bmiHeader = head;  // the header as built; the table is what the bits were fetched through

  std::string file;
  file.reserve(14 + info.size() + bits.size());
  file += "BM";
  Put32(file, 14 + (uint32_t)info.size() + bitsBytes);
  Put16(file, 0);
  Put16(file, 0);
  // The offset of the pixels: 14 + 40 = 54 when there is no colour table.
  Put32(file, 14 + (uint32_t)info.size());
  file += info;
  file += bits;
  std::string native;
  if (!kr::ResolvePath(lpszPath, &native)) return FALSE;
  return kr::WriteFileAtomically(native, file) ? TRUE : FALSE;
}

// Replaces what a Windows file name cannot hold with underscores, so the result can be joined to a
// folder path.
CString SafeFileNamePart(const CString& text) {
  CString out;
  const int n = text.GetLength();
  for (int i = 0; i < n; ++i) {
    const unsigned char c = (unsigned char)text[i];
    // Double-byte characters are copied whole, because a GBK trail byte can equal a backslash or a
    // bar and replacing it would break the character.
    if (kr::IsGbkLead(c) && i + 1 < n) {
      out += text.Mid(i, 2);
      ++i;
      continue;
    }
    // Two dots become one underscore, so "a..b" gives "a_b"; a single dot stays.
    if (c == '.' && i + 1 < n && text[i + 1] == '.') {
      out += '_';
      ++i;
      continue;
    }
    // The control range is tested first, which also catches a zero byte; strchr would match that
    // against its own terminator.
    if (c < 0x20 || c == 0x7F || std::strchr("\\/:*?\"<>|", c)) out += '_';
    else out += (char)c;
  }
  return out;
}

CString ScreenShotName(const CString& user, const CTime& when) {
  CString name;
  // The zero-padded fields run from year to second, so one user's names sort by time.
  name.Format("%s_%04d%02d%02d_%02d%02d%02d", (LPCSTR)SafeFileNamePart(user), when.GetYear(), when.GetMonth(),
              when.GetDay(), when.GetHour(), when.GetMinute(), when.GetSecond());
  return name;
}

int RunScreenCapture(CWnd* owner) {
  (void)owner;  // the tool covers the whole screen and answers to nobody
  CCatchScreenDlg dlg(nullptr);
  return (int)dlg.DoModal();
}

void CaptureScreenAndReport() {
  CCatchScreenDlg dlg(nullptr);
  // The picture is used only while dlg is alive, because its destructor frees a bitmap the
  // clipboard did not take.
  if (dlg.DoModal() != IDOK || !dlg.m_hCaptured) return;
  const DqtCommonalityInfo& info = g_DqtCommonalityInfo;
  // The length is bounded by the field's size, so a name that fills it without a terminator is not
  // read past its end.
  const CString user(info.m_szCommonUser, (int)strnlen(info.m_szCommonUser, sizeof info.m_szCommonUser));
  const CString name = ScreenShotName(user, CTime::GetCurrentTime());
  CString path;
  path.Format("%s%s.bmp", (LPCSTR)CKqFilePath::GetPath(28), (LPCSTR)name);
  SaveBitmapToFile(dlg.m_hCaptured, path);
  RunScreenReportWindow(path, name);
}

}  // namespace kr::quote
