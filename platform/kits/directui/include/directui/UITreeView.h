// Trees: a TreeView holds TreeNodes, a TreeNode its row and, nested in the skin, its child
// nodes shown below the row while it is expanded. A click on a row selects the node and
// notifies "itemclick" (a node with children also folds or unfolds); a double click or
// Enter notifies "itemactivate".
#pragma once

#include "directui/UIControl.h"

namespace DuiLib {

class CTreeViewUI;

class CTreeNodeUI : public CContainerUI {
 public:
  CTreeNodeUI();
  ~CTreeNodeUI() override;
  LPCTSTR GetClass() const override { return "TreeNodeUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  UINT GetControlFlags() const override { return IsEnabled() ? 1 : 0; }

  // Only child nodes are held; other controls are refused.
  bool Add(CControlUI* pControl) override;
  bool AddAt(CControlUI* pControl, int iIndex) override;
  CTreeNodeUI* GetParentNode() const;
  CTreeViewUI* GetTreeView() const;
  int GetLevel() const;
  bool HasChildren() const { return GetCount() > 0; }
  bool IsExpanded() const { return m_bExpanded; }
  void SetExpanded(bool bExpanded);
  bool IsSelected() const { return m_bSelected; }
  void SetSelectedState(bool bSelected);
  int GetRowHeight() const { return m_nRowHeight; }
  RECT GetRowRect() const;

  bool Activate() override;
  SIZE EstimateSize(SIZE szAvailable) override;
  void SetPos(RECT rc) override;
  void SetVisible(bool bVisible = true) override;
  void SetInternVisible(bool bVisible = true) override;
  void DoEvent(TEventUI& event) override;
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 protected:
  void Notify(LPCTSTR type);
  bool m_bExpanded = true;
  bool m_bSelected = false;
  bool m_bHot = false;
  int m_nRowHeight = 24;
  DWORD m_dwTextColor = 0;
  DWORD m_dwSelectedTextColor = 0;
  int m_iFont = -1;
};

class CTreeViewUI : public CVerticalLayoutUI {
 public:
  LPCTSTR GetClass() const override { return "TreeViewUI"; }
  LPVOID GetInterface(LPCTSTR pstrName) override;
  CTreeNodeUI* GetSelectedNode() const { return m_pSelected; }
  // Selects the node (null clears) and unselects the one before.
  void SelectNode(CTreeNodeUI* pNode);
  void ForgetNode(CTreeNodeUI* pNode);
  DWORD GetSelectedItemBkColor() const { return m_dwSelectedBkColor; }
  DWORD GetHotItemBkColor() const { return m_dwHotBkColor; }
  int GetIndent() const { return m_nIndent; }
  void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;

 protected:
  CTreeNodeUI* m_pSelected = nullptr;
  DWORD m_dwSelectedBkColor = 0xFFBAE4FF;
  DWORD m_dwHotBkColor = 0;
  int m_nIndent = 16;
};

}  // namespace DuiLib
