// The ZIP reader over an archive in memory: every entry's information, then its
// contents read in small blocks to the CRC check. A damaged archive must end in a
// reported failure, never in a bad read; the reading is capped so that a small input that
// claims a huge entry only costs the cap.
#include <basekit/zip.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  basekit::ZipReader zip;
  if (!zip.OpenMemory(data, size)) return 0;
  size_t budget = 4u << 20;
  char block[4099];
  for (int i = 0; i < zip.EntryCount() && budget; ++i) {
    basekit::ZipEntryInfo info;
    if (!zip.GetEntryInfo(i, &info)) __builtin_trap();
    (void)info.Name();
    if (!zip.OpenEntry(i)) continue;
    long n;
    while (budget && (n = zip.Read(block, (size_t)i % 2 ? 17 : sizeof block)) > 0) {
      if ((size_t)n > sizeof block) __builtin_trap();
      budget = (size_t)n < budget ? budget - (size_t)n : 0;
    }
    zip.CloseEntry();
  }
  return 0;
}
