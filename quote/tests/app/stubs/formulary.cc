// The formula library as far as its binding sees it: each export logs and answers a
// value a test can recognise. The partial build lacks ZetOnMessage and KqFindExpression.
// A finder request (show, 0x600) also records its text, placement style and rectangle.
#include <evalcore/records.h>

#include <cstdint>

#include "stub_log.h"

static int g_expression;  // what the expression look-ups hand back

STUB_EXPORT int ZetCloseCompile(int value) {
  StubLog("ZetCloseCompile %d", value);
  return 0;
}
STUB_EXPORT intptr_t ZetOpenExpress(int type, void* request) {
  StubLog("ZetOpenExpress %d %s", type, request ? "data" : "null");
  const auto* r = static_cast<const KqOpenExpressUseData*>(request);
  if (type == 5 && r && r->m_nType == 0x600) {
    const auto* place = static_cast<const KqShowKeyboardInfo*>(r->m_pData);
    StubLog("finder \"%s\" style %lu rect %ld %ld %ld %ld owner %s", r->m_pText ? (const char*)*r->m_pText : "",
            place ? (unsigned long)place->m_dwStyle : 0ul, place ? place->m_nLeft : 0, place ? place->m_nTop : 0,
            place ? place->m_nRight : 0, place ? place->m_nBottom : 0, place && place->m_pWnd ? "set" : "none");
  }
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
