// A chart page's element as a page archive stores it (identity, rectangles, minimum size,
// style), then the K-line layout over its rectangle with a stored cell width and a bar
// count, and a K-line data set holding that many bars through its copies. A rectangle is
// read onto the virtual screen, and the layout never has more cells than its bars or its
// pixels, whatever the file says.
#include <afxwin.h>

#include <cstdlib>
#include <cstring>

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "KqBase.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The cell width and the bar count first, then the archived element.
  if (size < 6) return 0;
  float cell = 0;
  std::memcpy(&cell, data, 4);
  const int days = data[4] | (data[5] & 0x0F) << 8;
  CKqBase element;
  bool loaded = false;
  try {
    CMemFile file(const_cast<BYTE*>(data + 6), (UINT)(size - 6));
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    element.Serialize(ar);
    loaded = true;
  } catch (CException* e) {
    e->Delete();
  }
  if (!loaded) return 0;
  const CRect r = element.GetPosition();
  const int x0 = GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = GetSystemMetrics(SM_YVIRTUALSCREEN);
  if (r.left < x0 || r.right > x0 + GetSystemMetrics(SM_CXVIRTUALSCREEN) || r.top < y0 ||
      r.bottom > y0 + GetSystemMetrics(SM_CYVIRTUALSCREEN))
    std::abort();  // off the screen
  if (!(cell > 0 && cell < 1e6f)) return 0;  // the figure refuses other widths before laying out
  const klinelayout::Horizontal h = klinelayout::LayoutBars(r.left, r.right, cell, cell - 1, days, days > 0);
  if (h.cells > std::max(days, (int)(r.right - r.left))) std::abort();
  const klinelayout::Horizontal z = klinelayout::LayoutBarsFromRight(r.left, r.right, cell, cell - 1);
  if (z.cells > std::max(0, (int)(r.right - r.left))) std::abort();

  // The page's data set: its pointers sit at odd offsets of a packed record.
  AnalisysObjData set;
  if (days > 0 && set.AllocCur(days)) {
    set.SaveCur();
    AnalisysObjData copy(set);
    copy.LoadCur();
    set = copy;
    set.Free();
  }
  return 0;
}
