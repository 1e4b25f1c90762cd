// Accelerator tables, bitmaps, icons and cursors loaded from a module's resources.
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "kr/handle_table.h"
#include "kr/paths.h"
#include "kr/ui_internal.h"
#include "res_internal.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "win/system_bitmaps.h"
#include "win/winuser.h"

namespace {

// Row order matters: TranslateAcceleratorA acts on the first row that fits, so a later duplicate
// of a key is not reached.
struct AccelTable {
  std::vector<ACCEL> entries;
};

// Created on first use and not destroyed, so accelerator calls made while statics are torn down
// still find the table.
kr::HandleTable<AccelTable>& Accels() {
  static auto* t = new kr::HandleTable<AccelTable>(0x00D00000);
  return *t;
}

// Built byte by byte, so p needs no alignment: bytes 28 01 give 0x0128. The caller checks the
// range first.
uint32_t Le16(const uint8_t* p) { return (uint32_t)p[0] | ((uint32_t)p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }

// Bytes of a DIB's colour table, or -1 when the header is not one we take.
long ColorTableBytes(const BITMAPINFOHEADER& h) {
  // The caller reads the fields at their BITMAPINFOHEADER places, so a shorter, older header can't
  // be taken.
  if (h.biSize < sizeof(BITMAPINFOHEADER)) return -1;
  // A biClrUsed of 0 means a full palette: 4 bits per pixel give 16 colours, 64 bytes. Above 8
  // bits there is none unless the header counts one.
  long colors = h.biClrUsed ? (long)h.biClrUsed : (h.biBitCount <= 8 ? 1L << h.biBitCount : 0);
  if (colors > 256) return -1;
  // Behind a 40-byte header the three channel masks come as 12 extra bytes; they are counted with
  // the table.
  long extra = h.biCompression == 3 /* BI_BITFIELDS */ && h.biSize == 40 ? 12 : 0;
  return colors * 4 + extra;
}

// LR_LOADMAP3DCOLORS: the three grays images are drawn in become the user's 3-D colours,
// so toolbar and button pictures follow a changed colour scheme.
void Map3dColors(RGBQUAD* table, size_t count) {
  static const struct {
    BYTE gray;
    int sysColor;
  } kMap[] = {{128, COLOR_3DSHADOW}, {192, COLOR_3DFACE}, {223, COLOR_3DLIGHT}};
  for (size_t i = 0; i < count; ++i) {
    RGBQUAD& q = table[i];
    for (const auto& m : kMap) {
      // Only exact grays change; (192, 192, 191) stays as drawn.
      if (q.rgbRed != m.gray || q.rgbGreen != m.gray || q.rgbBlue != m.gray) continue;
      COLORREF c = GetSysColor(m.sysColor);
      q.rgbRed = GetRValue(c);
      q.rgbGreen = GetGValue(c);
      q.rgbBlue = GetBValue(c);
      // Stop at the first match. If the user's shadow colour were itself gray 192, going on would
      // turn it into the face colour.
      break;
    }
  }
}

// A DIB section from a packed DIB (header, colour table, bits); heightDiv 2 for the
// colour half of an icon image. nullptr when the bytes are short or not a DIB. Every
// bitmap is a DIB section keeping its own depth and colours, so LR_CREATEDIBSECTION
// needs nothing more; of the load flags only LR_LOADMAP3DCOLORS changes the result.
HBITMAP DibFromPacked(const uint8_t* p, size_t size, int heightDiv, const uint8_t** bitsEnd = nullptr,
                      UINT loadFlags = 0) {
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  // Copied out because p may not be aligned for the struct.
  std::memcpy(&h, p, sizeof h);
  long table = ColorTableBytes(h);
  if (table < 0 || h.biWidth <= 0 || h.biWidth > 32768 || h.biHeight == 0 || h.biPlanes != 1) return nullptr;
  if (h.biCompression != 0 && h.biCompression != 3) return nullptr;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  // A negative height marks rows stored top first; only its size counts here. For an icon image a
  // stored 64 becomes 32 colour rows.
  long height = (h.biHeight < 0 ? -(long)h.biHeight : (long)h.biHeight) / heightDiv;
  if (height <= 0 || height > 32768) return nullptr;
  // Rows are padded to 4 bytes: 17 pixels at 24 bits are 408 bits, so 13 words or 52 bytes.
  size_t stride = (((size_t)h.biWidth * (size_t)bpp + 31) / 32) * 4;
  size_t headerBytes = h.biSize + (size_t)table;
  size_t bitsBytes = stride * (size_t)height;
  // The first test must come first: it keeps the subtraction from wrapping, and subtracting avoids
  // a sum that could overflow.
  if (headerBytes > size || bitsBytes > size - headerBytes) return nullptr;
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + (size_t)table);
  std::memcpy(info.data(), p, sizeof(BITMAPINFOHEADER));
  std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), p + h.biSize, (size_t)table);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  // The copy holds just the plain header, so a longer source size must not remain, or the table
  // would be looked for too far on.
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // The divided height gets its sign back, so the section has the same row order as the source and
  // the bits can be copied as one block.
  bi->bmiHeader.biHeight = h.biHeight < 0 ? -(LONG)height : (LONG)height;
  bi->bmiHeader.biSizeImage = 0;
  // Deeper images hold colours in their pixels and have no palette to map. The change is made in
  // the copy, not in the module's data.
  if ((loadFlags & LR_LOADMAP3DCOLORS) && bpp <= 8) Map3dColors(bi->bmiColors, (size_t)table / 4);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) {
    if (bmp) DeleteObject(bmp);
    return nullptr;
  }
  std::memcpy(bits, p + headerBytes, bitsBytes);
  // Set only on success; for an icon image this is where the mask rows begin.
  if (bitsEnd) *bitsEnd = p + headerBytes + bitsBytes;
  return bmp;
}

