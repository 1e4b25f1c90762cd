// The quote server's login answer on its own, as the payload of the first frame: plain or
// compressed, acceptance or refusal with its text, for the binary and the text login.
#include <windows.h>

#include <vector>

#include "comm_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE mode = data[0];
  ++data, --size;
  long options = ((mode & 1) ? long{COMM_OPT_TEXTLOGIN} : 0L) | ((mode & 2) ? long{COMM_OPT_OUTSIDE} : 0L) | COMM_OPT_INFLATE;
  CommLimits saved = CommGetLimits(), limits = saved;
  if (mode & 4) limits.dwMaxInflate = 4096;
  CommSetLimits(limits);
  {
    CSession handle(kr::fuzz::SinkWindow(), kr::fuzz::SinkMessage());
    kr::fuzz::FuzzSession ex(&handle);
    ex.SetServerType(258);
    ex.AttachDetachedForTest(options, COMM_STATE_CONNECTED);
    // Handed over as a frame's body is: with the three zero bytes the body buffer keeps behind it.
    std::vector<BYTE> answer(data, data + size);
    answer.insert(answer.end(), 3, 0);
    ex.LoginAnswer(answer.data(), (int)size);
    std::vector<BYTE> out;
    while (ex.TakeQueuedForTest(out)) {
    }
  }
  CommSetLimits(saved);
  return 0;
}
