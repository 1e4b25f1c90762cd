#include "datavault/KqDisk.h"

namespace {
// The data layer runs on the user-interface thread only, like its callers.
int g_live = 0;
bool g_shared = false;
CKqDisk::FinanceSource g_financeSource = nullptr;
}  // namespace

CKqDisk::CKqDisk() {
  ++g_live;
  g_shared = true;
}

CKqDisk::~CKqDisk() { --g_live; }

int CKqDisk::Delete() {
  if (g_live > 0) return 0;
  g_shared = false;
  return 1;
}

int CKqDisk::GetLiveCount() { return g_live; }
int CKqDisk::IsShared() { return g_shared ? 1 : 0; }

HisFinanceData* CKqDisk::GetFinaceData(const CodeInfo* pCode, int) {
  return pCode && g_financeSource ? g_financeSource(pCode) : nullptr;
}

void CKqDisk::SetFinanceSource(FinanceSource pfnSource) { g_financeSource = pfnSource; }
