// Tokens of the resource language: rc's escapes in texts, C's numbers with their L and U
// suffixes, and names that may hold dots (file names written bare).
#include "lexer.h"

#include <kr/gbk.h>

#include <cctype>

namespace krrc {

// Takes an unsigned char because std::isalpha is undefined for negative values, which GBK bytes
// would be in a signed char.
static bool IsIdStart(unsigned char c) { return std::isalpha(c) || c == '_'; }
static bool IsIdChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' ; }

// Splits one line into tokens.
void LexLine(const std::string& s, const Loc& loc, std::vector<Token>& out) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    if (std::isspace(c)) {
      ++i;
      continue;
    }
    Token t;
    t.loc = loc;
    bool wide = false;
    // An L starts a wide text only when the quote follows at once; LTEXT or a lone L falls through
    // to the names below. Stepping onto the quote lets both kinds of text share one loop.
    if ((c == 'L' || c == 'l') && i + 1 < s.size() && s[i + 1] == '"') {
      wide = true;
      ++i;
      c = '"';
    }
    if (c == '"') {
      t.kind = Tk::String;
      t.wide = wide;
      ++i;
      bool closed = false;
      while (i < s.size()) {
        unsigned char b = (unsigned char)s[i];
        // A GBK pair is copied whole before the quote and backslash tests, because its second byte
        // may be 0x5C, which would otherwise be taken for the start of an escape.
        if (kr::IsGbkLead(b) && i + 1 < s.size() && kr::IsGbkTrail((unsigned char)s[i + 1])) {
          t.text += s[i];
          t.text += s[i + 1];
          i += 2;
          continue;
        }
        if (b == '"') {
          // A doubled quote stands for one quote and does not end the text: "a""b" gives a"b.
          if (i + 1 < s.size() && s[i + 1] == '"') {
            t.text += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (b == '\\' && i + 1 < s.size()) {
          char e = s[i + 1];
          i += 2;
          switch (e) {
            case 'n': t.text += '\n'; break;
            case 't': t.text += '\t'; break;
            case 'r': t.text += '\r'; break;
            case 'a': t.text += '\b'; break;  // rc's \a is the backspace-like alignment mark
            case '\\': t.text += '\\'; break;
            case '"': t.text += '"'; break;
            case '\'': t.text += '\''; break;
            case 'x': case 'X': {
              unsigned v = 0;
              int n = 0;
              // The digit limit ends the escape, so "\x41B" in a narrow text is 4*16+1 = 65, 'A',
              // followed by a plain B.
              while (i < s.size() && n < (wide ? 4 : 2) && std::isxdigit((unsigned char)s[i])) {
                v = v * 16 + (unsigned)(std::isdigit((unsigned char)s[i]) ? s[i] - '0' : (std::tolower(s[i]) - 'a' + 10));
                ++i;
                ++n;
              }
              if (n == 0) Fail(loc, "\\x without hex digits");
              t.text += (char)(v & 0xFF);
              break;
            }
            default:
              if (e >= '0' && e <= '7') {
                unsigned v = (unsigned)(e - '0');
                int n = 1;
                // The first digit is already in v, so at most two more are read: "\101" runs
                // through 1, 8 and 65 and gives 'A'.
                while (i < s.size() && n < 3 && s[i] >= '0' && s[i] <= '7') {
                  v = v * 8 + (unsigned)(s[i] - '0');
                  ++i;
                  ++n;
                }
                t.text += (char)(v & 0xFF);
              } else {
                // An unknown escape keeps its backslash, so "res\icon" stays as written.
                t.text += '\\';
                t.text += e;
              }
          }
          continue;
        }
        t.text += (char)b;
        ++i;
      }
      if (!closed) Fail(loc, "text is not closed with '\"'");
      out.push_back(t);
      continue;
    }
    if (std::isdigit(c)) {
      t.kind = Tk::Number;
      size_t j = i;
      // Sixty-four bits let 4294967296 be seen as too large below, where 32 bits would have
      // wrapped it to 0.
      uint64_t v = 0;
      if (c == '0' && j + 1 < s.size() && (s[j + 1] == 'x' || s[j + 1] == 'X')) {
        j += 2;
        size_t start = j;
        while (j < s.size() && std::isxdigit((unsigned char)s[j])) {
          v = v * 16 + (uint64_t)(std::isdigit((unsigned char)s[j]) ? s[j] - '0' : (std::tolower(s[j]) - 'a' + 10));
          ++j;
        }
        if (j == start) Fail(loc, "bad number '" + s.substr(i, j - i) + "'");
      } else {
        while (j < s.size() && std::isdigit((unsigned char)s[j])) v = v * 10 + (uint64_t)(s[j++] - '0');
      }
      while (j < s.size() && (s[j] == 'L' || s[j] == 'l' || s[j] == 'U' || s[j] == 'u')) {
        if (s[j] == 'L' || s[j] == 'l') t.isLong = true;
        ++j;
      }
      // A letter or underscore straight after the digits and suffixes is an error, not the start
      // of a new token: 12ab fails at the a.
      if (j < s.size() && IsIdStart((unsigned char)s[j])) Fail(loc, "bad number '" + s.substr(i, j - i + 1) + "'");
      if (v > 0xFFFFFFFFull) Fail(loc, "number too large");
      t.value = (uint32_t)v;
      t.text = s.substr(i, j - i);
      i = j;
      out.push_back(t);
      continue;
    }
    if (IsIdStart(c)) {
      size_t j = i;
      while (j < s.size() && IsIdChar((unsigned char)s[j])) ++j;
      t.kind = Tk::Ident;
      t.text = s.substr(i, j - i);
      i = j;
      out.push_back(t);
      continue;
    }
    static const char* kTwo[] = {"||", "&&", "==", "!=", "<=", ">=", "<<", ">>"};
    t.kind = Tk::Punct;
    t.text = std::string(1, (char)c);
    for (const char* two : kTwo)
      if (i + 1 < s.size() && s[i] == two[0] && s[i + 1] == two[1]) t.text = two;
    // Testing the first character is enough, since each two-character operator above starts with
    // one of these.
    if (std::string("{}(),|&+-~!*/%<>^=").find((char)c) == std::string::npos)
      Fail(loc, std::string("unexpected character '") + (char)c + "'");
    i += t.text.size();
    out.push_back(t);
  }
}

// Appends to out. A name held in active is passed on unexpanded, which ends cycles: with A defined
// as B and B as A, the token A becomes B, then A again, and stays A. Names of function-like macros
// are passed on as well.
void Expand(const std::vector<Token>& in, const std::map<std::string, Macro>& macros, std::vector<Token>& out,
            std::set<std::string>& active) {
  for (const Token& t : in) {
    if (t.kind == Tk::Ident) {
      auto it = macros.find(t.text);
      if (it != macros.end() && !it->second.function && !active.count(t.text)) {
        std::vector<Token> body;
        LexLine(it->second.body, t.loc, body);
        for (Token& b : body) b.loc = t.loc;
        active.insert(t.text);
        Expand(body, macros, out, active);
        // Only names on the current chain are barred, so a second A later on the line expands
        // again.
        active.erase(t.text);
        continue;
      }
    }
    out.push_back(t);
  }
}

}  // namespace krrc
