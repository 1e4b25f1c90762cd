// Information plug-ins: libraries that turn information answers into display records
// through their one export "GetOutData".
#pragma once

#include <windows.h>
#include <afx.h>

#pragma pack(push, 1)
struct KqDLLOutputData {
  typedef char* (*AllocFunc)(long lLength, int nReserved);

  explicit KqDLLOutputData(char cFree = 1, AllocFunc pfnAlloc = NULL);
  // A copy of a record that owns its buffer gets a buffer of its own with the same bytes;
  // a record that does not own its buffer is copied as it stands.
  KqDLLOutputData(const KqDLLOutputData& o);
  KqDLLOutputData& operator=(const KqDLLOutputData& o);
  ~KqDLLOutputData() { Free(); }

  // A length of 0 or less frees the buffer; the current length keeps it untouched;
  // otherwise a new zero-filled buffer (from m_pfnAlloc when set).
  void Alloc(long lLength);
  void Free();
  int IsValid() const { return m_pData && m_lLength > 0; }
  int Copy(void* pSrc, int bNoCopy);
  int Copy(CString str);

  long m_lLength;
  char* m_pData;
  char m_cFree;
  AllocFunc m_pfnAlloc;
};
#pragma pack(pop)

typedef void*(WINAPI* KqGetOutDataFunc)(const KqDLLOutputData* pIn, KqDLLOutputData*& pOut, DWORD dwFlags);

class CKqDLLInterface {
 public:
  explicit CKqDLLInterface(CString strPath);
  ~CKqDLLInterface();
  // One interface holds one reference to its module.
  CKqDLLInterface(const CKqDLLInterface&) = delete;
  CKqDLLInterface& operator=(const CKqDLLInterface&) = delete;

  // 1 when the library is held (already, or now) and exports "GetOutData". A name
  // without a folder is looked for in the program folder only.
  int Load(CString strPath);
  void* GetOutData(const KqDLLOutputData* pIn, KqDLLOutputData*& pOut, DWORD dwFlags);

  HMODULE m_hModule;
  KqGetOutDataFunc m_pfnGetOutData;
};

// The interface of the information library "Tidings.dll" of the program folder.
CKqDLLInterface* GetTidingsApi();

extern char g_zetHttpDataReqIndex;
// Steps the index of the information requests (wrapping at 8 bits) and returns it.
char GetZetHttpDataReqIndex(char cStep);

namespace sysbench {
// A library name without a folder is taken from the program folder; a path as it is.
CString ProgramFolderLibrary(const CString& name);
}  // namespace sysbench
