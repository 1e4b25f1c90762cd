// Pages for the browser stand-in: HTML reduced to lines and links, laid out in a column
// the input picks, and every link resolved against a page address the input picks.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "kr/webpage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int width = 20 + data[0] * 4;
  const bool helpBase = data[1] & 1;
  std::string_view html(reinterpret_cast<const char*>(data + 2), size - 2);
  kr::web::Page page = kr::web::ParseHtml(html);
  int height = 0;
  auto boxes = kr::web::Layout(page, width, 18, [](const std::string& s, bool bold) {
    return (int)s.size() * (bold ? 8 : 7);
  }, &height);
  for (const auto& b : boxes)
    if (b.link >= (int)page.links.size()) __builtin_trap();
  const std::string base = helpBase ? "its:/help/a.chm::/dir/page.htm" : "/srv/help/dir/page.htm";
  for (const auto& link : page.links) kr::web::ResolveUrl(base, link);
  (void)page.PlainText();
  return 0;
}
