// HTML to readable text for the browser stand-in, and the layout of that text.
#include "kr/webpage.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace kr::web {
namespace {

bool IEquals(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower((unsigned char)a[i]) != b[i]) return false;
  return true;
}

// Appends the UTF-16 code point as the pages' code page cannot be assumed here: ASCII
// stays, a few common marks get ASCII stand-ins, anything else becomes '?'.
void AppendCodePoint(std::string& out, unsigned long cp) {
  if (cp >= 32 && cp < 127) out += (char)cp;
  else if (cp == 160 || cp == 9 || cp == 10 || cp == 13) out += ' ';
  else if (cp == 0x2013 || cp == 0x2014) out += '-';
  else if (cp == 0x2018 || cp == 0x2019) out += '\'';
  else if (cp == 0x201C || cp == 0x201D) out += '"';
  else if (cp == 0xA9) out += "(c)";
  else out += '?';
}

std::string DecodeEntities(std::string_view s) {
  static const struct {
    const char* name;
    const char* text;
  } kNamed[] = {{"amp", "&"},  {"lt", "<"},    {"gt", ">"},   {"quot", "\""}, {"apos", "'"},
                {"nbsp", " "}, {"copy", "(c)"}, {"reg", "(R)"}, {"middot", "."}, {"hellip", "..."}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != '&') {
      out += s[i++];
      continue;
    }
    size_t semi = s.find(';', i);
    if (semi == std::string_view::npos || semi - i > 10) {
      out += s[i++];
      continue;
    }
    std::string_view name = s.substr(i + 1, semi - i - 1);
    bool done = false;
    if (!name.empty() && name[0] == '#') {
      std::string digits(name.substr(1));
      char* end = nullptr;
      unsigned long cp = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X')
                             ? std::strtoul(digits.c_str() + 1, &end, 16)
                             : std::strtoul(digits.c_str(), &end, 10);
      if (end && *end == 0 && digits.size() > 0) {
        AppendCodePoint(out, cp);
        done = true;
      }
    } else {
      for (const auto& e : kNamed)
        if (IEquals(name, e.name)) {
          out += e.text;
          done = true;
          break;
        }
    }
    if (done) i = semi + 1;
    else out += s[i++];
  }
  return out;
}

// The value of attribute `want` in the text of a tag after its name.
std::string Attribute(std::string_view tag, const char* want) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && (std::isspace((unsigned char)tag[i]) || tag[i] == '/')) ++i;
    size_t nameStart = i;
    while (i < tag.size() && !std::isspace((unsigned char)tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
    std::string_view name = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && std::isspace((unsigned char)tag[i])) ++i;
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && std::isspace((unsigned char)tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        char q = tag[i++];
        size_t end = tag.find(q, i);
        if (end == std::string_view::npos) end = tag.size();
        value = std::string(tag.substr(i, end - i));
        i = end < tag.size() ? end + 1 : end;
      } else {
        size_t start = i;
        while (i < tag.size() && !std::isspace((unsigned char)tag[i])) ++i;
        value = std::string(tag.substr(start, i - start));
      }
    }
    if (name.empty() && i == nameStart) ++i;  // a stray character: step over it
    if (IEquals(name, want)) return DecodeEntities(value);
  }
  return {};
}

class Builder {
 public:
  Page page;

  void Text(std::string_view raw) {
    std::string t = DecodeEntities(raw);
    for (char ch : t) {
      bool space = ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
      if (space) {
        pendingSpace_ = true;
        continue;
      }
      if (pendingSpace_ && HasText()) Append(" ");
      pendingSpace_ = false;
      Append(std::string(1, ch));
    }
  }
  void Break() {
    if (!open_) return;
    open_ = false;
    pendingSpace_ = false;
  }
  void StartItem() {
    Break();
    Append("");
    page.lines.back().indent = listDepth_ > 0 ? listDepth_ : 1;
    Append("* ");
  }
  void Picture(const std::string& alt) {
    if (alt.empty()) return;
    if (pendingSpace_ && HasText()) Append(" ");
    pendingSpace_ = false;
    Append("[" + alt + "]");
  }
  // A space before a link belongs to the text before it, so that it is not underlined.
  void StartLink(int link) {
    if (pendingSpace_ && HasText()) Append(" ");
    pendingSpace_ = false;
    link_ = link;
  }
  int listDepth_ = 0;
  int bold_ = 0;
  int link_ = -1;

