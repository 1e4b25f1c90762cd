// The quote session's incoming stream: frames ("2003", length, payload; compressed
// payloads), cut at the places the input picks. Before the session is ready the first
// frame is the login answer (binary or text login); afterwards frames are delivered.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "comm_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const BYTE mode = data[0], cut = data[1];
  data += 2, size -= 2;
  static const long kOptions[] = {COMM_OPT_INFLATE, 0, COMM_OPT_INFLATE | COMM_OPT_TEXTLOGIN,
                                  COMM_OPT_INFLATE | COMM_OPT_OUTSIDE};
  long options = kOptions[mode & 3];
  DWORD state = (mode & 4) ? COMM_STATE_READY : COMM_STATE_CONNECTED;
  // Small frame limits reach the refusal paths without allocating a frame's worth.
  CommLimits saved = CommGetLimits(), limits = saved;
  if (mode & 8) {
    limits.dwMaxFrame = 4096;
    limits.dwMaxInflate = 8192;
  }
  CommSetLimits(limits);
  {
    CSession handle(kr::fuzz::SinkWindow(), kr::fuzz::SinkMessage());
    kr::fuzz::FuzzSession ex(&handle);
    ex.SetServerType(258);
    ex.AttachDetachedForTest(options, state);
    size_t step = 1 + (size_t)cut * ((mode >> 4) + 1);
    for (size_t i = 0; i < size; i += step)
      ex.ParseFrames(data + i, (int)std::min(step, size - i));
    std::vector<BYTE> out;
    while (ex.TakeQueuedForTest(out)) {
    }
  }
  CommSetLimits(saved);
  return 0;
}
