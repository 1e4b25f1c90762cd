// CTreeCtrlFormula: the tree the library shows formulas in — category roots, user groups,
// formulas and the recycle bin "回收站" — in one of six uses told apart by its kind. The
// tree holds pointers into the host's formula store and never frees them; it owns its node
// records (CTreeGroup), each of which goes with its item.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>

#include <string>
#include <vector>

#include "tree/TreeGroup.h"

namespace kr::eval {
struct FormulaFields;
}

class CDlgFormulaMan;
class CExpValue;
class CExpression;
class CMapVariabile;
class CTreeDropTarget;
class CTreeItemRecord;
class CValue;

class CFunExpresion;
class CTreeCtrlFormula : public CTreeCtrl {
 public:
  enum : int {
    kKindManagerPage = 2,
    kKindHostTree = 3,
    kKindFunctionChooser = 4,
    kKindFormulaChooser = 5,
    kKindChecks = 6,
    kKindCondition = 7,
  };
  // Copy flags: the low 16 bits are a required expression style.
  enum : int {
    kCopyFromPage = 0x10000,
    kCopyClearFirst = 0x20000,
    kCopyNoGroups = 0x80000,
    kCopyRemoveEmpty = 0x200000,
  };
  // Images the records' own inserts use.
  enum : int { kRecordRootImage = 27, kRecordGroupImage = 28 };

  explicit CTreeCtrlFormula(const CString& name = CString());
  ~CTreeCtrlFormula() override;

