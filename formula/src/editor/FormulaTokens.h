// The token scan under the source view's colouring: comments, strings, numbers and names
// of a formula text, in the rich edit's character positions (a double-byte character is
// one), with no window in sight so that it can be tested and measured alone.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace formulary {

enum class TokenClass : int { Comment, Number, String, Keyword, Constant, Normal };

struct FormulaToken {
  TokenClass cls;
  long start, end;         // character positions from the scanned text's start
  size_t byteStart, byteEnd;
  const std::string* replacement = nullptr;  // a keyword in the list's letter case
};

// The keyword and constant lists: lower-case name → the list's own spelling.
struct FormulaWordLists {
  std::unordered_map<std::string, std::string> keywords;
  std::unordered_map<std::string, std::string> constants;
  bool caseSensitive = false;
  std::string stringDelimiters = "\"";
};

// Scans text[0, length). A "{", "}", "/*" or "*/" in a scan that is not of the whole text
// stops it (false): a comment may span lines, so the caller colours the whole text instead.
// Otherwise true with the tokens in order; names that are in neither list are left out.
bool ScanFormulaTokens(const char* text, size_t length, bool wholeText, const FormulaWordLists& words,
                       std::vector<FormulaToken>& tokens);

// The longest decimal number at text (digits, a point, digits, an exponent): its length in
// bytes, 0 when text does not start with one.
size_t DecimalNumberLength(const char* text, size_t length);

}  // namespace formulary
