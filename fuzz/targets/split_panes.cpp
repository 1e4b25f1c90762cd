// The pane splitter's profile value ("Panes_<id>") on any text: at most four numbers are
// read, a field not read keeps what it held, and nothing is read past the terminator.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "pages/splitpane/SplitPaneLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The profile hands over a terminated text; a copy of exactly that on the heap.
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (size) std::memcpy(text, data, size);
  text[size] = '\0';
  kr::quote::splitpane::PanesValue value;
  value.size0 = 1234;
  value.size1 = 5678;
  const int read = kr::quote::splitpane::ParsePanesValue(text, value);
  if (read < 0 || read > 4) std::abort();
  if (read < 1 && value.hiddenCol != -1) std::abort();
  if (read < 2 && value.size0 != 1234) std::abort();
  if (read < 3 && value.hiddenRow != -1) std::abort();
  if (read < 4 && value.size1 != 5678) std::abort();
  std::free(text);
  return 0;
}
