// Directives, includes and comments. Scripts are read whole, decoded to GBK and stripped of
// comments before they are split into lines, so a line keeps its number in every message.
#include "preprocessor.h"

#include <kr/gbk.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "expressions.h"
#include "lexer.h"
#include "text.h"

namespace krrc {

// "a/b.rc" gives "a" and "b.rc" gives ".". "/b.rc" gives an empty text, which still works because
// FindFile puts a slash after it.
std::string Preprocessor::DirOf(const std::string& p) {
  size_t s = p.rfind('/');
  return s == std::string::npos ? "." : p.substr(0, s);
}

// Returns an empty text when nothing is found. A rooted path is tried only as it stands; a quoted
// name is looked for beside the including file first, then in includeDirs in their order; an angle
// name skips the first step.
std::string Preprocessor::FindFile(const std::string& name, const std::string& curDir, bool angle) const {
  std::string n = name;
  std::replace(n.begin(), n.end(), '\\', '/');
  auto exists = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return f.good();
  };
  if (!n.empty() && n[0] == '/') return exists(n) ? n : "";
  if (!angle && exists(curDir + "/" + n)) return curDir + "/" + n;
  for (const auto& d : includeDirs)
    if (exists(d + "/" + n)) return d + "/" + n;
  return "";
}

// Headers of the system and the framework that scripts include for their constants;
// krrc knows those constants itself.
bool Preprocessor::IsSystemHeader(const std::string& name) {
  static const char* kNames[] = {"windows.h", "winres.h", "afxres.h", "winuser.h", "commctrl.h",
                                 "winver.h", "dlgs.h", "richedit.h", "afxres.rc", "winresrc.h",
                                 "ntdef.h", "winnt.h", "verrsrc.h"};
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
  // compared.
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  for (const char* k : kNames)
    if (EqNoCase(base, k)) return true;
  return false;
}

std::string Preprocessor::Decode(const std::string& raw, const Loc& loc) {
  std::string s = raw;
  if (s.size() >= 3 && (unsigned char)s[0] == 0xEF && (unsigned char)s[1] == 0xBB && (unsigned char)s[2] == 0xBF) {
    bool ok;
    std::string g = Iconv(s.substr(3), "UTF-8", "GB18030", &ok);
    if (!ok) Fail(loc, "the script is marked UTF-8 but is not valid UTF-8");
    return g;
  }
  if (s.size() >= 2 && (unsigned char)s[0] == 0xFF && (unsigned char)s[1] == 0xFE)
    Fail(loc, "UTF-16 scripts are not accepted; save the script as UTF-8 or GBK");
  int page = 0;
  // The first "code_page(" in the file counts for all of it; the 10 is the length of that text, so
  // atoi starts at the digits and stops at the bracket.
  if (size_t p = s.find("code_page("); p != std::string::npos) page = std::atoi(s.c_str() + p + 10);
  bool nonAscii = false;
  // Page 65001 forces UTF-8 and 936 rules it out; otherwise the bytes must be valid UTF-8 and not
  // plain ASCII, which needs no conversion. ValidUtf8 must stay left of nonAscii, which it fills
  // in.
  bool utf8 = page == 65001 || (page != 936 && ValidUtf8(s, &nonAscii) && nonAscii);
  if (!utf8) return s;
  bool ok;
  std::string g = Iconv(s, "UTF-8", "GB18030", &ok);
  if (!ok) Fail(loc, "the script is not valid UTF-8");
  return g;
}