// An icon or cursor from one image (packed DIB: colour rows then the AND mask rows).
HICON IconFromImage(const uint8_t* p, size_t size, bool icon, int hotX, int hotY) {
  const uint8_t* end = nullptr;
  // This call also checks the header, so the width and height read again below are known to be in
  // range.
  HBITMAP color = DibFromPacked(p, size, 2, &end);
  if (!color) return nullptr;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  long height = (h.biHeight < 0 ? -(long)h.biHeight : (long)h.biHeight) / 2;
  // The mask has one bit per pixel whatever the colour depth: 48 pixels take two words, 8 bytes a
  // row.
  size_t maskStride = (((size_t)h.biWidth + 31) / 32) * 4;
  size_t left = (size_t)(p + size - end);
  std::vector<uint8_t> maskInfo(sizeof(BITMAPINFOHEADER) + 8, 0);
  auto* mi = reinterpret_cast<BITMAPINFO*>(maskInfo.data());
  mi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  mi->bmiHeader.biWidth = h.biWidth;
  mi->bmiHeader.biHeight = (LONG)height;
  mi->bmiHeader.biPlanes = 1;
  mi->bmiHeader.biBitCount = 1;
  // Palette entry 0 is black from the zero fill; this makes entry 1 white and leaves its reserved
  // byte 0.
  std::memset(maskInfo.data() + sizeof(BITMAPINFOHEADER) + 4, 0xFF, 3);
  void* bits = nullptr;
  HBITMAP mask = CreateDIBSection(nullptr, mi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!mask || !bits) {
    DeleteObject(color);
    if (mask) DeleteObject(mask);
    return nullptr;
  }
  // A 32-bit image may leave its mask out; everything is then opaque.
  size_t want = maskStride * (size_t)height;
  std::memset(bits, 0, want);
  // Bounded by both the section and the input; mask rows the input lacks keep the zeros set above.
  std::memcpy(bits, end, std::min(want, left));
  ICONINFO ii{icon ? TRUE : FALSE, (DWORD)hotX, (DWORD)hotY, mask, color};
  HICON out = CreateIconIndirect(&ii);
  // CreateIconIndirect copies its bitmaps, so both are released here whether or not it succeeded.
  DeleteObject(mask);
  DeleteObject(color);
  return out;
}

