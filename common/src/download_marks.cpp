// Download file marks.
#include <windows.h>

#include <sys/stat.h>

#include <string>

#include "DownloadMarks.h"
#include "KqConfigBase.h"
#include "KqTools.h"
#include "kr/paths.h"

namespace {
// Takes a file's modification time and size as a mark and stores or fetches marks in a cfg file
// under the file's full path. File and cfg names holding a slash, a backslash or ".." are refused
// before they are appended to the folder, which must end in a separator.
bool SafeLeaf(const CString& name) {
  return name.Find('/') < 0 && name.Find('\\') < 0 && name.Find("..") < 0;
}
}  // namespace

// On failure it returns 0 and leaves pMark unchanged.
int CKqTools::ZetGetFileMarkInfo(TextMarkData* pMark, CString strFile) {
  if (!pMark) return 0;
  std::string native;
  kr::ResolvePath(strFile, &native);
  struct stat st;
  if (native.empty() || stat(native.c_str(), &st) != 0) return 0;
  pMark->m_lModifyTime = (DWORD)st.st_mtime;
  pMark->m_lZero = 0;
  pMark->m_lSize = (DWORD)st.st_size;
  return 1;
}

int CKqTools::ZetWriteMarkDataToCfg(TextMarkData* pMark, CString strFolder, CString strFile, CString strCfg) {
  if (!pMark || !SafeLeaf(strFile) || !SafeLeaf(strCfg)) return 0;
  return CKqConfigBase::WriteBinary(strFolder + strFile, "1", pMark, sizeof *pMark, strFolder + strCfg);
}

int CKqTools::ZetGetMarkDataToCfg(TextMarkData* pMark, CString strFolder, CString strFile, CString strCfg) {
  if (!pMark || !SafeLeaf(strFile) || !SafeLeaf(strCfg)) return 0;
  CString path = strFolder + strFile;
  if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
    // A NULL key deletes the whole section, so the mark of a vanished file goes too.
    WritePrivateProfileString(path, NULL, NULL, strFolder + strCfg);
    return 0;
  }
  return CKqConfigBase::ReadBinary(path, "1", pMark, sizeof *pMark, strFolder + strCfg);
}
