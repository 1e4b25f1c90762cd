// Clipboard text another program put there as "HTML Format": the fragment found by its
// header's offsets or its comments, then pasted as a page would take it. A fragment put
// on the clipboard must come back as it went.
#include <cstdlib>
#include <string>

#include "dom/clipboard.h"
#include "dom/markup.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string fragment;
  if (kr::web::dom::FragmentOf(text, &fragment)) (void)kr::web::dom::ParseFragment(fragment, "body");
  std::string back;
  if (!kr::web::dom::FragmentOf(kr::web::dom::CfHtml(text), &back) || back != text) std::abort();
  return 0;
}
