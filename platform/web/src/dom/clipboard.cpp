/*
 * Wraps a UTF-8 markup fragment as CF_HTML text and unwraps it again, and carries it through the
 * Windows clipboard together with a plain text. PutOnClipboard opens, empties, fills and closes
 * the clipboard within one call. TakeFromClipboard opens it, tries the HTML form through
 * FragmentOf, and falls back to CF_TEXT turned into markup. Put and Get handle the global memory
 * and need the clipboard already open.
 */
#include "dom/clipboard.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>
#include "kr/gbk.h"

namespace kr::web::dom {

namespace {

// Ten padded digits for each offset keep the header's length the same whatever the numbers are.
const char kHeader[] =
    "Version:0.9\r\nStartHTML:%010u\r\nEndHTML:%010u\r\nStartFragment:%010u\r\nEndFragment:%010u\r\n";
const char kStart[] = "<!--StartFragment-->";
const char kEnd[] = "<!--EndFragment-->";

// The number after "name:" in the header, or -1.
long Offset(const std::string& s, const char* name) {
  size_t at = s.find(name);
  size_t body = s.find('<');
  // A name that first appears after the first '<' belongs to the markup, not the header, and
  // counts as missing.
  if (at == std::string::npos || (body != std::string::npos && at > body)) return -1;
  at += std::strlen(name);
  if (at >= s.size() || s[at] != ':') return -1;
  char* end = nullptr;
  long v = std::strtol(s.c_str() + at + 1, &end, 10);
  return end == s.c_str() + at + 1 ? -1 : v;
}

std::string Escaped(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '\n') out += "<br>";
    else if (c != '\r') out += c;
  }
  return out;
}

bool Put(UINT format, const std::string& bytes) {
  HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  if (!mem) return false;
  char* p = static_cast<char*>(::GlobalLock(mem));
  std::memcpy(p, bytes.c_str(), bytes.size() + 1);
  ::GlobalUnlock(mem);
  // On success the system owns the memory; it is freed here only when the clipboard refused it.
  if (::SetClipboardData(format, mem)) return true;
  ::GlobalFree(mem);
  return false;
}

bool Get(UINT format, std::string* out) {
  HANDLE mem = ::GetClipboardData(format);
  if (!mem) return false;
  const char* p = static_cast<const char*>(::GlobalLock(mem));
  if (!p) return false;
  size_t n = ::GlobalSize(mem);
  // GlobalSize may be larger than what was stored, so the text ends at the first zero byte or at
  // the block's end.
  out->assign(p, strnlen(p, n));
  ::GlobalUnlock(mem);
  return true;
}

}  // namespace

std::string CfHtml(const std::string& fragment) {
  const std::string before = std::string("<html><body>\r\n") + kStart;
  const std::string after = std::string(kEnd) + "\r\n</body></html>";
  char head[200];
  // Written once with zeros just to measure it: 105 bytes. The fragment "<b>x</b>" then starts at
  // 105 + 34 = 139 and ends at 147, and the HTML ends at 181.
  int headLen = std::snprintf(head, sizeof head, kHeader, 0u, 0u, 0u, 0u);
  unsigned startHtml = (unsigned)headLen;
  unsigned startFragment = startHtml + (unsigned)before.size();
  unsigned endFragment = startFragment + (unsigned)fragment.size();
  unsigned endHtml = endFragment + (unsigned)after.size();
  std::snprintf(head, sizeof head, kHeader, startHtml, endHtml, startFragment, endFragment);
  return head + before + fragment + after;
}

bool FragmentOf(const std::string& s, std::string* fragment) {
  if (s.compare(0, 8, "Version:") != 0) return false;
  long a = Offset(s, "StartFragment"), b = Offset(s, "EndFragment");
  if (a >= 0 && b >= a && (size_t)b <= s.size()) {
    *fragment = s.substr((size_t)a, (size_t)(b - a));
    return true;
  }
  size_t from = s.find(kStart), to = s.find(kEnd);
  if (from == std::string::npos || to == std::string::npos || to < from) return false;
  from += std::strlen(kStart);
  *fragment = s.substr(from, to - from);
  return true;
}

unsigned HtmlFormat() { return ::RegisterClipboardFormatA("HTML Format"); }

bool PutOnClipboard(const std::string& fragment, const std::string& gbkText) {
  if (!::OpenClipboard(nullptr)) return false;
  ::EmptyClipboard();
  bool ok = Put(HtmlFormat(), CfHtml(fragment)) && Put(CF_TEXT, gbkText);
  ::CloseClipboard();
  return ok;
}

bool TakeFromClipboard(std::string* html) {
  if (!::OpenClipboard(nullptr)) return false;
  std::string raw;
  bool ok = false;
  if (Get(HtmlFormat(), &raw) && FragmentOf(raw, html)) ok = true;
  else if (Get(CF_TEXT, &raw)) {
    *html = Escaped(kr::GbkToUtf8(raw));
    ok = true;
  }
  ::CloseClipboard();
  return ok;
}

}  // namespace kr::web::dom
