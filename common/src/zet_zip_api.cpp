// Binding of the outside compression library.
#include "ZetZipApi.h"

#include "InfoPlugin.h"
#include "win/module.h"

// A null pointer means "not bound", and the wrappers below rely on that before Load has run.
CZetZipApi::CZetZipApi()
    : m_hModule(NULL),
      m_pfnZip(NULL),
      m_pfnUnZip(NULL),
      m_pfnZipMultiFiles(NULL),
      m_pfnZetZipup(NULL),
      m_pfnZetUnzip(NULL),
      m_pfnZetSZipup(NULL),
      m_pfnZetSUnzip(NULL) {}

CZetZipApi::~CZetZipApi() {
  if (m_hModule) ::FreeLibrary(m_hModule);
}

int CZetZipApi::Load() {
  // A second call returns here without another LoadLibrary, so the module is counted once and the
  // single FreeLibrary in the destructor balances it.
  if (m_hModule) return 1;
  m_hModule = ::LoadLibrary(sysbench::ProgramFolderLibrary("Bundler.dll"));
  // The handle stays null on failure, so a later call tries again.
  if (!m_hModule) return 0;
  // A missing export leaves its pointer null and Load still returns 1: success means the module is
  // loaded, not that each entry was found.
  m_pfnZip = reinterpret_cast<ZipFunc>(::GetProcAddress(m_hModule, "Zip"));
  m_pfnUnZip = reinterpret_cast<ZipFunc>(::GetProcAddress(m_hModule, "UnZip"));
  m_pfnZipMultiFiles = reinterpret_cast<ZipMultiFunc>(::GetProcAddress(m_hModule, "ZipMultiFiles"));
  m_pfnZetZipup = reinterpret_cast<BlockFunc>(::GetProcAddress(m_hModule, "ZetZipup"));
  m_pfnZetUnzip = reinterpret_cast<BlockFunc>(::GetProcAddress(m_hModule, "ZetUnzip"));
  m_pfnZetSZipup = reinterpret_cast<StaticBlockFunc>(::GetProcAddress(m_hModule, "ZetSZipup"));
  m_pfnZetSUnzip = reinterpret_cast<StaticBlockFunc>(::GetProcAddress(m_hModule, "ZetSUnzip"));
  return 1;
}

// The wrappers return 0 when their entry is not bound, so a caller cannot tell that from a 0
// returned by the library itself.
int CZetZipApi::Zip(const char* s, const char* t) { return m_pfnZip ? m_pfnZip(s, t) : 0; }
int CZetZipApi::UnZip(const char* a, const char* t) { return m_pfnUnZip ? m_pfnUnZip(a, t) : 0; }
int CZetZipApi::ZipMultiFiles(const char* a, const char** f, int n, const char* b, int o) {
  return m_pfnZipMultiFiles ? m_pfnZipMultiFiles(a, f, n, b, o) : 0;
}
unsigned CZetZipApi::ZetZipup(char* d, unsigned n, char** out) { return m_pfnZetZipup ? m_pfnZetZipup(d, n, out) : 0; }
unsigned CZetZipApi::ZetUnzip(char* d, unsigned n, char** out) { return m_pfnZetUnzip ? m_pfnZetUnzip(d, n, out) : 0; }
unsigned CZetZipApi::ZetSZipup(char* s, unsigned n, char* t, unsigned m) {
  return m_pfnZetSZipup ? m_pfnZetSZipup(s, n, t, m) : 0;
}
unsigned CZetZipApi::ZetSUnzip(char* s, unsigned n, char* t, unsigned m) {
  return m_pfnZetSUnzip ? m_pfnZetSUnzip(s, n, t, m) : 0;
}
