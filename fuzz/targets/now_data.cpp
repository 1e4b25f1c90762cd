// The store's newest real-time records: a 0x0201 answer or 0x0A01 push as the server sends
// it, walked by the client's record-size rule; every kept record is read back whole.
#include <afx.h>

#include <CommRealTimeData.h>
#include <datavault/KqDisk.h>

#include <cstring>

#include "fuzz_support.h"

namespace {
int RecordSize(short type) {
  const int body = CommRealTimeData::BodySizeOf(type);
  return body == 0 ? 0 : CommRealTimeData::kHeadSize + body;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKqDisk::SetNowDataSizeRule(&RecordSize);
  CKqDisk disk;
  // The packet in a buffer of its own size, so a read past it is seen.
  std::vector<uint8_t> packet(data, data + size);
  disk.KeepNowData(packet.data(), (uint32_t)packet.size());
  for (size_t at = 20; at + sizeof(CodeInfo) <= size; at += 4) {
    CodeInfo code;
    std::memcpy(&code, data + at, sizeof code);
    if (const void* kept = disk.GetNowData(&code)) {
      const int whole = RecordSize(code.m_marketType);
      volatile uint8_t sum = 0;
      for (int i = 0; i < whole; ++i) sum = static_cast<uint8_t>(sum + static_cast<const uint8_t*>(kept)[i]);
      (void)sum;
    }
  }
  CKqDisk::ClearNowData();
  return 0;
}
