/*
 * Cuts a formula text into spans to colour, in one pass from left to right. Byte offset b and
 * character position p advance together through walk, which emit also uses to close a token, so
 * both kinds of position stay in step over double-byte text. Text that belongs to no token is
 * walked over, so that p still counts it.
 */
#include "editor/FormulaTokens.h"

#include <cctype>
#include <cstring>

namespace formulary {

namespace {
bool Lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool NamePart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

// A point counts only beside a digit and an exponent only with digits after it: "12.5e3" gives 6,
// "1e+" gives 1 and "." gives 0.
size_t DecimalNumberLength(const char* t, size_t n) {
  size_t i = 0;
  while (i < n && Digit(t[i])) ++i;
  size_t intDigits = i;
  size_t frac = 0;
  if (i < n && t[i] == '.') {
    size_t j = i + 1;
    while (j < n && Digit(t[j])) ++j;
    frac = j - i - 1;
    if (intDigits || frac) i = j;
  }
  if (!intDigits && !frac) return 0;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
    if (j < n && Digit(t[j])) {
      while (j < n && Digit(t[j])) ++j;
      i = j;
    }
  }
  return i;
}

bool ScanFormulaTokens(const char* t, size_t n, bool wholeText, const FormulaWordLists& words,
                       std::vector<FormulaToken>& tokens) {
  tokens.clear();
  size_t b = 0;  // byte
  long p = 0;    // character position
  // Advances from byte b to byte e, counting characters.
  auto walk = [&](size_t e) {
    // A pair is never split: when e falls on its second byte, b ends one past e, which is why emit
    // records b and not e.
    while (b < e) {
      b += (Lead(static_cast<unsigned char>(t[b])) && b + 1 < n) ? 2 : 1;
      ++p;
    }
  };
  auto emit = [&](TokenClass cls, size_t e, const std::string* replacement = nullptr) {
    const size_t bs = b;
    const long ps = p;
    walk(e);
    tokens.push_back(FormulaToken{cls, ps, p, bs, b, replacement});
  };
  std::string lower;
  while (b < n) {
    const char c = t[b];
    if (c == '{' || c == '}') {
      // A "}" may close a comment opened on an earlier line: the whole text decides.
      if (!wholeText) return false;
      if (c == '}') {
        walk(b + 1);
        continue;
      }
      const char* close = static_cast<const char*>(memchr(t + b, '}', n - b));
      emit(TokenClass::Comment, close ? static_cast<size_t>(close - t) + 1 : n);
    } else if ((c == '/' && b + 1 < n && t[b + 1] == '*') || (c == '*' && b + 1 < n && t[b + 1] == '/')) {
      if (!wholeText) return false;
      if (c == '*') {
        walk(b + 1);
        continue;
      }
      // Up to the next "*/", else to the end of the text.
      size_t e = n;
      for (size_t k = b + 2; k + 1 < n; ++k)
        if (t[k] == '*' && t[k + 1] == '/') {
          e = k + 2;
          break;
        }
      emit(TokenClass::Comment, e);
    } else if (c == '/' && b + 1 < n && t[b + 1] == '/') {
      size_t e = b + 2;
      while (e < n && t[e] != '\r' && t[e] != '\n') ++e;
      emit(TokenClass::Comment, e);
    } else if (words.stringDelimiters.find(c) != std::string::npos && c) {
      // An unclosed string ends at the line break. A lead byte at the very end can carry e past n,
      // hence the min below.
      size_t e = b + 1;
      while (e < n && t[e] != c && t[e] != '\r' && t[e] != '\n') e += Lead(static_cast<unsigned char>(t[e])) ? 2 : 1;
      if (e < n && t[e] == c) ++e;
      emit(TokenClass::String, std::min(e, n));
    } else if (Digit(c)) {
      emit(TokenClass::Number, b + DecimalNumberLength(t + b, n - b));
    } else if (NameStart(c)) {
      size_t e = b + 1;
      while (e < n && NamePart(t[e])) ++e;
      lower.assign(t + b, e - b);
      if (!words.caseSensitive)
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      auto k = words.keywords.find(lower);
      if (k != words.keywords.end()) {
        // The token points into words.keywords, so it is valid only while that entry exists.
        emit(TokenClass::Keyword, e, &k->second);
      } else if (auto s = words.constants.find(lower); s != words.constants.end()) {
        emit(TokenClass::Constant, e);
      } else {
        walk(e);
      }
    } else {
      // Stepping over a whole double-byte character keeps its second byte from being read as a
      // brace or letter.
      walk(b + 1);
    }
  }
  return true;
}

}  // namespace formulary
