// CZetBmpProc::LoadFromFile, then what a loaded picture is used for: a region of one of
// its colours, and a save at another depth read back.
#include <afxwin.h>

#include <ZetBmpProc.h>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const WORD kDepths[] = {0, 1, 4, 8, 16, 24, 32, 12};
  const WORD depth = kDepths[data[0] & 7];
  std::string path = kr::fuzz::Put("picture.bmp", data + 1, size - 1);
  CZetBmpProc bmp;
  if (bmp.LoadFromFile(path.c_str())) {
    if (HRGN rgn = bmp.ExportRegion(RGB(255, 0, 255))) ::DeleteObject(rgn);
    std::string copy = kr::fuzz::Home() + "/copy.bmp";
    if (bmp.Save(copy.c_str(), depth)) {
      CZetBmpProc back;
      back.LoadFromFile(copy.c_str());
    }
  }
  kr::fuzz::Remove("picture.bmp");
  kr::fuzz::Remove("copy.bmp");
  return 0;
}
