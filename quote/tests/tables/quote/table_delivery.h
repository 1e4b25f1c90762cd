// The bytes of an answer handed to a table as the communication layer hands a finished one
// (tests and benchmarks alike); `received` cuts what arrived short of the whole.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "SysbenchMessages.h"
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"

namespace quotetest {

inline void Deliver(CKqGridTable& table, std::vector<char>& bytes, size_t received = (size_t)-1) {
  CNI_ReceiveData n{};
  n.m_nSize = 36;
  n.m_nEvent = kCommData;
  n.m_lKind = kCommComplete;
  n.m_nTotal = (DWORD)bytes.size();
  n.m_nReceived = (DWORD)std::min(received, bytes.size());
  n.m_pData = reinterpret_cast<const BYTE*>(bytes.data());
  table.SendMessage(g_nNotifyMessage, 0, reinterpret_cast<LPARAM>(&n));
}

}  // namespace quotetest
