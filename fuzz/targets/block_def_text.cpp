// block.def as a page's block menu reads it, on any bytes: every section is named once
// (without regard to case), no name or key holds a line break, and the keys are there to
// be counted.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "pages/cutpage/BlockDefText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto sections = kr::quote::cutpage::ParseBlockDef(text);
  size_t keys = 0;
  for (size_t i = 0; i < sections.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (kr::quote::cutpage::SameNameNoCase(sections[i].name, sections[j].name)) std::abort();
  for (const auto& s : sections) {
    if (s.name.find('\n') != std::string_view::npos) std::abort();
    for (const auto& k : s.keys)
      if (k.find('\n') != std::string_view::npos || k.size() > size) std::abort();
    keys += s.keys.size();
  }
  if (keys > size) std::abort();
  return 0;
}