// The image of a group (RT_GROUP_ICON / RT_GROUP_CURSOR) closest to cx × cy.
HICON LoadFromGroup(HINSTANCE inst, LPCSTR name, bool icon, int cx, int cy) {
  const void* data = nullptr;
  DWORD size = 0;
  if (!kr::res::Find(inst, icon ? RT_GROUP_ICON : RT_GROUP_CURSOR, name, &data, &size) || size < 6) return nullptr;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t count = Le16(p + 4);
  // A 6-byte header, then 14 bytes per image: three images need 48 bytes. Checked before any row
  // is read.
  if (6 + (size_t)count * 14 > size) return nullptr;
  if (cx <= 0) cx = 32;
  // A missing height follows the width, so 16 × 0 asks for 16 × 16.
  if (cy <= 0) cy = cx;
  int best = -1;
  long bestScore = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + i * 14;
    // Icon rows hold sizes in single bytes, where 0 stands for 256. Cursor rows hold words, and
    // their height counts the mask too, so 64 means 32.
    long w = icon ? (e[0] ? e[0] : 256) : (long)Le16(e);
    long h = icon ? (e[1] ? e[1] : 256) : (long)Le16(e + 2) / 2;
    long score = std::labs(w - cx) + std::labs(h - cy);
    // Strictly less, so a tie keeps the earlier image: for 32 × 32, both 16 × 16 and 48 × 48 score
    // 32. Colour depth plays no part.
    if (best < 0 || score < bestScore) {
      best = (int)i;
      bestScore = score;
    }
  }
  if (best < 0) return nullptr;
  // The row's last word is the id of the image, a resource of its own in the same module.
  uint32_t id = Le16(p + 6 + (size_t)best * 14 + 12);
  const void* img = nullptr;
  DWORD imgSize = 0;
  if (!kr::res::Find(inst, icon ? RT_ICON : RT_CURSOR, MAKEINTRESOURCE(id), &img, &imgSize)) return nullptr;
  const uint8_t* q = static_cast<const uint8_t*>(img);
  int hx = 0, hy = 0;
  if (!icon) {
    // A cursor image starts with its hot spot as two words; they are skipped so that q points at
    // the DIB header.
    if (imgSize < 4) return nullptr;
    hx = (int)Le16(q);
    hy = (int)Le16(q + 2);
    q += 4;
    imgSize -= 4;
  }
  return IconFromImage(q, imgSize, icon, hx, hy);
}

bool ReadWholeFile(LPCSTR name, std::string* out) {
  std::string native;
  // The caller's name is turned into a native path first; out is written only when the file could
  // be opened.
  if (!kr::ResolvePath(name, &native)) return false;
  std::ifstream f(native, std::ios::binary);
  if (!f) return false;
  std::stringstream ss;
  ss << f.rdbuf();
  *out = ss.str();
  return true;
}

