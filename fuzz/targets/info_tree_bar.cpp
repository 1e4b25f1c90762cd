// The information-tree bar's readers of server data: "InfoTree.ini" as the bar builds its
// tree from it (under "我的资讯", which every reload keeps, folders of "-" paths and items of
// kind 4 or 6 only, no separator item; a second reload gives the same tree), and the hover
// prompt of a rights description: the text taken from inside the description, the item last.
// Byte 0 bit 0 chooses the prompt; the rest is the description or the file.
#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/KqControlApp.h"
#include "bars/base/FrameBarMap.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/infotree/DlgToolBarInfoTree.h"
#include "info/tree/NewsTreeCtrl.h"
#include "sysbench_fuzz.h"

namespace {

CDlgToolBarInfoTree* Bar() {
  static CDlgToolBarInfoTree* bar = [] {
    static CKqControlApp app;
    auto* main = new CMDIFrameWnd;
    if (!main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400))) std::abort();
    app.m_pMainWnd = main;
    main->EnableDocking(CBRS_ALIGN_ANY);
    static CFrameBarMap map;
    auto* made = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameSideBars(&map, main, nullptr, kBarInfoTree));
    if (!made || !made->m_pInfoTree) std::abort();
    // The frame lives as long as the process; the application's end takes its window down
    // but leaves its dock bars, which stay known here rather than counted as leaks.
    [[maybe_unused]] static CControlBar* docks[4];
    const UINT ids[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    for (int i = 0; i < 4; ++i) docks[i] = main->GetControlBar(ids[i]);
    return made;
  }();
  return bar;
}

// The tree as text, each item with its depth and the kind of its record; aborts on an item
// that must not be there.
void Walk(CNewsTreeCtrl& tree, HTREEITEM item, int depth, std::string& out) {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    const CString text = tree.GetItemText(item);
    if (text.Left(10) == "菜单分割条") std::abort();
    const auto* data = reinterpret_cast<const InfoTreeItem*>(tree.GetItemData(item));
    // Under "我的资讯" only files (kind 5); the menu's items are kind 4 or 6.
    if (data && data->m_cKind != InfoTreeItem::kFile && data->m_cKind != InfoTreeItem::kInfo &&
        data->m_cKind != InfoTreeItem::kCommand)
      std::abort();
    out += std::to_string(depth) + ":" + (LPCSTR)text + ":" + std::to_string(data ? data->m_cKind : 0) + "\n";
    Walk(tree, tree.GetChildItem(item), depth + 1, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const CString description(bytes.c_str());  // a record's text ends at its first NUL
    const CString prompt = CDlgToolBarInfoTree::PromptText(description, "item");
    if (description.IsEmpty()) {
      if (prompt != "item") std::abort();
      return 0;
    }
    // "text;w;h;item": the text is the description or its end.
    if (prompt.Right(5) != ";item") std::abort();
    int cut = prompt.GetLength() - 5;
    for (int fields = 0; fields < 2; ++fields) {
      cut = prompt.Left(cut).ReverseFind(';');
      if (cut < 0) std::abort();
    }
    const CString text = prompt.Left(cut);
    if (text.GetLength() > description.GetLength() || description.Right(text.GetLength()) != text) std::abort();
    return 0;
  }
  CDlgToolBarInfoTree* bar = Bar();
  kr::fuzz::PutIn(4, "InfoTree.ini", data + 1, size - 1);
  bar->LoadInfoTree("InfoTree.ini");
  CNewsTreeCtrl& tree = *bar->m_pInfoTree;
  HTREEITEM root = tree.GetRootItem();
  if (!root || tree.GetItemText(root) != CDlgToolBarInfoTree::kMyInfo) std::abort();
  std::string first;
  Walk(tree, root, 0, first);
  bar->LoadInfoTree("InfoTree.ini");
  std::string second;
  Walk(tree, tree.GetRootItem(), 0, second);
  if (first != second) std::abort();
  kr::fuzz::RemoveIn(4, "InfoTree.ini");
  return 0;
}
