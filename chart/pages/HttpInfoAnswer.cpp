/*
 * Picks out the answer that matches the http packet index and the wanted kind, copies it into a
 * plug-in buffer and lets the plug-in fill a new InfoDataRet from the copy.
 */
#include "HttpInfoAnswer.h"

#include <cstring>

#include "InfoPlugin.h"
#include "InfoRequests.h"
#include "KqAnswer.h"

namespace kqinfo {

InfoDataRet* ReadHttpInfo(void* record, int kind) {
  if (record == nullptr) return nullptr;
  int length = 0;
  const DataHead* head = GetAnswerData(record, &length);
  if (head == nullptr || length <= 0) return nullptr;
  // For kind 3 a type of 0x0123 passes: low nibble 3, third nibble 1.
  if (head->m_index != (uint8_t)g_zetHttpDataReqIndex || (head->m_type & 0x000F) != kind ||
      (head->m_type & 0x0F00) != 0x0100)
    return nullptr;
  KqDLLOutputData in(1, nullptr);
  in.Alloc(length);
  if (!in.IsValid()) return nullptr;
  std::memcpy(in.m_pData, head, (size_t)length);
  auto* items = new InfoDataRet;
  KqDLLOutputData out(0, nullptr);
  out.m_pData = reinterpret_cast<char*>(items);
  out.m_lLength = (long)sizeof(InfoDataRet);
  KqDLLOutputData* pOut = &out;
  if (GetTidingsApi()->GetOutData(&in, pOut, 257) == nullptr) {
    delete items;
    return nullptr;
  }
  return items;
}

}  // namespace kqinfo
