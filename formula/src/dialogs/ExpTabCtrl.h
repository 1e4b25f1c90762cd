// CExpTabCtrl: a tab control holding a condition tree (kind 7) that shows the manager's
// formulas four ways — by group, all, frequently used, the user's own.
#pragma once

#include <ZetTabCtrl.h>

#include "tree/TreeCtrlFormula.h"

class CExpTabCtrl : public CZetTabCtrl {
 public:
  static constexpr int kTabs = 4;
  static const int kFillFlags[kTabs];  // per tab: 0, 0x80000, 0x80001, 0x80020
  // Sent (WM_USER + 104) to the dialog around the tabs once a refill made the tree's roots
  // again, so that it gives back the data of its own roots and lists under them.
  static constexpr WPARAM kRootsRefilled = 0x40000000;

  CExpTabCtrl() = default;
  ~CExpTabCtrl() override = default;
  // A dialog that lists one category through its own per-tab masks sets both before the
  // tree is first filled; without a category the tree's roots name the categories.
  const int* m_pFillFlags = kFillFlags;
  int m_nCategory = 0;

  CTreeCtrlFormula* GetFormulaTree() { return m_wndTree.GetSafeHwnd() ? &m_wndTree : nullptr; }
  // Refills the tree from the manager's pages of the categories whose roots it holds.
  void Fill(int flags);
  // The tabs and the tree now, for a dialog that fills the tree in its initialisation (a
  // subclassed control would make them once the queue got there).
  CTreeCtrlFormula* EnsureTree();

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void PreSubclassWindow() override;
  void OnSize(UINT type, int cx, int cy) override;
  afx_msg void OnDestroy();
  afx_msg void OnSelChange(NMHDR* header, LRESULT* result);
  afx_msg LRESULT OnSubclassed(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void MakeTabsAndTree();
  CTreeCtrlFormula m_wndTree;
};
