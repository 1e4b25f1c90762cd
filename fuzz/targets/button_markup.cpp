// A button caption in the toolkit's markup: read whole or refused whole; what is read keeps
// every run non-empty, never longer than the caption, links numbered in order, and
// reads back the same when written out again.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "toolkit/XTPMarkup.h"

namespace {

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '&') out += "&amp;";
    else out.push_back(c);
  }
  return out;
}

std::string Written(const std::vector<XTPMarkupRun>& runs) {
  std::string out = "<TextBlock>";
  for (size_t i = 0; i < runs.size(); ++i) {
    const XTPMarkupRun& r = runs[i];
    const bool link = r.nHyperlink >= 0;
    out += link ? "<Hyperlink" : "<Run";
    if (r.nFontSize) out += " FontSize='" + std::to_string(r.nFontSize) + "'";
    out += r.bBold ? " FontWeight='Bold'" : " FontWeight='Normal'";
    if (r.bColor) {
      char c[16];
      std::snprintf(c, sizeof c, "#%02X%02X%02X", r.clrText & 0xFF, r.clrText >> 8 & 0xFF, r.clrText >> 16 & 0xFF);
      out += std::string(" Foreground='") + c + "'";
    }
    out += ">" + Escaped(r.text);
    out += link ? "</Hyperlink>" : "</Run>";
  }
  return out + "</TextBlock>";
}

bool Same(const XTPMarkupRun& a, const XTPMarkupRun& b) {
  return a.text == b.text && a.nFontSize == b.nFontSize && a.bBold == b.bBold && a.bColor == b.bColor &&
         a.clrText == b.clrText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<XTPMarkupRun> runs;
  if (!XTPParseMarkup(text.c_str(), runs)) {
    if (!runs.empty()) abort();
    return 0;
  }
  size_t total = 0;
  int last = -1;
  for (const XTPMarkupRun& r : runs) {
    if (r.text.empty()) abort();
    total += r.text.size();
    // Links are numbered in the order of their elements (an empty one keeps its number).
    if (r.nHyperlink >= 0) {
      if (r.nHyperlink < last) abort();
      last = r.nHyperlink;
    }
    if (r.nFontSize < 0 || r.nFontSize > 400 || r.clrText > 0xFFFFFF) abort();
  }
  if (total > text.size()) abort();
  std::vector<XTPMarkupRun> again;
  if (!XTPParseMarkup(Written(runs).c_str(), again)) abort();
  // Neighbouring runs of one style were joined when read, so each reads back as it was;
  // only the links are numbered afresh (each run written as a link of its own).
  if (again.size() != runs.size()) abort();
  for (size_t i = 0; i < runs.size(); ++i)
    if (!Same(runs[i], again[i]) || (runs[i].nHyperlink >= 0) != (again[i].nHyperlink >= 0)) abort();
  return 0;
}
