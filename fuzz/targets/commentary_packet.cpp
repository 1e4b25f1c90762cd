// The pushed real-time commentary (0x0A08) as the floating commentary window reads it: the
// items it yields never outnumber the declared count, and together they fit the bytes given.
#include <afx.h>

#include <cstdlib>

#include "info/commentary/CommentaryPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CommentaryPacket p;
  if (!ReadCommentaryPacket(data, (long)size, p)) {
    if (size >= 20) std::abort();
    return 0;
  }
  if ((long)p.m_ayItems.size() > (p.m_nCount < 0 ? 0 : p.m_nCount)) std::abort();
  size_t used = 20;
  for (const CommentaryItem& item : p.m_ayItems) {
    if (item.m_strTitle.GetLength() > 64) std::abort();
    used += 76 + (item.m_strText.IsEmpty() ? 1 : (size_t)item.m_strText.GetLength());
  }
  if (used > size) std::abort();
  return 0;
}
