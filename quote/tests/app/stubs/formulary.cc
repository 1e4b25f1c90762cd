// The formula library as far as its binding sees it: each export logs and answers a
// value a test can recognise. The partial build lacks ZetOnMessage and KqFindExpression.
#include <cstdint>

#include "stub_log.h"

static int g_expression;  // what the expression look-ups hand back

STUB_EXPORT int ZetCloseCompile(int value) {
  StubLog("ZetCloseCompile %d", value);
  return 0;
}
STUB_EXPORT intptr_t ZetOpenExpress(int type, void* request) {
  StubLog("ZetOpenExpress %d %s", type, request ? "data" : "null");
  return 11;
}
STUB_EXPORT intptr_t ZetOpenCompile(void* host, intptr_t show, int mode) {
  StubLog("ZetOpenCompile %s %ld %d", host ? "host" : "null", (long)show, mode);
  return 12;
}
#ifndef KR_STUB_PARTIAL
STUB_EXPORT int ZetOnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  StubLog("ZetOnMessage %u %lu %ld", message, (unsigned long)wParam, (long)lParam);
  return 13;
}
STUB_EXPORT void* KqFindExpression(void* name) {
  StubLog("KqFindExpression %s", name ? "name" : "null");
  return &g_expression;
}
#endif
STUB_EXPORT void* KqShowExpression(void* name) {
  StubLog("KqShowExpression %s", name ? "name" : "null");
  return &g_expression;
}
STUB_EXPORT void SetControlColor(int kind, void* colour) { StubLog("SetControlColor %d %s", kind, colour ? "colour" : "null"); }
