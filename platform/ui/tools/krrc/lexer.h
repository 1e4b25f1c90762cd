// The second stage: splits a line into tokens (names, numbers, texts, punctuation) and
// expands the object-like macros among them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "krrc.h"
#include "preprocessor.h"

namespace krrc {

enum class Tk { Ident, Number, String, Punct, End };

struct Token {
  Tk kind = Tk::End;
  std::string text;  // identifier, punctuation, or the decoded bytes of a string (GBK)
  bool wide = false;  // L"..."
  uint32_t value = 0;
  bool isLong = false;  // 123L
  Loc loc;
};

void LexLine(const std::string& s, const Loc& loc, std::vector<Token>& out);

// Expands object-like macros (recursively, each name once per expansion chain).
void Expand(const std::vector<Token>& in, const std::map<std::string, Macro>& macros, std::vector<Token>& out,
            std::set<std::string>& active);

}  // namespace krrc
