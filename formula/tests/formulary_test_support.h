// What the library's tests share: a store of formulas published to the engine, a parent
// window for trees, and the tree's items as text.
#pragma once

#include <ColumnCatalogue.h>
#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <afxcmn.h>
#include <evalcore/expression.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kr/test/files.h"
#include "tree/TreeCtrlFormula.h"

namespace formulary::test {

// A formula value as the store holds it.
inline CValue* AddStoreFormula(CMapVariabile* store, const char* name, BYTE type, const char* source,
                               DWORD style = 0) {
  auto* exp = new CExpression(store);
  exp->SetName(name);
  exp->SetExpressType(type);
  exp->ChangeExpression(source);
  exp->SetStyle(style);
  auto* value = new CExpValue(exp);
  store->AddExpress(name, value);
  return value;
}

// A page's group file is read back by every later fill: each test starts without them.
inline void RemovePageFiles() {
  for (const char* page : {"技术指标", "交易系统", "条件筛选", "五彩Ｋ线"}) {
    std::error_code ec;
    std::filesystem::remove(kr::test::Native(CKqFilePath::GetPath(4) + page + ".exp"), ec);
  }
}

// The engine's maps for the test's life, and a parent for the trees.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RemovePageFiles();
    m_store = new CMapVariabile;
    CExpression::m_pExternExpression = m_store;
    m_parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    for (CTreeCtrlFormula* t : m_trees) {
      if (t->GetSafeHwnd()) t->DestroyWindow();
      delete t;
    }
    ::DestroyWindow(m_parent);
    CExpression::m_pExternExpression = nullptr;
    DeleteVarsMap(m_store);
  }
  CTreeCtrlFormula* MakeTree(const char* name, int kind, DWORD extraStyle = 0) {
    auto* tree = new CTreeCtrlFormula(name);
    tree->Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | extraStyle, CRect(0, 0, 300, 300), CWnd::FromHandle(m_parent),
                 1001);
    if (kind) tree->m_nKind = kind;
    m_trees.push_back(tree);
    return tree;
  }
  CMapVariabile* m_store = nullptr;
  HWND m_parent = nullptr;
  std::vector<CTreeCtrlFormula*> m_trees;
};

// Every item, depth first, one per line: indent, text, a "*" for bold, "[n]" for the check.
inline std::string Dump(CTreeCtrlFormula* tree, bool bold = true, HTREEITEM item = nullptr, int depth = 0) {
  std::string out;
  for (HTREEITEM i = item ? tree->GetChildItem(item) : tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i)) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + (LPCTSTR)tree->GetItemText(i);
    if (bold && (tree->GetItemState(i, TVIS_BOLD) & TVIS_BOLD)) out += "*";
    out += "\n" + Dump(tree, bold, i, depth + 1);
  }
  return out;
}

// A host window that records what the library tells it: the formulas stored, the formulas
// handed over by drag data, and every drag-data and compile-data reply from 4099 up.
struct RecordingHost {
  struct Reply {
    UINT message;
    WPARAM code;
    LPARAM data;
  };
  RecordingHost() {
    hwnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    old = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~RecordingHost() { ::DestroyWindow(hwnd); }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<RecordingHost*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
    if (!self || (m != JW_USER_UPDATEDATA && m != JW_USER_DRAGDATA && m != JW_USER_COMPILEDATA))
      return ::CallWindowProcA(self ? self->old : ::DefWindowProcA, h, m, w, l);
    if (m == JW_USER_UPDATEDATA) self->updated.push_back(reinterpret_cast<CExpression*>(l));
    if (m == JW_USER_DRAGDATA) self->dragged.push_back({w, reinterpret_cast<CExpression*>(l)});
    if (m != JW_USER_UPDATEDATA && w >= 4099) self->replies.push_back({m, w, l});
    return 0;
  }
  HWND hwnd = nullptr;
  WNDPROC old = nullptr;
  std::vector<CExpression*> updated;
  std::vector<std::pair<WPARAM, CExpression*>> dragged;
  std::vector<Reply> replies;
};

// The host's column groups (store entry 7) for a test: group name to id to column record.
class ColumnGroups {
 public:
  ColumnGroups() = default;
  ColumnGroups(const ColumnGroups&) = delete;
  ColumnGroups& operator=(const ColumnGroups&) = delete;
  ~ColumnGroups() {
    for (POSITION pos = m_groups.GetStartPosition(); pos;) {
      CString name;
      void* map = nullptr;
      m_groups.GetNextAssoc(pos, name, map);
      delete static_cast<CMapWordToPtrEx*>(map);
    }
    for (CZetTableColProperty* item : m_items) delete item;
  }
  void Add(const char* group, WORD id, const char* name) {
    void* map = nullptr;
    if (!m_groups.Lookup(group, map)) m_groups.SetAt(group, map = new CMapWordToPtrEx);
    m_items.push_back(new CZetTableColProperty(name, 0, 0, 0, 0, 0));
    static_cast<CMapWordToPtrEx*>(map)->CMapWordToPtr::SetAt(id, m_items.back());
  }
  CMapStringToPtr* Map() { return &m_groups; }

 private:
  CMapStringToPtr m_groups;
  std::vector<CZetTableColProperty*> m_items;
};

}  // namespace formulary::test
