/*
 * Writes an attachment's bytes to a uniquely named file in the temporary folder and opens it
 * unless its extension is on a list of runnable ones. The extension is cleaned first, and the same
 * cleaned text goes into the file name and the list check. An installed opener, held in one
 * function-local static, takes the place of the shell.
 */
#include "info/browser/AttachFile.h"

#include <afxwin.h>

#include <atomic>
#include <cctype>
#include <string>

#include "kr/paths.h"

namespace kr::quote::info {
namespace {
std::function<void(const CString&)>& Opener() {
  static std::function<void(const CString&)> opener;
  return opener;
}

// The extension as it may stand in a file name: a dot and letters or digits, else none.
CString CleanExtension(LPCTSTR ext) {
  CString e = ext ? ext : "";
  if (e.IsEmpty()) return e;
  // Both "pdf" and ".pdf" come out as ".pdf"; a second dot, as in "tar.gz", fails the loop below
  // and gives no extension.
  if (e[0] != '.') e = "." + e;
  if (e.GetLength() > 16) return CString();
  for (int i = 1; i < e.GetLength(); ++i)
    if (!std::isalnum((unsigned char)e[i])) return CString();
  return e;
}
}  // namespace

void SetAttachOpener(std::function<void(const CString&)> opener) { Opener() = std::move(opener); }

bool IsRunnableExtension(const CString& ext) {
  static const char* kRunnable[] = {".exe", ".com", ".bat", ".cmd", ".scr", ".pif", ".vbs", ".vbe", ".js",  ".jse",
                                    ".wsf", ".wsh", ".msi", ".msp", ".ps1", ".hta", ".cpl", ".jar", ".reg", ".lnk",
                                    ".sh",  ".py",  ".pl",  ".so",  ".dll", ".inf", ".scf", ".url", ".desktop"};
  CString e = ext;
  e.MakeLower();
  for (const char* r : kRunnable)
    if (e == r) return true;
  return false;
}

}  // namespace kr::quote::info

CString OpenAttachInTempFile(const void* pData, int nLength, LPCTSTR lpszExt) {
  char folder[MAX_PATH + 1] = "";
  DWORD n = ::GetTempPathA(MAX_PATH, folder);
  if (n == 0 || n > MAX_PATH) return CString();
  const CString ext = kr::quote::info::CleanExtension(lpszExt);
  static std::atomic<unsigned> s_next{0};
  CString path;
  HANDLE h = INVALID_HANDLE_VALUE;
  // The name is taken with its extension in one step: nothing else is left in the folder.
  for (int tries = 0; tries < 100 && h == INVALID_HANDLE_VALUE; ++tries) {
    // CREATE_NEW fails on an existing name, so a clash moves on to the next counter value. Process
    // 0x1234 starts with "attach12340000.pdf" for "pdf"; the mask makes numbers repeat after
    // 65536.
    path.Format("%sattach%lx%04x%s", folder, (unsigned long)::GetCurrentProcessId(), s_next++ & 0xFFFF, (LPCTSTR)ext);
    h = ::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (h == INVALID_HANDLE_VALUE) return CString();
  ::CloseHandle(h);
  std::string native;
  const char* bytes = static_cast<const char*>(pData);
  // A null pointer or a length of 0 or less writes an empty file. On failure the file created
  // above is deleted.
  if (!kr::ResolvePath(path, &native) ||
      !kr::WriteFileAtomically(native, std::string(bytes ? bytes : "", bytes && nLength > 0 ? (size_t)nLength : 0))) {
    ::DeleteFileA(path);
    return CString();
  }
  if (!kr::quote::info::IsRunnableExtension(ext)) {
    if (auto& open = kr::quote::info::Opener()) open(path);
    else {
      CWinApp* app = AfxGetApp();
      ::ShellExecuteA(app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr, nullptr, path, nullptr,
                      nullptr, SW_SHOWNORMAL);
    }
  }
  return path;
}
