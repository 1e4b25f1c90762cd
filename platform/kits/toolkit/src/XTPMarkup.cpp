/*
 * Parses a small XAML-like caption language into a flat list of styled text runs. XTPParseMarkup
 * runs a Reader once over the text, moving a single cursor forward. A stack holds the style of
 * each open element: an opening tag copies its parent's style and applies its own attributes, text
 * takes the style on top, and a closing tag pops it. Parsing is all or nothing, so any error
 * yields false and no runs, and the caller can treat the caption as plain text.
 */
#include "toolkit/XTPMarkup.h"

#include <cstring>

namespace {

// Deep enough for any caption; a bound keeps hostile texts from growing the stack of styles.
constexpr size_t kMaxDepth = 32;
constexpr int kMaxFontSize = 400;

// What an element passes on to its text and children. Size 0 and link -1 mean not set; name is
// kept only to match the closing tag.
struct Style {
  int nFontSize = 0;
  bool bBold = false;
  bool bColor = false;
  uint32_t clrText = 0;
  int nHyperlink = -1;
  std::string name;
};

// Works on a zero-terminated string. Each method leaves the cursor after what it accepted; after a
// false it may stand anywhere, so every failure ends the parse.
class Reader {
 public:
  explicit Reader(const char* s) : p_(s) {}

  bool Parse(std::vector<XTPMarkupRun>& runs) {
    SkipSpace();
    std::vector<Style> stack;
    std::string name;
    bool selfClosed = false;
    // An ordinary caption such as OK fails here, at its first character.
    if (!OpenTag(name, stack, selfClosed) || name != "TextBlock") return false;
    if (!selfClosed) {
      for (;;) {
        if (*p_ == '\0') return false;  // unclosed
        // The stack is never empty inside this loop, so stack.back() is valid: the root was pushed
        // before it, and popping the root leaves it.
        if (p_[0] == '<' && p_[1] == '/') {
          p_ += 2;
          std::string closing;
          if (!Name(closing) || closing != stack.back().name) return false;
          SkipSpace();
          if (*p_ != '>') return false;
          ++p_;
          stack.pop_back();
          if (stack.empty()) break;
          continue;
        }
        if (*p_ == '<') {
          if (!OpenTag(name, stack, selfClosed)) return false;
          if (name == "TextBlock") return false;
          continue;
        }
        std::string text;
        if (!Text(text)) return false;
        if (!text.empty()) {
          const Style& s = stack.back();
          // Neighbouring text of equal style is joined, so a Run without attributes doesn't split
          // a caption. Two adjacent links stay apart because their numbers differ. White space
          // between tags is text too and is kept.
          if (!runs.empty() && Same(runs.back(), s)) {
            runs.back().text += text;
          } else {
            XTPMarkupRun r;
            r.text = std::move(text);
            r.nFontSize = s.nFontSize;
            r.bBold = s.bBold;
            r.bColor = s.bColor;
            r.clrText = s.clrText;
            r.nHyperlink = s.nHyperlink;
            runs.push_back(std::move(r));
          }
        }
      }
    }
    SkipSpace();
    // Only white space may follow the root element.
    return *p_ == '\0';
  }

