// A page file's record of a split page read into an analysis unit in a frame window: the
// layout bytes, the panes' markers and records depth first, class names and extended
// records. A damaged record ends in a CArchiveException (or builds what it holds), never in a
// bad read; the unit and everything it built go with its window.
#include <afx.h>
#include <afxwin.h>

#include <cstdlib>

#include "app/KqControlApp.h"
#include "fuzz_support.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "kr/ui_internal.h"

namespace {
// A plain frame: a page frame would start the client's data load, which is not the record's.
struct World {
  CKqControlApp app;
  CFrameWnd* frame = nullptr;
  World() {
    frame = new CFrameWnd;
    frame->Create(nullptr, "page", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
    app.m_pMainWnd = frame;
    // The module table lets a right-hand tab's record be titled again; freed at exit.
    BuildSplitModuleTable();
    std::atexit(FreeSplitViewGlobals);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World* world = new World;
  auto* unit = new CKqSplitViewBase;
  unit->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 500), world->frame, AFX_IDW_PANE_FIRST,
               nullptr);
  unit->OnInitialUpdate();
  CMemFile file(const_cast<BYTE*>(data), (UINT)size);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    unit->Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  }
  unit->DestroyWindow();
  kr::ui::PumpPending();
  return 0;
}
