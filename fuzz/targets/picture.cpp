// Picture files of every format the platform reads (BMP, PNG, JPEG, GIF): decoded from
// memory, loaded from a file as a bitmap and as an icon at their own and at other sizes,
// and read by the drawing library's file reader.
#include <windows.h>
#include <kr/image_file.h>
#include <gdiplus.h>

#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE mode = data[0];
  ++data, --size;
  kr::gdi::Image img;
  std::string error;
  switch (mode & 3) {
    case 0: kr::gdi::DecodeBmp(data, size, &img, &error); break;
    case 1: kr::gdi::DecodeJpeg(data, size, &img, &error); break;
    case 2: kr::gdi::DecodeGif(data, size, &img, &error); break;
    default: break;
  }
  std::string path = kr::fuzz::Put("picture.img", data, size);
  static const int kSides[] = {0, 1, 7, 32};
  int cx = kSides[(mode >> 2) & 3], cy = kSides[(mode >> 4) & 3];
  UINT flags = (mode & 0x40) ? LR_MONOCHROME : 0;
  if (HANDLE h = kr::gdi::LoadImageFile(path.c_str(), IMAGE_BITMAP, cx, cy, flags)) DeleteObject((HGDIOBJ)h);
  if (HANDLE h = kr::gdi::LoadImageFile(path.c_str(), IMAGE_ICON, cx, cy, flags | LR_DEFAULTSIZE))
    DestroyIcon((HICON)h);
  if (mode & 0x80) {
    std::u16string wide(path.begin(), path.end());  // the run's folder is ASCII
    delete Gdiplus::Bitmap::FromFile(wide.c_str());
  }
  kr::fuzz::Remove("picture.img");
  return 0;
}
