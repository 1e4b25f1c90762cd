// The plug-in copies the input bytes upper-cased into the caller's output buffer and
// answers the output record for the flags 257, NULL for any others.
#include <cctype>
#include <cstring>

#include "InfoPlugin.h"

extern "C" __attribute__((visibility("default"))) void* GetOutData(const KqDLLOutputData* pIn,
                                                                   KqDLLOutputData*& pOut, DWORD dwFlags) {
  if (dwFlags != 257 || !pIn || !pOut || !pIn->m_pData || !pOut->m_pData) return NULL;
  long n = pIn->m_lLength < pOut->m_lLength ? pIn->m_lLength : pOut->m_lLength;
  for (long i = 0; i < n; ++i) pOut->m_pData[i] = (char)toupper((unsigned char)pIn->m_pData[i]);
  return pOut;
}

extern "C" __attribute__((visibility("default"))) int Zip(const char* source, const char* target) {
  return source && target && strcmp(source, target) != 0 ? 5 : -1;
}

extern "C" __attribute__((visibility("default"))) unsigned ZetSZipup(char* source, unsigned n, char* target,
                                                                     unsigned m) {
  unsigned k = n < m ? n : m;
  memcpy(target, source, k);
  return k;
}
