// The interval statistics' tick answers on any bytes: 0x0601 and the 96-byte records of
// 0x0602/0x0607 are taken only as far as the bytes received hold them, then counted into
// the tick form's values.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialogs/statistics/AreaStatisticsDlg.h"
#include "fuzz_support.h"
#include "net/CommDispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: the answer type (0x0601, 0x0602, 0x0607 or another); byte 1: the received
  // fraction of the rest.
  static const uint16_t kTypes[] = {0x0601, 0x0602, 0x0607, 0x0201};
  const size_t body = size - 2;
  const size_t received = body * data[1] / 255;
  std::vector<uint8_t> answer(data + 2, data + 2 + received);
  static CAreaStatisticsDlg dlg(nullptr, nullptr, nullptr);
  if (answer.size() >= 8) {
    const uint16_t type = kTypes[data[0] & 3];
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 4, &dlg.m_nKey, 4);
  }
  CNI_ReceiveData rec{};
  rec.m_lKind = 4;
  rec.m_nTotal = (DWORD)answer.size();
  rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = answer.data();
  // Another type is passed over (1) and leaves the ticks of an earlier answer.
  const bool tickAnswer = (data[0] & 3) != 3;
  if (dlg.TakeAnswer(&rec) == 1 && tickAnswer && answer.size() >= 20) {
    const size_t record = (data[0] & 3) == 0 ? 24 : 96;
    const size_t first = (data[0] & 3) == 0 ? 20 : 28;
    if (!dlg.m_ayTicks.empty() && first + dlg.m_ayTicks.size() * record > answer.size()) std::abort();
  }
  return 0;
}
