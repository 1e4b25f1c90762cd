// newface\face.ini and the pictures it names: the input up to the first NUL is the list,
// the rest is a picture file "p.bmp" that names in the list may point at.
#include <afxwin.h>

#include <FaceBmpMan.h>
#include <KqTools.h>

#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  size_t listSize = nul ? (size_t)(nul - data) : size;
  const std::string folder = kr::fuzz::Native(CKqTools::ZetGetCurrentExeBasePath() + "newface\\");
  kr::fuzz::Put(folder + "face.ini", data, listSize);
  if (nul) kr::fuzz::Put(folder + "p.bmp", nul + 1, size - listSize - 1);
  {
    CFaceBmpMan faces;
    for (DWORD kind = 0; kind < 4; ++kind) faces.GetImageList(kind).GetImageCount();
  }
  kr::fuzz::Remove(folder);
  return 0;
}
