// The two-pane sharing rules as plain arithmetic.
#include "pages/splitpane/SplitPaneLayout.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace kr::quote::splitpane {

namespace {
// Does the splitter's arithmetic on plain numbers, without a window. ShareTwoPanes turns a ratio
// into two sizes, DragBar turns a bar position into sizes, and RatioOf turns sizes back into the
// ratio for the next sharing. ParsePanesValue reads stored sizes and hidden panes from text.
int Rounded(int extent, float ratio) { return (int)((double)extent * ratio + 0.5); }
}  // namespace

TwoPaneSizes ShareTwoPanes(const TwoPaneInputs& in) {
  const int w = in.extent, g = in.gap, min0 = in.min0, min1 = in.min1;
  TwoPaneSizes out;
  if (min0 == 0 && min1 == 0) {
    out.first = Rounded(w, in.ratio);
    out.second = w - out.first;
  } else if (in.fixed0 && in.fixed1) {
    // What is left over the two fixed sizes is shared evenly; a page too small for them
    // gets exactly the fixed sizes.
    const int half = (int16_t)((w - min1 - min0) / 2);
    if (half < 1) {
      out.first = min0;
      out.second = min1;
    } else {
      out.first = min0 + half;
      out.second = w - out.first;
    }
  } else if (min0 == 0) {
    if (in.fixed1) {
      out.second = min1;
      out.first = std::max(w - out.second, g);
    } else {
      out.first = std::max(Rounded(w, in.ratio), g);
      // The second pane's minimum wins over the ratio: with an extent of 1000, a ratio of 0.9 and
      // a minimum of 200, only 100 would be left, so the sizes become 800 and 200.
      if (w - out.first <= min1) {
        out.second = min1;
        out.first = w - out.second;
      } else {
        out.second = w - out.first;
      }
    }
  } else if (!in.fixed0 && !in.fixed1) {
    out.first = min0;
    out.second = w - out.first;
  } else if (in.fixed1) {
    out.second = min1;
    out.first = std::max(w - out.second, g);
  } else {
    out.first = min0;
    out.second = std::max(w - min0, g);
  }
  return out;
}

DragResult DragBar(int pos, int cur0, int cur1, int min0, int min1, int extent, bool beforeIsFirst) {
  DragResult r;
  r.ideal = pos;
  if (pos < min0) {
    r.limit = 3;
    r.ideal = min0;
    r.dropBefore = true;
  } else if (cur0 + cur1 < pos + min1) {
    r.limit = 3;
    // Sizes 300 and 700 with a second minimum of 100 limit a drop at 950 to 900.
    r.ideal = cur0 + cur1 - min1;
    r.dropAfter = true;
  }
  // A pane with a minimum keeps the framework's sizing; free panes follow the drag at once.
  if (r.ideal < 1 || min0 > 0 || min1 > 0) return r;
  r.setsCurrent = true;
  if (beforeIsFirst) {
    r.current.first = r.ideal;
    r.current.second = extent - r.ideal;
  } else {
    r.current.second = r.ideal;
    r.current.first = extent - r.ideal;
  }
  return r;
}

int ParsePanesValue(const char* text, PanesValue& value) {
  if (!text) return 0;
  int* fields[] = {&value.hiddenCol, &value.size0, &value.hiddenRow, &value.size1};
  int read = 0;
  const char* p = text;
  for (int* field : fields) {
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(p, &end, 10);
    // No digits here ends the reading: "2 300 x" fills the first two fields, leaves the others
    // alone and returns 2.
    if (end == p) break;
    if (n > INT32_MAX) n = INT32_MAX;
    if (n < INT32_MIN) n = INT32_MIN;
    *field = (int)n;
    ++read;
    p = end;
  }
  return read;
}

float RatioOf(int cur0, int cur1, int extent) {
  if (extent <= 0) extent = cur0 + cur1;
  if (extent <= 0) return 0.5f;
  return (float)cur0 / (float)extent;
}

}  // namespace kr::quote::splitpane