  // ---- filling -------------------------------------------------------------------------
  // A manager page: its group file, else the store's formulas of the type; then the root of
  // the name and the recycle bin when missing. The map argument is not read.
  void FillCategory(CMapVariabile* map, const CString& name, char type, int rootImage);
  HTREEITEM FillFromMap(const CString& name, WORD type, int rootImage);
  // Frees every node; a host tree keeps its roots that carry no category.
  void ClearTree();
  void ResetNodes();
  HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after);
  using CTreeCtrl::InsertItem;

  // ---- look-ups (texts compared without case) ------------------------------------------
  CTreeGroup* GetNode(HTREEITEM item) const;
  static int GetCategoryType(const CString& text);
  int GetNameCategory() const;
  BOOL IsNamed(const CString& name) const;
  HTREEITEM FindRootItem(const CString& name) const;
  HTREEITEM FindRecycleBin() const;
  HTREEITEM FindGroupItem(const CString& name, HTREEITEM root) const;
  HTREEITEM FindGroupByName(const CString& name, BOOL showMessage, HTREEITEM start) const;
  HTREEITEM GetOrCreateGroup(const CString& name, int = 0);
  HTREEITEM FindFormulaItem(const CString& name, HTREEITEM item) const;
  CTreeGroup* FindNodeByExpression(CExpression* expression, int flags);
  void SelectExpression(CExpression* expression, int = 0);
  BOOL IsInFormulaCategory(HTREEITEM item) const;
  BOOL IsExpressionInCategories(const CTreeGroup* node) const;
  int GetRootFlags(int* current, int* combined) const;

  // ---- changing formulas ---------------------------------------------------------------
  BOOL AddFormula(const CString& name, CValue* value, int = 0);
  HTREEITEM UpdateFormulaItem(const CString& name, int type, HTREEITEM item, CMapVariabile* map);
  BOOL MoveFormulaToGroup(HTREEITEM item, HTREEITEM group, const CString& groupName, int flags);
  void ExpandAll(HTREEITEM item, UINT code);

  // ---- removal -------------------------------------------------------------------------
  void DeleteItemEx(HTREEITEM item, BOOL toRecycleBin);
  // FALSE when the editor's source view refused (the formula's password was not given).
  BOOL RemoveNode(HTREEITEM item, BOOL permanent);
  void RemoveEmptyItems(HTREEITEM item);

  // ---- check boxes (kind 6) ------------------------------------------------------------
  int GetItemCheck(HTREEITEM item) const;
  void SetItemCheck(HTREEITEM item, int index);
  void ToggleCheck(HTREEITEM item);
  void SetCheckTree(HTREEITEM item, int index);
  void UpdateParentChecks(HTREEITEM firstSibling);
  BOOL HasTickedItem(HTREEITEM item, int = 0) const;
  int SelectFirstConflict(int flags, HTREEITEM item);
  // A formula with a password opens only when the prompt is answered with it.
  BOOL CheckPassword(HTREEITEM item);

  // ---- the user's commands -------------------------------------------------------------
  // The double click or Enter on the selected item, by kind.
  void ActivateItem();
  // The context menu's command ids (0 a separator) for an item, in the menu's order.
  std::vector<UINT> MenuEntriesFor(HTREEITEM item) const;
  BOOL IsInRecycleBin(HTREEITEM item) const;
  // An edited label's upper-cased text: a group's new text or a formula's new name; 3 (or
  // 5) when taken.
  int RenameItem(HTREEITEM item, const CString& upper);
  afx_msg void OnMenuCommand(UINT id);

  // ---- dragging ------------------------------------------------------------------------
  // The drag loop from a press at screenPoint: 1 when it ended outside the tree window;
  // inside, a formula dropped on a group has moved there.
  int TrackDrag(POINT screenPoint);
  // The item, its whole label, node and children, inserted sorted under newParent; the
  // caller deletes the old item.
  BOOL MoveSubtree(HTREEITEM item, HTREEITEM newParent);
  // The drop target the tree registers when its window is made.
  CTreeDropTarget* GetDropTarget() const { return m_pDropTarget; }

  // ---- records and group files ---------------------------------------------------------
  // Every root, group and formula in the tree's order (a formula's record carries its value).
  virtual void SaveTree(CArchive& ar, int& count);
  // Load or save a group file; an empty path is Setting\<category>.exp.
  BOOL LoadSaveGroupFile(BOOL load, CString path, CDlgFormulaMan* manager, int flags);
  BOOL SaveGroupFile(int = 0, int = 0);
  // The group file's archive bytes (head and records), and reading them back.
  BOOL SaveArchive(std::vector<unsigned char>& bytes);
  BOOL LoadArchive(const std::vector<unsigned char>& bytes, CDlgFormulaMan* manager, int flags);
  CString DefaultGroupFilePath() const;
  HTREEITEM InsertRecord(HTREEITEM parent, CTreeItemRecord& record, int flags, int style);
  HTREEITEM InsertRecordWithValue(HTREEITEM parent, CTreeItemRecord& record, int = 0, int = 0);
  HTREEITEM InsertFormulaNode(const CString& rootName, int type, const CString& groupName, CValue* value,
                              HTREEITEM parent, int flags);
  // A function chooser's item (kind 4): under parent, else under the root (made sorted and
  // bold when missing), then under the group when one is named; the function item itself
  // when a function is given, else the last container.
  HTREEITEM InsertFunctionNode(const CString& rootName, int, const CString& groupName, CFunExpresion* function,
                               HTREEITEM parent);
  void CopyFrom(CTreeCtrlFormula* source, int flags, int style);
  void CopyChildren(CTreeCtrlFormula* source, HTREEITEM item, CTreeItemRecord& record, HTREEITEM parent, int flags,
                    int style);
  // The receiver's CopyFormulaToStore takes each record handed over.
  void EnumerateRecords(CDlgFormulaMan* receiver, WORD flags, BOOL toggleFirstRoot);
  void EnumerateChildren(CDlgFormulaMan* receiver, WORD flags, HTREEITEM item, CTreeItemRecord& record);

  CMapVariabile* m_pMap = nullptr;  // kind 6: the formulas of a file being imported
  int m_nKind = 0;
  CArray<CTreeGroup*, CTreeGroup*> m_arNodes;
  CString m_strCategory;
  CWnd* m_pOwner = nullptr;
  CString m_strName;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void PreSubclassWindow() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSelChanged(NMHDR* header, LRESULT* result);
  afx_msg void OnDblClkNotify(NMHDR* header, LRESULT* result);
  afx_msg void OnBeginLabelEdit(NMHDR* header, LRESULT* result);
  afx_msg void OnEndLabelEdit(NMHDR* header, LRESULT* result);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKillFocus(CWnd* newWnd);
  DECLARE_MESSAGE_MAP()

 private:
  CTreeGroup* NewNode(BYTE type, HTREEITEM item, INT_PTR payload);
  // An item inserted with its node record already attached (one tree message, not two).
  HTREEITEM InsertNodeItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after, BYTE type,
                           INT_PTR payload);
  // A formula's sorted item under a container, as InsertFormulaNode makes it: its label,
  // picture and boldness worked out when it is asked for, its item made by InsertNodeItems,
  // which inserts many in one tree request (a page's file lists a group's formulas one after
  // the other).
  struct NodeInsert {
    std::string text;
    int image = 0;
    UINT state = 0;
    HTREEITEM parent = nullptr;
    CTreeGroup* node = nullptr;
    HTREEITEM inserted = nullptr;  // after InsertNodeItems; null when the insert failed
  };
  NodeInsert FormulaInsert(CValue* value, HTREEITEM container, int flags);
  void InsertNodeItems(std::vector<NodeInsert>& batch);
  // Frees the node records of item and everything below it (the items are about to go).
  void ForgetNodes(HTREEITEM item);
  void DeleteWithNodes(HTREEITEM item);
  HTREEITEM CopyItemTo(HTREEITEM item, HTREEITEM parent);
  CMapVariabile* MergeMap() const;
  // A group file's formula into the merge map: the stored value, refilled when the file's
  // definition differs, or a new value the map takes; null when no map can hold it.
  CExpValue* MergeFileFormula(DWORD valueStyle, const kr::eval::FormulaFields& formula);
  BOOL IsUnionItem(HTREEITEM item) const;
  // The item's node record; none for a condition tree's combined conditions.
  CTreeGroup* NodeOf(HTREEITEM item) const;
  void ToggleFrequent(HTREEITEM item);
  void NewGroup();
  void AskAndDelete(HTREEITEM item, BOOL group);
  void DeleteUnion(HTREEITEM item);
  void DragFromPress(HTREEITEM pressed, CPoint screen);
  CPoint m_ptDragEnd;  // where the last drag ended (screen)
  void RegisterDropTarget();
  CTreeDropTarget* m_pDropTarget = nullptr;
  void RefreshOwnerHostTrees();
};