HANDLE LoadImageFromFile(LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  std::string s;
  if (!ReadWholeFile(name, &s)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s.data());
  if (type == IMAGE_BITMAP) {
    // The 14 bytes of the file header are skipped; what follows is handled as a packed DIB, like a
    // bitmap resource.
    if (s.size() < 14 || p[0] != 'B' || p[1] != 'M') return nullptr;
    return DibFromPacked(p + 14, s.size() - 14, 1, nullptr, flags);
  }
  bool icon = type == IMAGE_ICON;
  // The second word tells icons (1) from cursors (2), so a file of the other kind is refused.
  if (s.size() < 6 || Le16(p) != 0 || Le16(p + 2) != (icon ? 1u : 2u)) return nullptr;
  uint32_t count = Le16(p + 4);
  // Rows are 16 bytes here, not 14 as in a group resource: they end in a 4-byte file offset
  // instead of a 2-byte id.
  if (count == 0 || 6 + (size_t)count * 16 > s.size()) return nullptr;
  if (cx <= 0) cx = 32;
  if (cy <= 0) cy = cx;
  int best = 0;
  long bestScore = -1;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 6 + i * 16;
    // In a file both kinds store sizes as bytes, and the height is not doubled, so nothing is
    // halved.
    long score = std::labs((e[0] ? e[0] : 256) - cx) + std::labs((e[1] ? e[1] : 256) - cy);
    if (bestScore < 0 || score < bestScore) {
      best = (int)i;
      bestScore = score;
    }
  }
  const uint8_t* e = p + 6 + best * 16;
  uint32_t size = Le32(e + 8), offset = Le32(e + 12);
  // Testing the offset first keeps the subtraction from wrapping.
  if (offset > s.size() || size > s.size() - offset) return nullptr;
  // The hot spot comes from the directory row, not from the image data as in a cursor resource. In
  // an icon's row these words mean something else, so 0 is passed.
  return IconFromImage(p + offset, size, icon, icon ? 0 : (int)Le16(e + 4), icon ? 0 : (int)Le16(e + 6));
}

// The range of the SC_ commands: SC_CLOSE, 0xF060, falls inside it.
bool IsSystemMenuCommand(UINT cmd) { return cmd >= 0xF000 && cmd <= 0xF1FF; }

}  // namespace

extern "C" {

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<AccelTable>();
  // The rows are copied, so the caller may free its array afterwards.
  t->entries.assign(paccel, paccel + cAccel);
  return (HACCEL)(uintptr_t)Accels().Add(t);
}

HACCEL LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
  const void* data = nullptr;
  DWORD size = 0;
  if (!lpTableName || !kr::res::Find(hInstance, RT_ACCELERATOR, lpTableName, &data, &size) || size < 8) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto t = std::make_shared<AccelTable>();
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Each stored row is 8 bytes: flags, key and command as words, then a word that is not read.
  for (DWORD off = 0; off + 8 <= size; off += 8) {
    uint32_t flags = Le16(p + off);
    t->entries.push_back({(BYTE)(flags & 0x7F), (WORD)Le16(p + off + 2), (WORD)Le16(p + off + 4)});
    // Bit 0x80 marks the last row and is masked off above, so it does not reach fVirt. Without the
    // mark the loop ends with the data.
    if (flags & 0x80) break;
  }
  return (HACCEL)(uintptr_t)Accels().Add(t);
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) { return Accels().Remove((uint32_t)(uintptr_t)hAccel) ? TRUE : FALSE; }

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  auto t = Accels().Get((uint32_t)(uintptr_t)hAccelSrc);
  if (!t) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // With no buffer the call only asks for the number of rows, and cAccelEntries is ignored.
  if (!lpAccelDst) return (int)t->entries.size();
  int n = std::min(cAccelEntries, (int)t->entries.size());
  for (int i = 0; i < n; ++i) lpAccelDst[i] = t->entries[(size_t)i];
  return n;
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  auto t = Accels().Get((uint32_t)(uintptr_t)hAccTable);
  if (!t || !lpMsg || !hWnd) return 0;
  UINT m = lpMsg->message;
  bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !chr) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // The system messages already imply Alt; for the plain ones the key state decides.
  bool alt = m == WM_SYSKEYDOWN || m == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
  for (const ACCEL& a : t->entries) {
    bool virt = a.fVirt & FVIRTKEY;
    // Virtual-key rows answer only key-down messages and character rows only character messages,
    // so 'A' as a character can't fire a row for the A key.
    if (virt != key || a.key != (WORD)lpMsg->wParam) continue;
    // Shift and Ctrl must match exactly, so a Ctrl+S row ignores Ctrl+Shift+S. Character rows skip
    // this, since the character already reflects those keys.
    if (virt && (shift != !!(a.fVirt & FSHIFT) || ctrl != !!(a.fVirt & FCONTROL))) continue;
    if (alt != !!(a.fVirt & FALT)) continue;
    // System commands must arrive as WM_SYSCOMMAND to act like the window menu; the 1 in the other
    // branch's high word tells an accelerator from a menu choice.
    if (IsSystemMenuCommand(a.cmd))
      SendMessageA(hWnd, WM_SYSCOMMAND, a.cmd, 0);
    else
      SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    // Reports the message as handled whatever the window returned, so the caller's loop does not
    // dispatch it too.
    return 1;
  }
  return 0;
}

}  // extern "C"

