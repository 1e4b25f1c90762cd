/*
 * Brings up the outside updater: a running instance is only signalled through its named event,
 * otherwise the program file is looked for in the application folder and started with this
 * program's own file name and a 0.
 */
#include "app/Updater.h"

#include <windows.h>
#include <shellapi.h>

#include <afx.h>

#include "app/AppContext.h"

namespace {

// As the platform starts programs: the ".exe" may be missing on disk.
bool ProgramExists(const CString& path) {
  if (::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) return true;
  // More than four characters leaves a name before the extension: "Patchrun.exe" also passes when
  // only "Patchrun" exists.
  if (path.GetLength() > 4 && path.Right(4).CompareNoCase(".exe") == 0)
    return ::GetFileAttributes(path.Left(path.GetLength() - 4)) != INVALID_FILE_ATTRIBUTES;
  return false;
}

}  // namespace

void LaunchUpdater() {
  if (HANDLE running = ::OpenEvent(EVENT_MODIFY_STATE, FALSE, "KORRIN_PATCHRUN")) {
    ::SetEvent(running);
    ::CloseHandle(running);
    return;
  }
  CString updater = GetAppDir(0) + "Patchrun.exe";
  if (!ProgramExists(updater)) return;
  GetModulePath();
  const CString& file = GetAppContext().m_strModuleName;
  int dot = file.ReverseFind('.');
  CString name = dot >= 0 ? file.Left(dot) : file, ext = dot >= 0 ? file.Mid(dot) : CString();
  CString params;
  params.Format("%s%s %d", (LPCSTR)name, (LPCSTR)ext, 0);
  ::ShellExecute(nullptr, nullptr, updater, params, nullptr, SW_SHOW);
}
