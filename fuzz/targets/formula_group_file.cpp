// A formula group file (".exp"): the container read (packed or plain), the archive's head
// and records read into a formula tree over a store of the engine's formulas, then the tree
// saved and read again. Damaged input is refused or ends the read; records read before stay,
// and what a tree writes reads back.
#include <afxcmn.h>

#include <evalcore/expression.h>

#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "store/FormulaContainer.h"
#include "tree/TreeCtrlFormula.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool checks = data[0] & 1;
  const std::string path = kr::fuzz::Put("group.exp", data + 1, size - 1);
  static CMapVariabile* store = [] {
    auto* map = new CMapVariabile;
    LoadSystemFormulas(map);
    CExpression::m_pExternExpression = map;
    return map;
  }();
  (void)store;
  // A permanent wrapper: a temporary one from FromHandle is only freed by an idle loop, which
  // a fuzz run never has.
  static CWnd* parent = [] {
    auto* wnd = new CWnd;
    wnd->Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr));
    return wnd;
  }();
  std::vector<unsigned char> archive;
  if (!formulary::ReadFormulaArchiveFile(CString(path.c_str()), archive)) return 0;
  if (archive.size() > static_cast<size_t>(formulary::kMaxUnpackedLength)) std::abort();
  CMapVariabile imported;
  {
    CTreeCtrlFormula tree("技术指标");
    tree.Create(WS_CHILD | (checks ? TVS_CHECKBOXES : 0), CRect(0, 0, 200, 200), parent, 1001);
    if (checks) tree.m_pMap = &imported;
    else tree.m_nKind = CTreeCtrlFormula::kKindManagerPage;
    tree.LoadArchive(archive, nullptr, 0);
    std::vector<unsigned char> again;
    if (tree.GetCount() > 0 && tree.SaveArchive(again)) {
      CTreeCtrlFormula reread("技术指标");
      reread.Create(WS_CHILD, CRect(0, 0, 200, 200), parent, 1002);
      reread.m_nKind = CTreeCtrlFormula::kKindManagerPage;
      if (!reread.LoadArchive(again, nullptr, 0)) std::abort();
      reread.DestroyWindow();
    }
    tree.DestroyWindow();
  }
  for (INT_PTR i = 0; i < imported.GetValueCount(); ++i) delete imported.GetValueAt(i);
  imported.RemoveAll();
  return 0;
}
