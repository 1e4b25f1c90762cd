// Style sheet text in and out.
#include "dom/style_sheet.h"

#include "dom/markup.h"

namespace kr::web::dom {
namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\f"), b = s.find_last_not_of(" \t\r\n\f");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string WithoutComments(const std::string& css) {
  std::string out;
  for (size_t i = 0; i < css.size(); ++i) {
    if (css[i] == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      size_t end = css.find("*/", i + 2);
      // A comment that never closes swallows the rest of the sheet.
      if (end == std::string::npos) break;
      i = end + 1;
      out += ' ';
      continue;
    }
    out += css[i];
  }
  return out;
}

// Where the block opened at `open` closes (past the end when it never does).
size_t BlockEnd(const std::string& s, size_t open) {
  // Nested braces are counted so that a block such as @media ends at its own brace; braces within
  // quotes don't count.
  int depth = 0;
  char quote = 0;
  for (size_t i = open; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}' && --depth == 0) {
      return i;
    }
  }
  return s.size();
}

}  // namespace

std::vector<SheetItem> ParseSheet(const std::string& text) {
  std::vector<SheetItem> items;
  std::string css = WithoutComments(text);
  size_t i = 0;
  while (i < css.size()) {
    size_t open = css.find('{', i);
    std::string head = Trim(css.substr(i, open == std::string::npos ? std::string::npos : open - i));
    if (open == std::string::npos) {
      if (!head.empty() && head[0] == '@') items.push_back({false, "", {}, head});  // "@import x;"
      break;
    }
    // An at-rule without a block ("@charset x;") before this one.
    while (!head.empty() && head[0] == '@' && head.find(';') != std::string::npos) {
      // The text before a brace may hold several finished at-rules: "@charset x; p" gives the raw
      // item "@charset x;" and leaves "p" as the selector.
      size_t semi = head.find(';');
      items.push_back({false, "", {}, head.substr(0, semi + 1)});
      head = Trim(head.substr(semi + 1));
    }
    size_t close = BlockEnd(css, open);
    std::string body = css.substr(open + 1, close == css.size() ? std::string::npos : close - open - 1);
    if (!head.empty() && head[0] == '@') {
      // Kept as raw text with its inner rules unparsed, so RuleAt and RuleCount pass over them.
      items.push_back({false, "", {}, head + " {" + body + "}"});
    } else if (!head.empty()) {
      auto decls = StyleDeclarations(body);
      size_t from = 0;
      // Each selector of a comma list becomes a rule with its own copy of the declarations: "h1,
      // p" takes two rule indexes, and changing one leaves the other alone.
      for (;;) {
        size_t comma = head.find(',', from);
        std::string sel = Trim(head.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!sel.empty()) items.push_back({true, sel, decls, ""});
        if (comma == std::string::npos) break;
        from = comma + 1;
      }
    }
    // For an unclosed block this lies past the end and stops the loop.
    i = close + 1;
  }
  return items;
}

std::string WriteSheet(const std::vector<SheetItem>& items) {
  std::string out;
  for (const auto& it : items) {
    if (!out.empty()) out += "\r\n";
    if (!it.rule) {
      out += it.raw;
      continue;
    }
    // The opening brace already brings a space, so a rule without declarations closes with a bare
    // brace.
    out += it.selector + " { " + StyleText(it.decls) + (it.decls.empty() ? "}" : " }");
  }
  return out;
}

// Counts rules only, skipping raw at-rules, and gives null past the last. The pointer goes into
// the vector, so adding or removing items can invalidate it.
SheetItem* RuleAt(std::vector<SheetItem>* items, int index) {
  if (index < 0) return nullptr;
  for (auto& it : *items)
    if (it.rule && index-- == 0) return &it;
  return nullptr;
}

int RuleCount(const std::vector<SheetItem>& items) {
  int n = 0;
  for (const auto& it : items) n += it.rule ? 1 : 0;
  return n;
}

}  // namespace kr::web::dom