 private:
  static bool Same(const XTPMarkupRun& r, const Style& s) {
    return r.nFontSize == s.nFontSize && r.bBold == s.bBold && r.bColor == s.bColor && r.clrText == s.clrText &&
           r.nHyperlink == s.nHyperlink;
  }
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  void SkipSpace() {
    while (IsSpace(*p_)) ++p_;
  }
  // Only ASCII letters and digits count, so a prefixed attribute such as x:Name stops at the
  // colon, fails the test for the equals sign and rejects the caption.
  bool Name(std::string& out) {
    out.clear();
    while ((*p_ >= 'A' && *p_ <= 'Z') || (*p_ >= 'a' && *p_ <= 'z') || (*p_ >= '0' && *p_ <= '9')) out.push_back(*p_++);
    return !out.empty();
  }
  // An entity after '&': the named five and ASCII character references.
  bool Entity(std::string& out) {
    // The semicolon is part of each name, so an entity without it doesn't match.
    static const struct {
      const char* name;
      char c;
    } named[] = {{"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto& n : named)
      if (strncmp(p_, n.name, strlen(n.name)) == 0) {
        out.push_back(n.c);
        p_ += strlen(n.name);
        return true;
      }
    if (*p_ != '#') return false;
    ++p_;
    const bool hex = *p_ == 'x' || *p_ == 'X';
    if (hex) ++p_;
    int v = 0, digits = 0;
    // Decimal 65 and hexadecimal x41 both give 65, the letter A. Counting digits lets a reference
    // without any be refused below.
    for (;; ++p_, ++digits) {
      int d;
      if (*p_ >= '0' && *p_ <= '9') d = *p_ - '0';
      else if (hex && *p_ >= 'a' && *p_ <= 'f') d = *p_ - 'a' + 10;
      else if (hex && *p_ >= 'A' && *p_ <= 'F') d = *p_ - 'A' + 10;
      else break;
      v = v * (hex ? 16 : 10) + d;
      // Testing after each digit also keeps v small, so a long row of digits can't overflow it.
      if (v >= 128) return false;  // beyond ASCII would need a code page
    }
    if (digits == 0 || *p_ != ';' || v == 0) return false;
    ++p_;
    out.push_back((char)v);
    return true;
  }
  bool Text(std::string& out) {
    while (*p_ && *p_ != '<') {
      if (*p_ == '&') {
        ++p_;
        // A bare ampersand or an unknown entity rejects the whole caption instead of being shown
        // as typed.
        if (!Entity(out)) return false;
      } else {
        out.push_back(*p_++);
      }
    }
    return true;
  }
  // The caller passes 6 or 8 digits, which fit the 32 bits of v.
  static bool Hex(const std::string& s, uint32_t& v) {
    v = 0;
    for (char c : s) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return false;
      v = v << 4 | (uint32_t)d;
    }
    return true;
  }
  static bool Apply(Style& s, const std::string& attr, const std::string& value) {
    if (attr == "FontSize") {
      // Three digits at most keep n below 1000 before the range test.
      if (value.empty() || value.size() > 3) return false;
      int n = 0;
      for (char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
      }
      if (n < 1 || n > kMaxFontSize) return false;
      s.nFontSize = n;
    } else if (attr == "FontWeight") {
      if (value == "Bold") s.bBold = true;
      else if (value == "Normal") s.bBold = false;
      else return false;
    } else if (attr == "Foreground") {
      uint32_t argb;
      // Either # and six digits, or # and eight with alpha first.
      if (value.size() != 7 && value.size() != 9) return false;
      if (value[0] != '#' || !Hex(value.substr(1), argb)) return false;
      // Alpha is dropped: captions are drawn opaque.
      const uint32_t r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
      // COLORREF keeps red in the low byte, so the order is turned round: #FF8000 becomes
      // 0x0080FF.
      s.clrText = r | g << 8 | b << 16;
      s.bColor = true;
    }
    // Other attributes change nothing that is drawn here.
    return true;
  }
  bool OpenTag(std::string& name, std::vector<Style>& stack, bool& selfClosed) {
    if (*p_ != '<') return false;
    ++p_;
    if (!Name(name)) return false;
    if (name != "TextBlock" && name != "Run" && name != "Hyperlink") return false;
    if (stack.size() >= kMaxDepth) return false;
    // Working on a copy lets a closing tag restore the parent's style just by popping.
    Style s = stack.empty() ? Style{} : stack.back();
    s.name = name;
    if (name == "Hyperlink") {
      if (s.nHyperlink >= 0) return false;  // no link inside a link
      // Links are numbered from 0 in the order of their opening tags, and a self-closed one uses
      // up a number too.
      s.nHyperlink = links_++;
    }
    for (;;) {
      const bool spaced = IsSpace(*p_);
      SkipSpace();
      if (*p_ == '/' || *p_ == '>') break;
      std::string attr, value;
      // White space is required before each attribute, so a second one directly after a closing
      // quote is refused.
      if (!spaced || !Name(attr)) return false;
      SkipSpace();
      if (*p_ != '=') return false;
      ++p_;
      SkipSpace();
      const char quote = *p_;
      if (quote != '\'' && quote != '"') return false;
      ++p_;
      // Only the quote that opened the value ends it, so the other kind may appear inside.
      while (*p_ && *p_ != quote) {
        if (*p_ == '<') return false;
        if (*p_ == '&') {
          ++p_;
          if (!Entity(value)) return false;
        } else {
          value.push_back(*p_++);
        }
      }
      if (*p_ != quote) return false;
      ++p_;
      if (!Apply(s, attr, value)) return false;
    }
    selfClosed = *p_ == '/';
    if (selfClosed) {
      ++p_;
      if (*p_ != '>') return false;
    }
    ++p_;
    // A self-closed element has no content, so its style is dropped and no closing tag is
    // expected.
    if (!selfClosed) stack.push_back(std::move(s));
    return true;
  }

  const char* p_;
  int links_ = 0;
};

}  // namespace

bool XTPParseMarkup(const char* text, std::vector<XTPMarkupRun>& runs) {
  runs.clear();
  if (!text) return false;
  Reader reader(text);
  if (reader.Parse(runs)) return true;
  // Discards runs gathered before the error, so a broken caption never shows in part.
  runs.clear();
  return false;
}
