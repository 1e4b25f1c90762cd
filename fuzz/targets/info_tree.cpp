// "InfoTree.ini" of the settings folder, the server's information items, as the information
// commands read it: every entry has a key and no line break, a key appears once in its
// section (case ignored), and counting finds the first item with a value at position 0.
#include <afx.h>

#include <cstdlib>
#include <set>
#include <string>

#include "frame/info/InfoItems.h"
#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::PutIn(4, "InfoTree.ini", data, size);
  const auto entries = kr::quote::info::ReadIniEntries(kr::quote::info::InfoTreePath());
  std::set<std::pair<std::string, std::string>> seen;
  const kr::quote::info::IniEntry* first = nullptr;
  for (const auto& e : entries) {
    if (e.key.IsEmpty()) std::abort();
    for (const CString* s : {&e.section, &e.key, &e.value})
      if (s->Find('\n') >= 0) std::abort();
    CString section = e.section, key = e.key;
    section.MakeLower();
    key.MakeLower();
    if (!seen.insert({(LPCSTR)section, (LPCSTR)key}).second) std::abort();
    if (!first && !e.value.IsEmpty()) first = &e;
  }
  CString key, section;
  const CString value = kr::quote::info::FindIniValue("InfoTree.ini", 0, &key, &section, nullptr);
  if (first ? (value != first->value || key != first->key || section != first->section) : !value.IsEmpty())
    std::abort();
  kr::fuzz::RemoveIn(4, "InfoTree.ini");
  return 0;
}