// Strips comments from a whole file, keeping line breaks so lines keep their numbers.
std::string Preprocessor::StripComments(const std::string& s, const Loc& loc) {
  std::string out;
  out.reserve(s.size());
  bool block = false;
  int blockLine = 0, line = 1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\n') ++line;
    if (block) {
      if (c == '*' && i + 1 < s.size() && s[i + 1] == '/') {
        block = false;
        out += ' ';
        ++i;
      } else if (c == '\n') {
        out += '\n';
      }
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
      while (i < s.size() && s[i] != '\n') ++i;
      if (i < s.size()) {
        out += '\n';
        // The loop's own ++i steps over this newline, so it has to be written and counted here.
        ++line;
      }
      continue;
    }
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      block = true;
      blockLine = line;
      ++i;
      continue;
    }
    if (c == '"') {
      out += c;
      for (++i; i < s.size(); ++i) {
        unsigned char b = (unsigned char)s[i];
        if (kr::IsGbkLead(b) && i + 1 < s.size() && kr::IsGbkTrail((unsigned char)s[i + 1])) {
          out += s[i];
          out += s[++i];
          continue;
        }
        if (s[i] == '\n') break;  // the lexer reports the unterminated text
        out += s[i];
        // An escaped character is copied along with its backslash, so \" does not end the text and
        // a // after it is still text. A newline is left out, so the test above still sees it.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] != '\n') {
          out += s[++i];
          continue;
        }
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            out += s[++i];
            continue;
          }
          break;
        }
      }
      if (i < s.size() && s[i] == '\n') {
        out += '\n';
        ++line;
      }
      continue;
    }
    out += c;
  }
  if (block) Fail(Loc{loc.file, blockLine}, "comment is not closed");
  return out;
}


// Reads one file and recurses through Directive for its includes. from is the place of the
// #include, or null for the script itself. With directivesOnly the macros take effect but no lines
// are handed on.
void Preprocessor::ProcessFile(const std::string& path, const Loc* from, bool directivesOnly) {
  // The script runs at depth 0, so from is set whenever this limit is reached; it also stops a
  // file that includes itself.
  if (depth_ > 32) Fail(*from, "includes nest too deeply");
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    if (from) Fail(*from, "cannot open '" + path + "'");
    Fail(Loc{path, 0}, "cannot open the script");
  }
  deps.insert(path);
  std::stringstream ss;
  ss << f.rdbuf();
  Loc loc{path, 1};
  std::string text = StripComments(Decode(ss.str(), loc), loc);
  ++depth_;
  // Local to the file, so an #if must be closed in the file that opened it.
  std::vector<Cond> conds;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    int startLine = lineNo;
    while (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Joined lines are reported under the number of the first one. Carriage returns are removed
    // before this test, or a backslash in a CRLF file would not be last.
    while (!raw.empty() && raw.back() == '\\') {
      raw.pop_back();
      std::string more;
      if (!std::getline(in, more)) break;
      ++lineNo;
      while (!more.empty() && more.back() == '\r') more.pop_back();
      raw += more;
    }
    Loc here{path, startLine};
    bool on = conds.empty() || conds.back().active;
    size_t p = raw.find_first_not_of(" \t");
    if (p != std::string::npos && raw[p] == '#') {
      // Directives are handled in skipped text too, since a nested #if there must be matched with
      // its own #endif.
      Directive(raw.substr(p + 1), here, conds, on);
      continue;
    }
    if (on && !directivesOnly) lines.push_back({raw, here});
  }
  if (!conds.empty()) Fail(Loc{path, lineNo}, "#if without #endif");
  --depth_;
}

