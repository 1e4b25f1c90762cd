// Text, file-name and folder utilities of CKqTools.
#include <cstring>

#include <afxwin.h>

#include "KqTools.h"
#include "kr/gbk.h"
#include "kr/paths.h"
#include "sysbench_internal.h"

CString CKqTools::m_strUser;

namespace {

// Pieces of the text between the characters of the set, GBK characters kept whole.
void SplitAt(const CString& text, const char* set, CStringArray& out) {
  const int n = text.GetLength();
  LPCSTR p = text;
  int start = 0;
  for (int i = 0; i < n; ++i) {
    if (kr::IsGbkLead((unsigned char)p[i]) && i + 1 < n) {
      ++i;
      continue;
    }
    if (p[i] != '\0' && strchr(set, p[i])) {
      if (i > start) out.Add(CString(p + start, i - start));
      start = i + 1;
    }
  }
  if (n > start) out.Add(CString(p + start, n - start));
}

// Index of the first character of the set at or after from (GBK aware); -1 if none.
int FindOneOfFrom(const CString& s, int from, const char* set) {
  const int n = s.GetLength();
  LPCSTR p = s;
  for (int i = from; i < n; ++i) {
    if (kr::IsGbkLead((unsigned char)p[i]) && i + 1 < n) {
      ++i;
      continue;
    }
    if (strchr(set, p[i])) return i;
  }
  return -1;
}

int MakeFolderTree(const CString& path) {
  if (sysbench::PathExists(path)) return 1;
  CStringArray pieces;
  SplitAt(path, "\\/", pieces);
  // A path from the root keeps its leading separator.
  CString prefix = (path.GetLength() > 0 && sysbench::IsSeparator(path[0])) ? CString('\\') : CString();
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) {
    if (i > 0) prefix += '\\';
    prefix += pieces[i];
    if (!sysbench::PathExists(prefix) && !CreateDirectory(prefix, NULL)) return 0;
  }
  return 1;
}

}  // namespace

int CKqTools::AnalyzeStr(CString strText, const char* pszDelimiters, CStringArray& ayParts) {
  ayParts.RemoveAll();
  SplitAt(strText, pszDelimiters ? pszDelimiters : "", ayParts);
  return (int)ayParts.GetSize();
}

int CKqTools::ExchangeFileName(CString& strPath, char /*cUnused*/) {
  int nameStart = sysbench::LastSeparator(strPath) + 1;
  if (nameStart == 0 && strPath.GetLength() >= 2 && strPath[1] == ':') nameStart = 2;
  CString dir = strPath.Left(nameStart);
  CString name = strPath.Mid(nameStart);
  CString ext;
  int dot = name.ReverseFind('.');
  if (dot >= 0) {
    ext = name.Mid(dot);
    name = name.Left(dot);
  }
  int bad = FindOneOfFrom(name, 0, "/\\:*?\"<>|");
  if (bad >= 0) name = name.Left(bad);
  strPath = dir + name + ext;
  return 1;
}

int CKqTools::CreatPath(CString strPath, int bAllLevels) { return ZetCreatePath(strPath, bAllLevels); }

int ZetCreatePath(CString strPath, int bAllLevels) {
  if (sysbench::PathExists(strPath)) return 1;
  if (!bAllLevels) {
    CreateDirectory(strPath, NULL);
    return 1;
  }
  return MakeFolderTree(strPath);
}

int CKqTools::RemoveFolder(CString strFolder) {
  if (strFolder.IsEmpty()) return 0;
  if (!sysbench::PathExists(strFolder)) return 1;
  strFolder.Replace('/', '\\');
  strFolder.TrimRight('\\');
  strFolder += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFile(strFolder + "*.*", &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (strcmp(fd.cFileName, ".") == 0 || strcmp(fd.cFileName, "..") == 0) continue;
      CString entry = strFolder + fd.cFileName;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolder(entry);
      } else if (!DeleteFile(entry)) {
        break;
      }
    } while (FindNextFile(h, &fd));
    FindClose(h);
  }
  return RemoveDirectory(strFolder) ? 1 : 0;
}

int ZetLoadCustomResource(CString& strText, LPCSTR lpszName, LPCSTR lpszType) {
  // The caller's resource module: this library does not switch module state, so the
  // current one is the calling program's (or whatever library it made current).
  HINSTANCE module = AfxGetResourceHandle();
  if (module == NULL) return 0;
  HRSRC found = ::FindResource(module, lpszName, lpszType);
  if (found == NULL) return 0;
  DWORD size = ::SizeofResource(module, found);
  HGLOBAL loaded = ::LoadResource(module, found);
  const char* bytes = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  if (bytes == nullptr || size == 0) return 0;
  strText = CString(bytes, (int)size);
  return (int)size;
}

void CKqTools::WipeText(CString& s) {
  const int n = s.GetLength();
  if (n > 0) {
    // Volatile, so the clearing of a buffer about to be freed is not optimised away.
    volatile char* p = s.GetBuffer(n);
    for (int i = 0; i < n; ++i) p[i] = 0;
    s.ReleaseBuffer(0);
  }
  s.Empty();
}
