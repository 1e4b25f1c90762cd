// The market-data client's unpacking of a compressed answer (0x8001) as the dispatch does
// it for every answer and composite member: with the received length, or without one.
// A claim above the cap is refused whatever the data; what is unpacked is exactly the
// claimed length, and within the received bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/CommDispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool withLength = (data[0] & 1) == 0;
  std::vector<BYTE> answer(data + 1, data + size);
  if (answer.empty()) return 0;
  // Without a length the caller vouches for the header and the packed bytes it names.
  if (!withLength) {
    if (answer.size() < 12) return 0;
    int32_t packed = 0;
    std::memcpy(&packed, answer.data() + 4, 4);
    if (packed < 0 || (size_t)packed > answer.size() - 12) return 0;
  }
  CNI_ReceiveData rec{};
  rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
  rec.m_pData = answer.data();
  CNI_ReceiveData* r = withLength ? &rec : nullptr;
  int allocated = 0;
  const BYTE* p = UncompressPacket(answer.data(), withLength ? &r : nullptr, &allocated);
  const bool compressed = answer.size() >= 2 && answer[0] == 0x01 && answer[1] == 0x80;
  int32_t claim = 0;
  if (compressed && answer.size() >= 12) std::memcpy(&claim, answer.data() + 8, 4);
  if (p && compressed && (claim <= 0 || (DWORD)claim > kMaxUnpackedAnswer)) std::abort();  // past the cap
  if (p && allocated) {
    if (withLength && rec.m_nReceived != (DWORD)claim) std::abort();
    volatile BYTE last = p[claim - 1];  // the whole copy is there
    (void)last;
    delete[] p;
  }
  return 0;
}
