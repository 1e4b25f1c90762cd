// Quote answers and pushes as the order-entry bar forwards them to the trading container:
// only the records that arrived are forwarded, each record whole, with the count the
// record holds. Byte 0 bit 0 makes the answer the bar's own (its key and packet index),
// so that answers to its requests get past the key test; the rest is the answer.
#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bars/xiadan/ApiXiaDan.h"
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"
#include "fuzz_support.h"
#include "net/CommDispatch.h"

namespace {

// The container's window: every record must be its head and whole elements of one size.
class Container : public CWnd {
 public:
  size_t sent = 0, limit = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != QorrvanMessage()) return CWnd::WindowProc(message, wParam, lParam);
    const size_t size = (size_t)wParam;
    const char* record = reinterpret_cast<const char*>(lParam);
    if (size < 8 || record == nullptr) std::abort();
    int32_t count = 0;
    std::memcpy(&count, record + 4, 4);
    if (count < 1 || size - 8 > limit || (size - 8) % (size_t)count != 0) std::abort();
    unsigned sum = 0;
    for (size_t i = 0; i < size; ++i) sum += (unsigned char)record[i];
    sent += sum & 1;
    return 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static Container* container = [] {
    auto* c = new Container;
    c->CreateEx(0, AfxRegisterWndClass(0), "container", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    g_hDealgateWnd = c->GetSafeHwnd();
    return c;
  }();
  static CDlgToolBarInfoXiaDan bar;
  bar.m_nPacketIndex = 7;
  bar.m_nLastCommand = 2;
  std::vector<char> answer(data + 1, data + size);
  if ((data[0] & 1) && answer.size() >= 8) {
    answer[2] = (char)bar.m_nPacketIndex;
    const uint32_t key = (uint32_t)(uintptr_t)&bar;
    std::memcpy(answer.data() + 4, &key, 4);
  }
  CNI_ReceiveData rec{};
  rec.m_lKind = kCommComplete;
  rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
  container->limit = answer.size() >= 20 ? answer.size() - 20 : 0;
  bar.OnAnswer(0, (LPARAM)&rec);
  return 0;
}
