// block.def read the way the profile functions read INI text.
#include "pages/cutpage/BlockDefText.h"


namespace kr::quote::cutpage {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The last ']' outside double-byte characters.
size_t LastBracket(std::string_view s) {
  // In GBK the second byte of a character can be 0x5D, the code of ']'. Stepping over pairs keeps
  // the bytes 0x81 0x5D from passing for a bracket; a lead byte at the very end has no partner and
  // is looked at alone.
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = (unsigned char)s[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (s[i] == ']') last = i;
  }
  return last;
}

unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? (unsigned char)(c + 32) : c; }

}  // namespace

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = (unsigned char)a[i], y = (unsigned char)b[i];
    if (x >= 0x81 && x <= 0xFE && i + 1 < a.size()) {
      // Second bytes can fall in the range of ASCII letters, so 0x81 0x41 and 0x81 0x61 are
      // different characters and must not be folded. Equal sizes keep the index valid in both
      // names.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (Lower(x) != Lower(y)) return false;
  }
  return true;
}

std::vector<BlockDefSection> ParseBlockDef(std::string_view text) {
  std::vector<BlockDefSection> out;
  BlockDefSection* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const size_t rb = LastBracket(line);
      // "[a]b]" is named "a]b"; without a closing bracket the rest of the line is the name.
      const std::string_view name = Trim(rb == std::string_view::npos ? line.substr(1) : line.substr(1, rb - 1));
      // Cleared before the push below, which may move the sections and leave the pointer dangling.
      // For a repeated section it stays null, so its keys are dropped.
      current = nullptr;
      bool seen = false;
      for (const BlockDefSection& s : out) seen = seen || SameNameNoCase(s.name, name);
      if (!seen) {
        out.push_back({name, {}});
        current = &out.back();
      }
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || !current) continue;
    // The first '=' ends the key: "a=b=c" yields "a".
    current->keys.push_back(Trim(line.substr(0, eq)));
  }
  return out;
}

}  // namespace kr::quote::cutpage
