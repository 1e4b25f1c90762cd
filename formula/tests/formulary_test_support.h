// What the library's tests share: a store of formulas published to the engine, a parent
// window for trees, and the tree's items as text.
#pragma once

#include <KqFilePath.h>
#include <afxcmn.h>
#include <evalcore/expression.h>

#include <filesystem>
#include <string>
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

}  // namespace formulary::test
