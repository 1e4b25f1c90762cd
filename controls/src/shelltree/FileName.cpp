/*
 * Keeps a path beside its drive, folder, name and extension, splitting again after the path is set
 * so that the getters only join ready parts; the type description and the existence test ask the
 * system instead.
 */
#include "FileName.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "path_parts.h"

CFileName::CFileName(CString path) : m_szPath(path) { Split(); }

CFileName::CFileName(const CFileName& other) : m_szPath(other.m_szPath) { Split(); }

CFileName& CFileName::operator=(const CFileName& other) {
  m_szPath = other.m_szPath;
  Split();
  return *this;
}

CFileName::~CFileName() = default;

void CFileName::SetFileName(CString path) {
  m_szPath = path;
  Split();
}

// The parts keep their punctuation, so joining them needs no separators: "C:\docs\a.txt" gives
// "C:", "\docs\", "a" and ".txt".
void CFileName::Split() { _splitpath(m_szPath, m_szDrive, m_szDir, m_szFname, m_szExt); }

CString CFileName::GetFileName() { return CString(m_szFname) + m_szExt; }

CString CFileName::GetRoot() { return CString(m_szDrive) + m_szDir; }

CString CFileName::GetFileTitle() { return CString(m_szFname); }

CString CFileName::GetDescription() {
  SHFILEINFOA sfi{};
  // Without a flag to go by attributes alone, the shell looks at the item itself; a failed query
  // gives an empty text.
  if (!SHGetFileInfoA(m_szPath, 0, &sfi, sizeof sfi, SHGFI_TYPENAME)) return CString();
  return CString(sfi.szTypeName);
}

bool CFileName::Exist() {
  CString path = m_szPath;
  int n = path.GetLength();
  // A folder is asked for by its name, not by what it holds.
  if (n > 1 && shelltree::EndsWithSeparator(path)) path = path.Left(n - 1);
  if (path.IsEmpty()) return false;
  WIN32_FIND_DATAA found{};
  HANDLE h = FindFirstFileA(path, &found);
  if (h == INVALID_HANDLE_VALUE) return false;
  // Finding one match answers the question, so the search ends here.
  FindClose(h);
  return true;
}
