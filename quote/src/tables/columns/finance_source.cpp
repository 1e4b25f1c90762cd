// The data-file manager answers finance records from the stock manager's table, so the
// program has one source of them whichever of the two a caller asks.
#include "StockManager.h"
#include "datavault/KqDisk.h"

namespace {
struct FinanceSourceRegistration {
  FinanceSourceRegistration() {
    CKqDisk::SetFinanceSource([](const CodeInfo* pCode) { return CStockManager::GetFinaceData(pCode, -1); });
  }
} g_financeSourceRegistration;
}  // namespace