void Preprocessor::Directive(const std::string& d, const Loc& loc, std::vector<Cond>& conds, bool on) {
  size_t i = d.find_first_not_of(" \t");
  if (i == std::string::npos) return;
  size_t j = i;
  while (j < d.size() && (std::isalnum((unsigned char)d[j]) || d[j] == '_')) ++j;
  std::string name = d.substr(i, j - i);
  std::string rest = d.substr(j);
  auto trim = [](std::string s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  };
  rest = trim(rest);
  if (name == "if" || name == "ifdef" || name == "ifndef") {
    bool v = false;
    if (on) {
      if (name == "if") v = EvalIf(rest, loc) != 0;
      else {
        std::string id = FirstIdent(rest);
        if (id.empty()) Fail(loc, "#" + name + " needs a name");
        v = macros.count(id) != 0;
        if (name == "ifndef") v = !v;
      }
    }
    // In skipped text parentOn is false, so no later branch of this #if can become active. The
    // condition was not evaluated there, so its errors do not matter.
    conds.push_back({on && v, on && v, on, false});
    return;
  }
  if (name == "elif") {
    if (conds.empty() || conds.back().sawElse) Fail(loc, "#elif without #if");
    Cond& c = conds.back();
    // The order of the tests keeps EvalIf from running once a branch was taken. For #if 0, #elif
    // 1, #else, the #elif becomes active and sets anyTaken, which keeps the #else off.
    bool v = c.parentOn && !c.anyTaken && EvalIf(rest, loc) != 0;
    c.active = v;
    c.anyTaken = c.anyTaken || v;
    return;
  }
  if (name == "else") {
    if (conds.empty() || conds.back().sawElse) Fail(loc, "#else without #if");
    Cond& c = conds.back();
    c.active = c.parentOn && !c.anyTaken;
    c.anyTaken = true;
    c.sawElse = true;
    return;
  }
  if (name == "endif") {
    if (conds.empty()) Fail(loc, "#endif without #if");
    conds.pop_back();
    return;
  }
  // From here on directives act only in active text, so a skipped #error or unknown directive is
  // ignored.
  if (!on) return;
  if (name == "define") {
    size_t k = 0;
    while (k < rest.size() && (std::isalnum((unsigned char)rest[k]) || rest[k] == '_')) ++k;
    if (k == 0) Fail(loc, "#define needs a name");
    Macro m;
    std::string id = rest.substr(0, k);
    // The bracket must touch the name: "F(x) y" is function-like, while "F (x)" is object-like
    // with the body "(x)".
    if (k < rest.size() && rest[k] == '(') {
      m.function = true;  // kept only so #ifdef sees it; scripts never expand these
    } else {
      m.body = trim(rest.substr(k));
    }
    macros[id] = m;
  } else if (name == "undef") {
    macros.erase(FirstIdent(rest));
  } else if (name == "include") {
    if (rest.size() < 2 || (rest[0] != '"' && rest[0] != '<')) Fail(loc, "#include needs a file name");
    char close = rest[0] == '"' ? '"' : '>';
    size_t e = rest.find(close, 1);
    if (e == std::string::npos) Fail(loc, "#include file name is not closed");
    std::string file = rest.substr(1, e - 1);
    std::string found = FindFile(file, DirOf(loc.file), close == '>');
    if (found.empty()) {
      // Checked only after the search failed, so a real file of that name in reach is read
      // instead.
      if (IsSystemHeader(file)) return;
      Fail(loc, "cannot find include file '" + file + "'");
    }
    std::string ext = Upper(file.substr(file.find_last_of('.') == std::string::npos ? file.size() : file.find_last_of('.')));
    // Headers hold C++ declarations that are no resource statements, so only their directives are
    // used.
    ProcessFile(found, &loc, ext == ".H" || ext == ".HPP" || ext == ".HH");
  } else if (name == "error") {
    Fail(loc, "#error " + rest);
  } else if (name == "pragma" || name == "line" || name == "warning") {
    // code_page is honoured when the file is read; others carry nothing for resources
  } else {
    Fail(loc, "unknown directive #" + name);
  }
}

std::string Preprocessor::FirstIdent(const std::string& s) {
  size_t i = s.find_first_not_of(" \t(");
  // The bracket is skipped so that "(NAME)" works. For blank input i and j are npos, the loop does
  // not run and the result is empty.
  size_t j = i;
  while (j < s.size() && (std::isalnum((unsigned char)s[j]) || s[j] == '_')) ++j;
  return i == std::string::npos ? "" : s.substr(i, j - i);
}

long long Preprocessor::EvalIf(const std::string& expr, const Loc& loc) {
  std::vector<Token> raw;
  LexLine(expr, loc, raw);
  // "defined X" must see X unexpanded.
  std::vector<Token> toks;
  std::set<std::string> active;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i].kind == Tk::Ident && raw[i].text == "defined") {
      toks.push_back(raw[i]);
      size_t k = i + 1;
      // Copies the optional bracket and the name as they are; the closing bracket goes through
      // Expand below, which passes punctuation on.
      if (k < raw.size() && raw[k].text == "(") toks.push_back(raw[k++]);
      if (k < raw.size()) toks.push_back(raw[k]);
      i = k;
      continue;
    }
    // Tokens are expanded one at a time so that the operand of defined can be held back; active is
    // empty again after each call.
    Expand({raw[i]}, macros, toks, active);
  }
  Cursor c(toks, loc);
  Value v = ParseIfExpression(c, macros);
  if (!c.AtEnd()) Fail(loc, "unexpected " + Cursor::Describe(c.Peek()) + " in #if");
  return (int32_t)v.v;
}

}  // namespace krrc
