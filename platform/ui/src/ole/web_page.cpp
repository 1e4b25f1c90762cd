// Link addresses of the browser control's pages made absolute by the program-folder rules.
#include "kr/webpage.h"

#include <cctype>
#include <vector>

namespace kr::web {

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
