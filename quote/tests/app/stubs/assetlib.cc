// The asset library: ZetLoad logs the folder it was given; the partial build has no ZetLoad.
#include "stub_log.h"

STUB_EXPORT int ZetGetFile(const char*, char*, int) { return 0; }
#ifndef KR_STUB_PARTIAL
STUB_EXPORT int ZetLoad(const char* folder, int value) {
  StubLog("ZetLoad %s %d", folder ? folder : "(null)", value);
  return 1;
}
#endif
