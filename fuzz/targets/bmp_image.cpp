// LoadBMPImage, the reader of every skin and picture file: with and without a palette,
// over a bitmap that already holds a picture.
#include <afxwin.h>

#include <FaceBmpMan.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool palette = data[0] & 1;
  std::string path = kr::fuzz::Put("picture.bmp", data + 1, size - 1);
  CBitmap bitmap;
  bitmap.Attach(::CreateBitmap(2, 2, 1, 32, nullptr));
  CPalette pal;
  if (CFaceBmpMan::LoadBMPImage(bitmap, path.c_str(), palette ? &pal : nullptr)) {
    BITMAP bm;
    bitmap.GetBitmap(&bm);
  }
  kr::fuzz::Remove("picture.bmp");
  return 0;
}
