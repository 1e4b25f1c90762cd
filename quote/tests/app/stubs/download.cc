// The data-download library: only OperatorA is forwarded by the client.
#include "stub_log.h"

STUB_EXPORT int ZetStart() { return 1; }
STUB_EXPORT int ZetEnd() { return 1; }
STUB_EXPORT int OperatorA(void* data) {
  StubLog("OperatorA %s", data ? "data" : "null");
  return 21;
}
STUB_EXPORT int ZetSetOption(int, void*) { return 1; }
