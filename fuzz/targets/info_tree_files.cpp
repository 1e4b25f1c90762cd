// The information trees' readers of outside input: a tree file (InfoTree.ini, or
// baseinfotree.ini whose items are the stock's) read into a view's tree, which holds no
// program item and nothing of the hidden sections and reads the same twice; a pushed
// notice (0x0906) into the prompt, its record no longer than 340 bytes and its item name
// fit for the tree file; a left-panel link's action, which opens only web addresses.
// Byte 0: 0 a tree file, 1 the stock's tree file, 2 a notice, 3 a link; the rest the input.
#include <afxwin.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "info/panel/HtmlInfoDlg.h"
#include "info/prompt/DlgAutoInfoPrompt.h"
#include "info/tree/NewsTreeCtrl.h"
#include "net/CommDispatch.h"
#include "sysbench_fuzz.h"

namespace {

CFrameWnd* Main() {
  static CFrameWnd* main = [] {
    static CKqControlApp app;
    auto* frame = new CFrameWnd;
    if (!frame->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600))) std::abort();
    app.m_pMainWnd = frame;
    return frame;
  }();
  return main;
}

CNewsTreeCtrl* Tree() {
  static CNewsTreeCtrl* tree = [] {
    auto* t = new CNewsTreeCtrl;
    t->m_cMode = CNewsTreeCtrl::kModeViews;
    if (!t->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 300), Main(), 30750)) std::abort();
    return t;
  }();
  return tree;
}

void Walk(CNewsTreeCtrl& tree, HTREEITEM item, int depth, std::string& out) {
  for (; item; item = tree.GetNextSiblingItem(item)) {
    const CString text = tree.GetItemText(item);
    const InfoTreeItem* r = tree.GetRecord(item);
    if (r) {
      if (r->m_cKind != InfoTreeItem::kStockInfo && r->m_cKind != InfoTreeItem::kInfo &&
          r->m_cKind != InfoTreeItem::kCommand)
        std::abort();
      if (text.Find("菜单分割条") == 0 || IsHiddenTreeSection(r->m_strLocation)) std::abort();
      if (tree.GetChildItem(item)) std::abort();  // leaves only
    }
    out += std::to_string(depth) + ":" + (LPCSTR)text + ":" + std::to_string(r ? r->m_cKind : 0) + "\n";
    Walk(tree, tree.GetChildItem(item), depth + 1, out);
  }
}

std::string Load(bool special) {
  CNewsTreeCtrl& tree = *Tree();
  tree.DeleteItemData(nullptr);
  tree.DeleteAllItems();
  const CString path = CKqFilePath::GetPath(4) + (special ? "baseinfotree.ini" : "InfoTree.ini");
  if (special)
    tree.LoadSpecialTree(path);
  else
    tree.LoadTreeFile(path);
  if (tree.IsTreeFileChanged() && tree.m_strTreeFileName.CompareNoCase(special ? "baseinfotree.ini" : "InfoTree.ini") == 0)
    std::abort();  // the CRC of what was just read
  std::string out;
  Walk(tree, tree.GetRootItem(), 0, out);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0] % 4;
  const uint8_t* rest = data + 1;
  const size_t n = size - 1;
  if (mode <= 1) {
    const bool special = mode == 1;
    kr::fuzz::PutIn(4, special ? "baseinfotree.ini" : "InfoTree.ini", rest, n);
    Tree()->m_strTreeFileName = special ? "baseinfotree.ini" : "InfoTree.ini";
    const std::string first = Load(special);
    if (Load(special) != first) std::abort();
    if (special && first.find(":4\n") != std::string::npos) std::abort();  // the stock's file: kind 3
    // Emptied after every input: its records are the input's own.
    Tree()->DeleteItemData(nullptr);
    Tree()->DeleteAllItems();
    kr::fuzz::RemoveIn(4, special ? "baseinfotree.ini" : "InfoTree.ini");
    return 0;
  }
  if (mode == 2) {
    Main();
    CDlgAutoInfoPrompt* prompt = CDlgAutoInfoPrompt::GetPrompt(nullptr, TRUE);
    if (!prompt) std::abort();
    CNI_ReceiveData rec{};
    rec.m_lKind = kCommComplete;
    rec.m_nTotal = rec.m_nReceived = (DWORD)n;
    rec.m_pData = rest;
    prompt->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
    const uint8_t* record = prompt->GetNotice();
    for (size_t i = n; i < (size_t)CDlgAutoInfoPrompt::kRecordSize; ++i)
      if (record[i] != 0) std::abort();  // nothing past what came
    if (n > 0 && std::memcmp(record, rest, std::min<size_t>(n, CDlgAutoInfoPrompt::kRecordSize)) != 0) std::abort();
    if (prompt->GetTitleText().GetLength() > CDlgAutoInfoPrompt::kTitleSize) std::abort();
    const CString item = PromptItemName(prompt->GetPathText());
    if (item.FindOneOf("[]=;\\/\r\n") >= 0 || item.Find("..") >= 0) std::abort();
    CString tag, title;
    SplitPromptTitle(prompt->GetTitleText(), tag, title);
    prompt->RedrawWindow();
    return 0;
  }
  const std::string text(reinterpret_cast<const char*>(rest), n);
  const HtmlInfoLink link = ParseHtmlInfoLink(CString(text.c_str()));
  if (link.action == HtmlInfoLink::kWebAddress) {
    CString lower = link.text;
    lower.MakeLower();
    if (lower.Find("http://") != 0 && lower.Find("https://") != 0) std::abort();
  }
  if (link.action == HtmlInfoLink::kToolbarCommand && (link.command == 0 || link.command > 0xFFFF)) std::abort();
  if (link.action != HtmlInfoLink::kNone && !link.isLink) std::abort();
  return 0;
}
