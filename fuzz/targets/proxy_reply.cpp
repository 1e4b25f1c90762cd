// Proxy replies: SOCKS 4, SOCKS 4a, HTTP CONNECT and every SOCKS 5 step, in pieces,
// followed by whatever the server sends once the proxy stands.
#include <windows.h>

#include <algorithm>
#include <vector>

#include <ProxyRecords.h>

#include "comm_fuzz.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const BYTE mode = data[0], cut = data[1];
  data += 2, size -= 2;
  static const int kKinds[] = {COMM_PROXY_SOCKS4, COMM_PROXY_SOCKS4A, COMM_PROXY_HTTP_CONNECT, COMM_PROXY_SOCKS5};
  int kind = kKinds[mode & 3];
  {
    CSession handle(kr::fuzz::SinkWindow(), kr::fuzz::SinkMessage());
    kr::fuzz::FuzzSession ex(&handle);
    ex.SetServerType(258);
    ex.AttachDetachedForTest(COMM_OPT_INFLATE, COMM_STATE_CONNECTED);
    ex.PendingProxy(kind, (mode & 4) != 0, kind == COMM_PROXY_SOCKS5 ? 1 + (mode >> 3) % 3 : 0);
    size_t step = 1 + cut;
    size_t i = 0;
    for (; i < size && ex.ProxyPending(); i += step) ex.ProxyReply(data + i, (int)std::min(step, size - i));
    for (; i < size; i += step) ex.ParseFrames(data + i, (int)std::min(step, size - i));
    std::vector<BYTE> out;
    while (ex.TakeQueuedForTest(out)) {
    }
  }
  return 0;
}
