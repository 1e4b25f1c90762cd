// Installs the shipped pictures as a client's installation has them.
#include "HostPictures.h"

#include <afx.h>

#include "KqFilePath.h"

namespace charthost {

bool ShipHostPictures() {
  const CString target = CKqFilePath::GetPath(24) + "icons_express.bmp";
  return ::CopyFile(CHART_RES_DIR "/icons_express.bmp", target, FALSE) != FALSE;
}

}  // namespace charthost
