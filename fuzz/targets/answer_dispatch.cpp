// A whole quote-server answer as the client's dispatch takes it: unpacked when compressed,
// split when composite (members nested in members, compressed members too), each part
// handed to the handler of its type with its own length. A part inside the answer ends
// inside it; an unpacked part lives in a copy of its own, which the sanitizers watch. No
// frame is open, so nothing is shown.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/CommDispatch.h"

namespace {

const BYTE* g_begin = nullptr;
const BYTE* g_end = nullptr;

void Inside(const CNI_ReceiveData* rec, int length) {
  if (!rec || !rec->m_pData || length < 0 || (DWORD)length != rec->m_nReceived) std::abort();
  if (rec->m_nReceived > rec->m_nTotal) std::abort();
  const bool inside = rec->m_pData >= g_begin && rec->m_pData < g_end;
  if (inside && rec->m_nReceived > (DWORD)(g_end - rec->m_pData)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool hooked = [] {
    CommAnswerHooks& hooks = GetCommAnswerHooks();
    hooks.onLoginAnswer = [](CKqChildFrame*, CNI_ReceiveData* rec) -> long {
      Inside(rec, (int)rec->m_nReceived);
      return 0;
    };
    hooks.onServerAnswer = [](CKqChildFrame*, CNI_ReceiveData* rec) { Inside(rec, (int)rec->m_nReceived); };
    hooks.onFileAnswer = [](CKqChildFrame*, CNI_ReceiveData* rec, int n, DWORD) -> int {
      Inside(rec, n);
      return 0;
    };
    for (auto* slot : {&hooks.infoBrowse, &hooks.priceAlarm, &hooks.uniteAnalysis, &hooks.brokerList,
                       &hooks.historyWindow})
      *slot = [](CKqChildFrame*, CNI_ReceiveData* rec) { Inside(rec, (int)rec->m_nReceived); };
    return true;
  }();
  (void)hooked;
  std::vector<BYTE> answer(data, data + size);
  g_begin = answer.data();
  g_end = answer.data() + answer.size();
  CNI_ReceiveData rec{};
  rec.m_nSize = sizeof rec;
  rec.m_hHandle = 7;
  rec.m_lKind = 4;
  rec.m_nTotal = rec.m_nReceived = (DWORD)size;
  rec.m_pData = answer.data();
  kr::quote::net::OnCommData(nullptr, &rec);
  if (rec.m_pData != answer.data() || rec.m_nReceived != size) std::abort();
  return 0;
}
