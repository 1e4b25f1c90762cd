// The information plug-in interface.
#include "InfoPlugin.h"

#include <cstdlib>
#include <cstring>

#include "KqTools.h"
#include "sysbench_internal.h"
#include "win/module.h"

// Loads a plug-in library, looks up its GetOutData function and passes data blocks through it.
// CKqDLLInterface holds the module from Load until its destructor, and KqDLLOutputData carries the
// bytes, with m_cFree deciding whether a block is freed and copied or merely shared. The request
// index below is a separate process-wide counter.
char g_zetHttpDataReqIndex = 0;

// A name with a separator or a drive letter is kept; a bare name gets the program's folder, so
// LoadLibrary does not search for it.
CString sysbench::ProgramFolderLibrary(const CString& name) {
  if (sysbench::LastSeparator(name) >= 0 || (name.GetLength() > 1 && name[1] == ':')) return name;
  return CKqTools::ZetGetCurrentExeBasePath() + name;
}

KqDLLOutputData::KqDLLOutputData(char cFree, AllocFunc)
    : m_lLength(0), m_pData(NULL), m_cFree(cFree), m_pfnAlloc(NULL) {}

KqDLLOutputData::KqDLLOutputData(const KqDLLOutputData& o)
    : m_lLength(0), m_pData(NULL), m_cFree(0), m_pfnAlloc(NULL) {
  *this = o;
}

KqDLLOutputData& KqDLLOutputData::operator=(const KqDLLOutputData& o) {
  if (this == &o) return *this;
  // Runs before m_cFree is overwritten, because the old flag tells whether the old block is owned.
  Free();
  m_cFree = o.m_cFree;
  m_pfnAlloc = o.m_pfnAlloc;
  if (o.m_cFree && o.m_pData && o.m_lLength > 0) {
    m_pData = static_cast<char*>(malloc((size_t)o.m_lLength));
    if (m_pData) {
      memcpy(m_pData, o.m_pData, (size_t)o.m_lLength);
      m_lLength = o.m_lLength;
    }
  } else {
    m_pData = o.m_pData;
    m_lLength = o.m_lLength;
  }
  return *this;
}

void KqDLLOutputData::Alloc(long lLength) {
  if (lLength <= 0) {
    Free();
    return;
  }
  // A block of the same size is kept with its old contents; only a fresh calloc block is zeroed.
  if (lLength == m_lLength && m_pData) return;
  Free();
  if (m_pfnAlloc) {
    m_pData = m_pfnAlloc(lLength, 0);
  } else {
    m_pData = static_cast<char*>(calloc((size_t)lLength, 1));
  }
  m_lLength = m_pData ? lLength : 0;
}

void KqDLLOutputData::Free() {
  if (!m_cFree) return;
  free(m_pData);
  m_pData = NULL;
  m_lLength = 0;
}

// Needs an allocated block, and pSrc must supply m_lLength bytes. With bNoCopy set only the
// pointers are checked.
int KqDLLOutputData::Copy(void* pSrc, int bNoCopy) {
  if (!pSrc || !m_pData) return 0;
  if (!bNoCopy && m_lLength > 0) memcpy(m_pData, pSrc, (size_t)m_lLength);
  return 1;
}

int KqDLLOutputData::Copy(CString str) {
  Alloc(str.GetLength() + 1);
  if (!IsValid() || m_lLength < str.GetLength() + 1) return 0;
  memcpy(m_pData, (LPCSTR)str, (size_t)str.GetLength());
  m_pData[str.GetLength()] = 0;
  return 1;
}

CKqDLLInterface::CKqDLLInterface(CString strPath) : m_hModule(NULL), m_pfnGetOutData(NULL) { Load(strPath); }

CKqDLLInterface::~CKqDLLInterface() {
  if (m_hModule) ::FreeLibrary(m_hModule);
}

int CKqDLLInterface::Load(CString strPath) {
  if (m_hModule) return 1;
  if (strPath.IsEmpty()) return 0;
  m_hModule = ::LoadLibrary(sysbench::ProgramFolderLibrary(strPath));
  if (!m_hModule) return 0;
  m_pfnGetOutData = reinterpret_cast<KqGetOutDataFunc>(::GetProcAddress(m_hModule, "GetOutData"));
  return m_pfnGetOutData ? 1 : 0;
}

void* CKqDLLInterface::GetOutData(const KqDLLOutputData* pIn, KqDLLOutputData*& pOut, DWORD dwFlags) {
  if (!m_pfnGetOutData) return NULL;
  return m_pfnGetOutData(pIn, pOut, dwFlags);
}

CKqDLLInterface* GetTidingsApi() {
  static CKqDLLInterface s_tidings("Tidings.dll");
  return &s_tidings;
}

char GetZetHttpDataReqIndex(char cStep) {
  // Unsigned addition wraps at 256: 250 plus 10 gives 4. A step of 0 reads the index unchanged.
  g_zetHttpDataReqIndex = (char)(unsigned char)((unsigned char)g_zetHttpDataReqIndex + (unsigned char)cStep);
  return g_zetHttpDataReqIndex;
}