 private:
  bool HasText() const { return open_ && !page.lines.back().runs.empty(); }
  void Append(const std::string& s) {
    if (!open_) {
      page.lines.emplace_back();
      open_ = true;
    }
    auto& runs = page.lines.back().runs;
    if (s.empty()) return;
    bool bold = bold_ > 0;
    if (runs.empty() || runs.back().link != link_ || runs.back().bold != bold) runs.push_back(Run{"", link_, bold});
    runs.back().text += s;
  }
  bool open_ = false;
  bool pendingSpace_ = false;
};

bool IsHeading(std::string_view n) {
  return n.size() == 2 && (n[0] == 'h' || n[0] == 'H') && n[1] >= '1' && n[1] <= '6';
}
bool IsBlock(std::string_view n) {
  static const char* kBlocks[] = {"p",  "div", "br", "tr", "td", "th", "table", "hr", "blockquote", "pre",
                                  "dt", "dd",  "dl", "ul", "ol", "caption", "center", "address", "form", "body"};
  for (const char* b : kBlocks)
    if (IEquals(n, b)) return true;
  return IsHeading(n);
}

}  // namespace

std::string Page::PlainText() const {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    for (const auto& r : lines[i].runs) out += r.text;
  }
  return out;
}

Page ParseHtml(std::string_view html) {
  Builder b;
  bool inTitle = false;
  std::string title;
  size_t i = 0;
  while (i < html.size()) {
    size_t lt = html.find('<', i);
    std::string_view text = html.substr(i, (lt == std::string_view::npos ? html.size() : lt) - i);
    if (!text.empty()) {
      if (inTitle) title += text;
      else b.Text(text);
    }
    if (lt == std::string_view::npos) break;
    if (html.compare(lt, 4, "<!--") == 0) {
      size_t end = html.find("-->", lt + 4);
      i = end == std::string_view::npos ? html.size() : end + 3;
      continue;
    }
    size_t gt = html.find('>', lt + 1);
    if (gt == std::string_view::npos) break;  // an unfinished tag ends the page
    std::string_view tag = html.substr(lt + 1, gt - lt - 1);
    i = gt + 1;
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    size_t nameEnd = 0;
    while (nameEnd < tag.size() && !std::isspace((unsigned char)tag[nameEnd]) && tag[nameEnd] != '/') ++nameEnd;
    std::string_view name = tag.substr(0, nameEnd);
    std::string_view rest = tag.substr(nameEnd);
    if (name.empty() || name[0] == '!' || name[0] == '?') continue;

    if (!closing && (IEquals(name, "script") || IEquals(name, "style"))) {
      // Their content is not text; skip to the matching end tag.
      std::string endTag = "</" + std::string(name);
      size_t j = i;
      for (; j < html.size(); ++j) {
        if (html[j] == '<' && j + endTag.size() <= html.size()) {
          bool same = true;
          for (size_t k = 0; k < endTag.size() && same; ++k)
            same = std::tolower((unsigned char)html[j + k]) == std::tolower((unsigned char)endTag[k]);
          if (same) break;
        }
      }
      size_t end = html.find('>', j);
      i = end == std::string_view::npos ? html.size() : end + 1;
      continue;
    }
    if (IEquals(name, "title")) {
      inTitle = !closing;
      continue;
    }
    if (IEquals(name, "li")) {
      if (!closing) b.StartItem();
      continue;
    }
    if (IEquals(name, "ul") || IEquals(name, "ol")) {
      b.listDepth_ += closing ? (b.listDepth_ > 0 ? -1 : 0) : 1;
      b.Break();
      continue;
    }
    if (IEquals(name, "a")) {
      if (closing) {
        b.link_ = -1;
      } else {
        std::string href = Attribute(rest, "href");
        if (!href.empty()) {
          b.page.links.push_back(href);
          b.StartLink((int)b.page.links.size() - 1);
        }
      }
      continue;
    }
    if (IEquals(name, "img")) {
      if (!closing) b.Picture(Attribute(rest, "alt"));
      continue;
    }
    bool strong = IEquals(name, "b") || IEquals(name, "strong") || IsHeading(name) || IEquals(name, "th");
    if (strong) b.bold_ = closing ? (b.bold_ > 0 ? b.bold_ - 1 : 0) : b.bold_ + 1;
    if (IsBlock(name)) b.Break();
  }
  b.Break();
  Page page = std::move(b.page);
  // Blank lines made by empty blocks carry nothing.
  std::vector<Line> kept;
  for (auto& l : page.lines) {
    std::string s;
    for (const auto& r : l.runs) s += r.text;
    if (s.find_first_not_of(' ') != std::string::npos) kept.push_back(std::move(l));
  }
  page.lines = std::move(kept);
  std::string t = DecodeEntities(title);
  size_t a = t.find_first_not_of(" \t\r\n"), z = t.find_last_not_of(" \t\r\n");
  page.title = a == std::string::npos ? "" : t.substr(a, z - a + 1);
  return page;
}