namespace {

HBITMAP LoadBitmapResource(HINSTANCE hInstance, LPCSTR lpBitmapName, UINT flags) {
  const void* data = nullptr;
  DWORD size = 0;
  if (!lpBitmapName || !kr::res::Find(hInstance, RT_BITMAP, lpBitmapName, &data, &size)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return DibFromPacked(static_cast<const uint8_t*>(data), size, 1, nullptr, flags);
}

}  // namespace

extern "C" {

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  // Only a null module asks for the system's check mark; the same number with a module is looked
  // up in its resources.
  if (!hInstance && IS_INTRESOURCE(lpBitmapName) && LOWORD((ULONG_PTR)lpBitmapName) == OBM_CHECK) {
    // Rows of 16 bits, word aligned, most significant bit leftmost; the mark is 0.
    static const WORD kRows[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFEFF, 0xFCFF, 0xB8FF, 0x91FF,
                                   0x83FF, 0xC7FF, 0xEFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    BYTE bits[32];
    // High byte first, since a bitmap row is read from its first byte: 0xB8FF becomes B8 FF.
    for (int y = 0; y < 16; ++y) bits[y * 2] = (BYTE)(kRows[y] >> 8), bits[y * 2 + 1] = (BYTE)kRows[y];
    return CreateBitmap(16, 16, 1, 1, bits);
  }
  return LoadBitmapResource(hInstance, lpBitmapName, 0);
}

HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!lpIconName) return nullptr;
  if (!hInstance) {
    HICON std = kr::res::StandardIcon(lpIconName, 32);
    if (!std) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return std;
  }
  HICON h = LoadFromGroup(hInstance, lpIconName, true, 32, 32);
  if (!h) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return h;
}

HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (!lpCursorName) return nullptr;
  // Without a module the name is one of the standard cursors, not a resource of the program.
  if (!hInstance) return kr::ui::StandardCursor(lpCursorName);
  HCURSOR h = LoadFromGroup(hInstance, lpCursorName, false, 32, 32);
  if (!h) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return h;
}

HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (!name || type > IMAGE_CURSOR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (fuLoad & LR_LOADFROMFILE) {
    // A file needs a name in text; a number packed into the pointer must not be read as a string.
    if (IS_INTRESOURCE(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    return LoadImageFromFile(name, type, cx, cy, fuLoad);
  }
  if (type == IMAGE_BITMAP) return LoadBitmapResource(hInst, name, fuLoad);
  if (!hInst && type == IMAGE_ICON) {
    // With no width given the icon is 32 pixels; StandardIcon gives the small one for 16 or less.
    HICON std = kr::res::StandardIcon(name, cx > 0 ? cx : 32);
    if (!std) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return std;
  }
  // Bitmaps and icons have returned by now, so only cursors get here; the size asked for is not
  // used.
  if (!hInst) return (HANDLE)LoadCursorA(nullptr, name);
  // Sizes of 0 pass through unchanged, as LoadFromGroup puts in the defaults.
  HICON h = LoadFromGroup(hInst, name, type == IMAGE_ICON, cx, cy);
  if (!h) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return h;
}

}  // extern "C"
