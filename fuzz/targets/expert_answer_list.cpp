// The expert service's answer list as the ask-an-expert bar reads it: split at "<br>" into
// items that are never empty and hold no separator, each parsed into a record whose fields
// hold no "/" and whose text forms are made.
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
    for (const CString* f : {&r.m_strAsker, &r.m_strQuestion, &r.m_strExpert, &r.m_strCode})
      if (f->Find('/') >= 0) std::abort();
    if (r.m_strAsker.IsEmpty() != r.m_strQuestion.IsEmpty()) std::abort();
    (void)r.QuestionText();
    (void)r.AnswerText();
    (void)r.DialogText("demo", TRUE);
    (void)r.RequestBody();
  }
  if ((size_t)total > size) std::abort();
  return 0;
}
