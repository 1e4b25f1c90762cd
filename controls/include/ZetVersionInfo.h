// The version blocks of the suite's files on disk (ModuleVersion.h): one file's texts, or
// those of every file a pattern finds.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

struct ZetFileVersion {
  CString m_strFileName;  // without folder
  char m_szVersion[16];
};

class CZetVersionInfo {
 public:
  struct VersionInfoInFile {
    char szKey[64];          // the marker, set by the caller
    char szDescription[64];  // first text behind it
    char szVersion[16];      // second text behind it
  };
  static_assert(sizeof(VersionInfoInFile) == 144, "the record is 144 bytes");

  // The first place where the whole key (no terminator) lies inside data, or NULL.
  static char* FindString(char* data, unsigned long size, const char* key);
  // TRUE when the file holds info.szKey (even with no texts behind it).
  static int GetVersionFromFile(const char* path, VersionInfoInFile& info);
  // One line per matching file with a block: mode 1 "description(name)\tversion", else
  // the version. FALSE when nothing matches the pattern (lines untouched).
  static int GetVersionInfo(const char* pattern, CStringArray& lines, int mode);
  // One new entry per matching file with a block; the caller deletes them.
  static int GetVersionInfo(const char* pattern, CArray<ZetFileVersion*, ZetFileVersion*>& entries);

  // The marker this library searches for.
  static const char* Key();
};
