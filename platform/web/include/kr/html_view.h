// The HTML view behind the browser control: real pages (layout, style sheets, tables,
// pictures, links) instead of the readable-text model of the window layer.
#pragma once

#include <string>

#include "kr/webpage.h"

namespace kr::web {

// Makes every browser control created from now on show pages through the HTML view.
void InstallHtmlView();
// One HTML view of its own, as the control gets it (for benchmarks and tools); the caller
// deletes it.
Engine* NewHtmlView();

// A page's bytes as UTF-8. The charset comes from the Content-Type ("text/html;
// charset=big5"), else from the page's own meta tag, else it is GBK; GBK, GB2312, GB18030,
// Big5 and UTF-8 are known, anything else is read as GBK. *charset gets the one used.
std::string PageToUtf8(const std::string& bytes, const std::string& contentType, std::string* charset = nullptr);

// UTF-8 text in one of the charsets PageToUtf8 names ("UTF-8", "BIG5", "GB18030"), as a
// form sends it; characters the charset lacks become '?'.
std::string Utf8ToCharset(const std::string& utf8, const std::string& charset);
// application/x-www-form-urlencoded: letters, digits and "-_.*" as they are, space as '+',
// every other byte as %XX.
std::string FormEncode(const std::string& bytes);

// A link or picture address made absolute against the page's address: web addresses by the
// usual rules ("/x", "../x", "//host/x"), anything else by the window layer's rules for
// files and compiled help. "#name" stays as it is, for the page itself.
std::string JoinUrl(const std::string& base, const std::string& href);

}  // namespace kr::web
