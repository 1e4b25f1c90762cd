// The expert service's answer list as the ask-an-expert bar reads it: split at "<br>" into
// items that are never empty and hold no separator, each parsed into a record that has
// both asker and question or neither, and whose text forms are made. (A "/" may stay inside
// a field as the second byte of a GBK lead byte: the split walks characters.)
#include <afx.h>

#include <cstdlib>

#include "info/expert/ExpertOnlineItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CStringArray items;
  ExpertOnlineItem::SplitList(reinterpret_cast<const char*>(data), (int)size, items);
  int total = 0;
  for (int i = 0; i < items.GetSize(); ++i) {
    const CString& item = items[i];
    if (item.IsEmpty() || item.Find("<br>") >= 0) std::abort();
    total += item.GetLength();
    ExpertOnlineItem r;
    r.ParseListItem(item);
    if (r.m_strAsker.IsEmpty() != r.m_strQuestion.IsEmpty()) std::abort();
    (void)r.QuestionText();
    (void)r.AnswerText();
    (void)r.DialogText("demo", TRUE);
    (void)r.RequestBody();
  }
  if ((size_t)total > size) std::abort();
  return 0;
}
