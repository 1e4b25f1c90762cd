/*
 * Builds the text of a version list from the files in a folder and writes it to disk on request.
 * Two directory passes collect version entries, which are then turned into one line in each of
 * three parallel sections. The text builder does no output of its own; the outer function supplies
 * the header and address from string resources, writes the result and reports it.
 */
#include "frame/services/VersionFile.h"

#include <KqFilePath.h>
#include <KqTools.h>
#include <ZetVersionInfo.h>

#include <cstring>

#include "infoservice/TextFile.h"

namespace kr::quote {

namespace {

// One pattern's files, each listed once under its own name.
void Collect(const CString& folder, bool programs, CArray<ZetFileVersion*, ZetFileVersion*>& out) {
  WIN32_FIND_DATAA found;
  HANDLE h = ::FindFirstFileA(folder + (programs ? "*" : "lib*.so"), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Names with a dot are left to the second pass; otherwise a lib*.so would be matched by "*"
    // too and be listed twice.
    if (programs && std::strchr(found.cFileName, '.')) continue;
    CZetVersionInfo::GetVersionInfo(folder + found.cFileName, out);
  } while (::FindNextFileA(h, &found));
  ::FindClose(h);
}

}  // namespace

CString VersionFileText(const CString& folder, const CString& header, const CString& httpAddress, int* count) {
  CArray<ZetFileVersion*, ZetFileVersion*> entries;
  Collect(folder, true, entries);
  Collect(folder, false, entries);
  // The base keeps its final slash: "a/b/c.dat" gives "a/b/". Without any slash it is empty and
  // the bare name remains.
  const int slash = httpAddress.ReverseFind('/');
  const CString base = slash >= 0 ? httpAddress.Left(slash + 1) : CString();
  CString version = "[version]\r\n", http = "[HTTP]\r\n", tcp = "[TCP]\r\n";
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    const ZetFileVersion* e = entries[i];
    const CString name = e->m_strFileName;
    version += name + "=" + CString(e->m_szVersion, (int)strnlen(e->m_szVersion, sizeof e->m_szVersion)) + "\r\n";
    http += name + "=" + base + name + "\r\n";
    tcp += name + "=" + name + "\r\n";
    // The entries belong to this function and are freed once their lines are written. The array
    // keeps its size, so the count below still holds.
    delete e;
  }
  if (count) *count = (int)entries.GetSize();
  CString text = header;
  // A header without a final line break would run into the "[version]" line.
  if (!text.IsEmpty() && text.Right(2) != "\r\n") text += "\r\n";
  return text + version + http + tcp;
}

}  // namespace kr::quote

int BuildVersionFile(CPtrList* pEntries, int bRegenerate) {
  if (bRegenerate) {
    CString header, address;
    header.LoadString(30660);
    address.LoadString(30655);
    const CString path = CKqFilePath::GetPath(4) + "HqVersion.dat";
    // The file is written whole, so the keys of files gone since the last run go with it.
    WriteTextFile(kr::quote::VersionFileText(CKqTools::ZetGetCurrentExeBasePath(), header, address, nullptr), path);
    // RemoveAll drops the pointers without deleting what they point to. The count is taken
    // afterwards, so a regenerating call returns 0.
    if (pEntries) pEntries->RemoveAll();
    CWnd* main = AfxGetMainWnd();
    ::MessageBoxA(main ? main->GetSafeHwnd() : nullptr, "文件产生成功: " + path, "提示", MB_OK | MB_ICONINFORMATION);
  }
  return pEntries ? (int)pEntries->GetCount() : 0;
}
