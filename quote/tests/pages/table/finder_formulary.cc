// The formula library as far as the page table's shortcuts reach it: ZetOpenExpress
// records each page entry it is handed, taken from the request record as the keyboard
// finder takes it (first data word the flag, second the item).
#include <evalcore/records.h>

#include "../../app/stubs/stub_log.h"
#include "pages/table/PageDefine.h"

STUB_EXPORT intptr_t ZetOpenExpress(int value, void* request) {
  auto* record = static_cast<KqOpenExpressUseData*>(request);
  if (!record || record->m_nType != 0x500) {
    StubLog("other request");
    return 0;
  }
  const int flag = *reinterpret_cast<const int*>(record->m_pData);
  const auto* item = static_cast<const PageShortcutItem*>(record->m_pWnd);
  // A page entry comes with a first value other than the request type.
  StubLog("%s %s %s%s", value == 0x500 ? "request" : flag == 1 ? "withdraw" : "add", (LPCSTR)item->m_strShortcut,
          "$", (LPCSTR)item->m_strName);
  return 0;
}
