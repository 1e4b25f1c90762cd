// Folders of the client, resolved from a small numeric folder id.
//
// Separators: the base path is the program folder exactly as GetModuleFileName reports
// it on this system (a native path with '/'), always ending with its separator. Folder
// and file names appended to it are written with '\', the Windows separator every caller
// of these functions splits and joins with; the platform file functions accept both, so
// a returned path such as "/opt/kr/Setting\" opens the same folder as "/opt/kr/Setting/".
// Code that looks for the last separator must accept both characters.
#pragma once

#include <afx.h>
#include <afxtempl.h>

struct CodeInfo;

// A path registered by a host under a 32-bit key. The library never fills the map
// itself; records belong to whoever registers them.
struct DataPathParam {
  DWORD m_dwKey = 0;
  CString m_strPath;
  CString m_strExtra;
};

typedef CMap<DWORD, DWORD, DataPathParam*, DataPathParam*> CDataPathMap;

class CKqFilePath {
 public:
  CKqFilePath() {}

  // The folder of the id (0 to 28; any other id is the default folder), created when
  // missing (all but id 11). Id 0 puts the market word of nMarketType before "Block".
  static CString GetPath(char cFolderId, short nMarketType = 0);
  // "HQ", "GG", "QH", "WH" or "" for the category bits of the market-type word.
  static CString GetPathByMarkType(short nMarketType);
  // GetPath with the code's market-type word; empty for a null code.
  static CString GetPathByCode(char cFolderId, const CodeInfo* pCode);
  // Setting folder + "TestConfig.ini".
  static CString GetTestConfig();
  static CString GetDataPath(DWORD dwKey);
  static CDataPathMap* GetPathList();
  static void InitPath() {}
  static void DeleteAllPath() {}
};

namespace kr::sysbench {
// Reads an entry of the calling program's profile through its application object.
// False (nothing read) while the program has no application object.
bool ReadAppProfile(LPCSTR section, LPCSTR entry, LPCSTR defaultValue, CString* value);
}  // namespace kr::sysbench
