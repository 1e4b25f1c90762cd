// The status monitor's description of a packet, sent or received: composites, compressed
// payloads and test packets nested inside each other. Every read stays inside the packet;
// a sent packet is only read, a received one changes at most the receive times of the test
// packets in it (bytes 12-15 of each).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "status/PacketDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool alive = data[0] & 1, sending = data[0] & 2;
  std::vector<BYTE> packet(data + 1, data + size);
  const std::vector<BYTE> before = packet;
  CString text = DescribePacket(packet.data(), (DWORD)packet.size(), alive, sending);
  if (text.IsEmpty()) std::abort();
  if (sending && packet != before) std::abort();
  if (!sending) {
    for (size_t i = 0; i < packet.size(); ++i) {
      if (packet[i] == before[i]) continue;
      bool inTime = false;
      for (size_t j = i >= 15 ? i - 15 : 0; j + 12 <= i && !inTime; ++j)
        inTime = before[j] == 0x04 && before[j + 1] == 0x09;
      if (!inTime) std::abort();
    }
  }
  return 0;
}