Page MessagePage(const std::string& title, const std::string& text) {
  Page p;
  p.title = title;
  p.lines.push_back(Line{{Run{text}}, 0});
  return p;
}

std::vector<Box> Layout(const Page& page, int width, int lineHeight, const Measure& measure, int* height) {
  std::vector<Box> boxes;
  const int margin = 8, indentStep = 20;
  int y = margin;
  for (const auto& line : page.lines) {
    int left = margin + line.indent * indentStep;
    int x = left;
    int right = width > left + 40 ? width - margin : left + 40;
    for (const auto& run : line.runs) {
      // Words: up to a space (kept with the word), or one double-byte character.
      size_t i = 0;
      const std::string& s = run.text;
      while (i < s.size()) {
        size_t j = i;
        if ((unsigned char)s[i] >= 0x81 && i + 1 < s.size()) {
          j = i + 2;
        } else {
          while (j < s.size() && s[j] != ' ' && !((unsigned char)s[j] >= 0x81)) ++j;
          while (j < s.size() && s[j] == ' ') ++j;
          if (j == i) j = i + 1;
        }
        std::string word = s.substr(i, j - i);
        int w = measure(word, run.bold);
        if (x > left && x + w > right) {
          x = left;
          y += lineHeight;
        }
        if (!boxes.empty() && boxes.back().y == y && boxes.back().link == run.link && boxes.back().bold == run.bold &&
            boxes.back().x + boxes.back().cx == x) {
          boxes.back().text += word;
          boxes.back().cx += w;
        } else {
          boxes.push_back(Box{x, y, w, lineHeight, word, run.link, run.bold});
        }
        x += w;
        i = j;
      }
    }
    y += lineHeight + lineHeight / 3;
  }
  if (height) *height = y + margin;
  return boxes;
}

std::string ResolveUrl(const std::string& base, const std::string& hrefIn) {
  std::string href = hrefIn;
  size_t hash = href.find('#');
  if (hash != std::string::npos) href.erase(hash);
  for (auto& c : href)
    if (c == '\\') c = '/';
  if (href.empty()) {
    std::string b = base;
    size_t h = b.find('#');
    return h == std::string::npos ? b : b.substr(0, h);
  }
  // An address with a scheme (letters then ':') stands alone; a drive letter is a path.
  size_t colon = href.find(':');
  if (colon != std::string::npos && colon > 1) {
    bool scheme = true;
    for (size_t k = 0; k < colon; ++k)
      scheme = scheme && (std::isalnum((unsigned char)href[k]) || href[k] == '-' || href[k] == '+');
    if (scheme) return href;
  }
  // In a compiled-help address the part after "::" is the topic's path inside the file.
  std::string prefix, path = base;
  size_t sep = base.find("::");
  if (sep != std::string::npos) {
    prefix = base.substr(0, sep + 2);
    path = base.substr(sep + 2);
    if (path.empty() || path[0] != '/') path = "/" + path;
  } else if (base.compare(0, 7, "file://") == 0) {
    prefix = "file://";
    path = base.substr(7);
  }
  std::string joined;
  if (!href.empty() && href[0] == '/') {
    joined = href;
  } else {
    size_t slash = path.find_last_of('/');
    joined = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + href;
  }
  // Fold "." and ".." parts.
  std::vector<std::string> parts;
  size_t p = 0;
  bool absolute = !joined.empty() && joined[0] == '/';
  while (p <= joined.size()) {
    size_t q = joined.find('/', p);
    if (q == std::string::npos) q = joined.size();
    std::string part = joined.substr(p, q - p);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    p = q + 1;
  }
  std::string out = absolute ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) out += (k ? "/" : "") + parts[k];
  return prefix + out;
}

}  // namespace kr::web
