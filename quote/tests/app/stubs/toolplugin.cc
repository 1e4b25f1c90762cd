// A user's plug-in of the external programs: its GetOutData answers the flags times 1000
// plus the length of the text it was given, and keeps that text for the test to read.
#include <cstdint>
#include <cstring>
#include <string>

#include "InfoPlugin.h"

namespace {
std::string g_lastText;
}

extern "C" __attribute__((visibility("default"))) void* GetOutData(const KqDLLOutputData* pIn,
                                                                   KqDLLOutputData*& pOut, DWORD dwFlags) {
  (void)pOut;
  g_lastText = pIn && pIn->m_pData ? std::string(pIn->m_pData) : std::string();
  return reinterpret_cast<void*>(static_cast<uintptr_t>(dwFlags) * 1000 + g_lastText.size());
}

extern "C" __attribute__((visibility("default"))) const char* ToolPluginLastText() { return g_lastText.c_str(); }
