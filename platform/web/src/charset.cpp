// Page bytes to UTF-8 and addresses made absolute.
#include <iconv.h>

#include <cctype>
#include <string>
#include <vector>
#include <cerrno>

#include "kr/html_view.h"
#include "kr/webpage.h"

namespace kr::web {
namespace {

// Decodes page bytes to UTF-8, encodes form text, and resolves links. PageToUtf8 finds a charset
// name in the Content-Type or the meta tags, Known maps it to a converter name, and Recode
// converts; Utf8ToCharset runs the same Recode the other way. The name matching expects lower
// case, so Lower has to run before CharsetIn and Known. JoinUrl joins against web addresses
// itself, cleaning paths with Normalize, and leaves other relative addresses to ResolveUrl.
std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// The value after "charset=" in a text, up to a quote, semicolon, blank or '>'.
std::string CharsetIn(const std::string& lowerText) {
  size_t at = lowerText.find("charset=");
  if (at == std::string::npos) return std::string();
  at += 8;
  while (at < lowerText.size() && (lowerText[at] == '"' || lowerText[at] == '\'' || lowerText[at] == ' ')) ++at;
  size_t end = at;
  while (end < lowerText.size() && (std::isalnum((unsigned char)lowerText[end]) || lowerText[end] == '-' ||
                                    lowerText[end] == '_'))
    ++end;
  return lowerText.substr(at, end - at);
}

// The charset a page's meta tags name, looked for in its first few kilobytes only, as a
// browser does before it starts parsing.
std::string MetaCharset(const std::string& bytes) {
  std::string head = Lower(bytes.substr(0, 4096));
  size_t pos = 0;
  while ((pos = head.find("<meta", pos)) != std::string::npos) {
    size_t end = head.find('>', pos);
    // A tag cut off by the 4096-byte limit has no '>' and ends the search.
    if (end == std::string::npos) break;
    std::string tag = head.substr(pos, end - pos);
    // Finds both <meta charset=big5> and a charset inside a content attribute, since the tag is
    // searched as plain text.
    std::string cs = CharsetIn(tag);
    if (!cs.empty()) return cs;
    pos = end;
  }
  return std::string();
}

// Takes a lower-case name. An empty result does not mean that no name was given, so PageToUtf8
// checks for that separately.
std::string Known(const std::string& cs) {
  if (cs == "utf-8" || cs == "utf8") return "UTF-8";
  if (cs == "big5" || cs == "big-5" || cs == "cn-big5" || cs == "x-x-big5") return "BIG5";
  if (cs == "gb18030") return "GB18030";
  return std::string();  // GBK, GB2312 and the unknown
}

// iconv from one charset to another; what the conversion cannot take becomes `replacement`
// and the rest goes on, past one byte or, with `skipSequence`, past a whole UTF-8 sequence.
std::string Recode(const std::string& input, const char* to, const char* from, const char* replacement,
                   bool skipSequence) {
  iconv_t cd = iconv_open(to, from);
  // With no converter for the pair the input comes back unchanged.
  if (cd == (iconv_t)-1) return input;
  const size_t replacementSize = std::char_traits<char>::length(replacement);
  std::string out(input.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size(), done = 0;
  while (inLeft > 0) {
    if (out.size() - done < 16) out.resize(out.size() * 2);
    // Taken afresh each round, because a resize may have moved the buffer.
    char* o = &out[done];
    size_t oLeft = out.size() - done;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    done = out.size() - oLeft;
    if (r != (size_t)-1) break;
    // Only the output was full: iconv has already moved `in` past what it converted and `done`
    // counts what it wrote, so the next round carries on from there.
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // Reached for an invalid sequence, a character the target lacks, or a sequence cut short at
    // the end of the input.
    if (out.size() - done <= replacementSize) out.resize(out.size() * 2);
    out.replace(done, replacementSize, replacement);
    done += replacementSize;
    // With `skipSequence`, a refused C3 A9 is passed as two bytes and gives one replacement;
    // passing only C3 would leave A9 to fail again and add a second.
    size_t skip = 1;
    while (skipSequence && skip < inLeft && ((unsigned char)in[skip] & 0xC0) == 0x80) ++skip;
    in += skip;
    inLeft -= skip;
  }
  iconv_close(cd);
  out.resize(done);
  return out;
}

// A byte the charset does not know shows as a replacement character.
std::string Convert(const std::string& bytes, const char* from) {
  return Recode(bytes, "UTF-8", from, "\xEF\xBF\xBD", false);
}

// On success *scheme is in lower case with its colon and without the slashes; JoinUrl counts on
// that length to find the host.
bool HasWebScheme(const std::string& s, std::string* scheme) {
  std::string l = Lower(s.substr(0, 8));
  if (l.rfind("http://", 0) == 0) *scheme = "http:";
  else if (l.rfind("https://", 0) == 0) *scheme = "https:";
  else return false;
  return true;
}

bool HasAnyScheme(const std::string& url) {
  size_t colon = url.find(':');
  // A colon at index 1 is taken for a drive letter, as in "c:\x", not for a scheme.
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i)
    if (!std::isalnum((unsigned char)url[i]) && url[i] != '-' && url[i] != '+' && url[i] != '.') return false;
  return true;
}

// "/a/b/../c/./d" → "/a/c/d"; the query and fragment stay as they are.
std::string Normalize(const std::string& path) {
  std::string p = path, rest;
  size_t q = p.find_first_of("?#");
  if (q != std::string::npos) {
    rest = p.substr(q);
    p.erase(q);
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    if (slash == std::string::npos) slash = p.size();
    std::string seg = p.substr(start, slash - start);
    if (seg == "..") {
      // A ".." above the root is dropped, so "/../x" becomes "/x".
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (const auto& seg : parts) out += "/" + seg;
  // A path ending in a slash, "/." or "/.." names a folder and keeps a final slash: "/a/b/.."
  // leaves only "a" and becomes "/a/".
  bool dirLike = p.empty() || p.back() == '/' || (p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0) ||
                 (p.size() >= 3 && p.compare(p.size() - 3, 3, "/..") == 0);
  if (out.empty() || dirLike) out += "/";
  return out + rest;
}

}  // namespace

std::string PageToUtf8(const std::string& bytes, const std::string& contentType, std::string* charset) {
  std::string named = Known(CharsetIn(Lower(contentType)));
  // The meta tags count only when the header names no charset at all. A header with "gbk" also
  // leaves `named` empty, but it must still win over the page's own tag.
  if (named.empty() && CharsetIn(Lower(contentType)).empty()) named = Known(MetaCharset(bytes));
  if (named.empty()) named = "GB18030";  // GBK and GB2312 are inside it
  if (charset) *charset = named;
  if (named == "UTF-8") {
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return bytes.substr(3);
    return Convert(bytes, "UTF-8");  // damaged sequences become replacement characters
  }
  return Convert(bytes, named.c_str());
}

std::string Utf8ToCharset(const std::string& utf8, const std::string& charset) {
  if (charset == "UTF-8") return utf8;
  // A character the charset lacks: one '?' for its UTF-8 sequence.
  return Recode(utf8, charset == "BIG5" ? "BIG5" : "GB18030", "UTF-8", "?", true);
}

std::string FormEncode(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: byte 0xB5 splits into 11 and 5 and gives "%B5", while a negative
  // char would index outside kHex.
  for (unsigned char c : bytes) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') out += (char)c;
    else if (c == ' ') out += '+';
    else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string JoinUrl(const std::string& base, const std::string& href) {
  if (href.empty()) return base;
  if (href[0] == '#') return href;
  std::string scheme;
  if (HasWebScheme(href, &scheme)) return href;
  if (HasWebScheme(base, &scheme)) {
    // The scheme plus two slashes: for "http:" the host starts at 5 + 2 = 7.
    size_t hostStart = scheme.size() + 2;
    size_t pathStart = base.find('/', hostStart);
    std::string origin = pathStart == std::string::npos ? base : base.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : base.substr(pathStart);
    size_t q = path.find_first_of("?#");
    // The base's query goes first, so that a slash inside it is not taken for the end of the
    // folder below.
    if (q != std::string::npos) path.erase(q);
    // Has to come before the test for a single leading slash, which "//host/x" would pass too.
    if (href.rfind("//", 0) == 0) return scheme + href;
    if (HasAnyScheme(href)) return href;
    if (href[0] == '/') return origin + Normalize(href);
    if (href[0] == '?') return origin + path + href;
    std::string dir = path.substr(0, path.rfind('/') + 1);
    return origin + Normalize(dir + href);
  }
  // The base is no web address here, but an href with its own scheme still stands alone.
  if (HasAnyScheme(href) && href.size() > 2 && href[1] != ':') return href;
  return ResolveUrl(base, href);
}

}  // namespace kr::web
