// The block catalogue "block.def" as INI text read once: its sections in file order, each
// with its key names in order, as the profile functions would list them (names trimmed,
// ";" lines are comments, a line without "=" holds no key, a section named again adds
// nothing: the profile reads the first).
#pragma once

#include <string_view>
#include <vector>

namespace kr::quote::cutpage {

// Names and keys are views into the text, which must outlive them.
struct BlockDefSection {
  std::string_view name;
  std::vector<std::string_view> keys;
};

std::vector<BlockDefSection> ParseBlockDef(std::string_view text);

// Names compared as the profile compares them: ASCII letters without regard to case, the
// two bytes of a GBK character exactly.
bool SameNameNoCase(std::string_view a, std::string_view b);

}  // namespace kr::quote::cutpage
