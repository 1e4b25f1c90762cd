/*
 * Creates the logo control, loads and starts the picture, and registers that function with the
 * shell's hooks during static initialisation.
 */
#include "controls/picture/HomePicture.h"

#include <KqFilePath.h>
#include <Log.h>

#include "controls/picture/PictureEx.h"
#include "frame/host/ShellWindowHooks.h"

namespace kr::quote {

CWnd* CreateHomePicture(CWnd* parent, UINT id) {
  if (!parent || !::IsWindow(parent->GetSafeHwnd())) return nullptr;
  auto* picture = new CPictureEx;
  if (!picture->Create(nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(0, 0, 0, 0), parent, id)) {
    delete picture;
    return nullptr;
  }
  const CString path = CKqFilePath::GetPath(4) + "home.gif";
  // Draw's result is not tested: it is FALSE for an animation even when playing has begun. A
  // failed load still returns the control.
  if (picture->Load(path)) picture->Draw();
  else Log::info("home logo %s not read", (LPCTSTR)path);
  return picture;
}

namespace {
// The slot is filled before the shell can open anything.
const bool g_filled = [] {
  GetShellWindowHooks().createPictureEx = &CreateHomePicture;
  return true;
}();
}  // namespace

}  // namespace kr::quote
