/*
 * Shows combined conditions in tree controls and edits them through the selected item. In a
 * condition tree the level tells what an item's data points to: a root item holds its group, a
 * child item its condition. The tree owns neither, so whoever deletes a condition must also remove
 * or refill its items. Editing functions therefore change the data and the item together.
 * FillUnionConditions serves a different tree, where the items under one root point to whole saved
 * conditions.
 */
#include "select/UnionTree.h"

#include <evalcore/records.h>

#include "dialogs/DlgFormulaBrowser.h"
#include "tree/TreeCtrlFormula.h"

namespace formulary::select {

namespace {
constexpr int kUnionItemImage = 9;

// The picture of a formula type as the formula trees draw its formulas.
int TypeImage(int type) {
  // An expression given nothing but the type supplies the picture, so the mapping from type to
  // picture stays in CExpression alone.
  CExpression probe;
  probe.SetExpressType(static_cast<BYTE>(type));
  return probe.GetImgIndex();
}
}  // namespace

CString GroupLabel(const UnionSelConditionSub& group) {
  const char* rule = group.m_cAll == 1 ? "下列条件同时成立" : "下列条件之一成立";
  // A window of 0 to 0 means no window. With begin 3, end 10 and flag 1 the label is
  // "向前3-10天之间,下列条件同时成立"; a flag other than 1 reads as any of.
  if (group.m_nBegin == 0 && group.m_nEnd == 0) return rule;
  CString label;
  label.Format("向前%i-%i天之间,%s", (int)group.m_nBegin, (int)group.m_nEnd, rule);
  return label;
}

int GroupImage(const UnionSelConditionSub& group) { return group.m_cAll == 1 ? kAllOfImage : kAnyOfImage; }

// The item keeps the pointer itself, so the condition must live as long as the item does.
HTREEITEM InsertConditionItem(CTreeCtrl* tree, HTREEITEM group, SingleSelCondition* condition) {
  const int picture = TypeImage(condition->m_nType);
  return tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, DescribeCondition(*condition),
                          picture, picture, 0, 0, reinterpret_cast<LPARAM>(condition), group, TVI_LAST);
}

UnionSelConditionSub* NewGroup(BYTE all, short begin, short end) {
  auto* group = new UnionSelConditionSub;
  group->m_cAll = all;
  group->m_nBegin = begin;
  group->m_nEnd = end;
  // Comes after the flag and window are set, because GroupLabel reads them.
  group->m_strLabel = GroupLabel(*group);
  group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  return group;
}

// The caller owns the result. Its one group gets flag 1 and, by default, no window.
UnionSelCondition* NewUnion() {
  auto* made = new UnionSelCondition;
  made->m_pGroups = new CArray<UnionSelConditionSub*, UnionSelConditionSub*>;
  made->m_pGroups->Add(NewGroup(1));
  return made;
}

UnionSelConditionSub* SelectedGroup(CTreeCtrl* tree, HTREEITEM* groupItem) {
  HTREEITEM item = tree->GetSelectedItem();
  if (!item) return nullptr;
  // One step up is enough, as the tree has only two levels. With nothing selected the function has
  // already returned and groupItem is left unset.
  if (HTREEITEM parent = tree->GetParentItem(item)) item = parent;
  if (groupItem) *groupItem = item;
  return reinterpret_cast<UnionSelConditionSub*>(tree->GetItemData(item));
}

SingleSelCondition* SelectedCondition(CTreeCtrl* tree) {
  HTREEITEM item = tree->GetSelectedItem();
  // A root item's data is a group, so it must not reach the cast below.
  if (!item || !tree->GetParentItem(item)) return nullptr;
  return reinterpret_cast<SingleSelCondition*>(tree->GetItemData(item));
}

// Refuses root items, so a group cannot be removed this way. The condition is deleted only when it
// is found in its parent's list, whereas the item goes in either case.
bool DeleteConditionItem(CTreeCtrl* tree, HTREEITEM item) {
  HTREEITEM parent = item ? tree->GetParentItem(item) : nullptr;
  if (!parent) return false;
  auto* group = reinterpret_cast<UnionSelConditionSub*>(tree->GetItemData(parent));
  auto* condition = reinterpret_cast<SingleSelCondition*>(tree->GetItemData(item));
  for (INT_PTR i = 0; group && group->m_pConditions && i < group->m_pConditions->GetSize(); ++i)
    if ((*group->m_pConditions)[i] == condition) {
      group->m_pConditions->RemoveAt(i);
      delete condition;
      break;
    }
  tree->DeleteItem(item);
  return true;
}

// The label is stored text and does not follow the flag by itself; it is rebuilt here so that a
// later FillConditionTree shows the same words as the item does now.
void SetGroupFlag(CTreeCtrl* tree, HTREEITEM groupItem, BYTE all) {
  auto* group = groupItem ? reinterpret_cast<UnionSelConditionSub*>(tree->GetItemData(groupItem)) : nullptr;
  if (!group) return;
  group->m_cAll = all;
  group->m_strLabel = GroupLabel(*group);
  tree->SetItemText(groupItem, group->m_strLabel);
  tree->SetItemImage(groupItem, GroupImage(*group), GroupImage(*group));
}

SingleSelCondition* AddConditionTo(CTreeCtrl* tree, HTREEITEM groupItem, UnionSelConditionSub* group,
                                   const SingleSelCondition& condition) {
  if (!group->m_pConditions) group->m_pConditions = new CArray<SingleSelCondition*, SingleSelCondition*>;
  // The group owns this copy; the caller keeps its own condition and must not delete the returned
  // pointer.
  auto* added = new SingleSelCondition;
  added->Copy(condition);
  group->m_pConditions->Add(added);
  InsertConditionItem(tree, groupItem, added);
  tree->Expand(groupItem, TVE_EXPAND);
  return added;
}

bool EditCondition(CWnd* parent, SingleSelCondition& condition) {
  CDlgFormulaBrowser editor(parent, nullptr);
  editor.m_nMode = CDlgFormulaBrowser::kModeCondition;
  // The browser works on its own copy, so leaving it without OK changes nothing.
  editor.m_condition.Copy(condition);
  if (editor.DoModal() != IDOK) return false;
  condition.Copy(editor.m_condition);
  return true;
}

void EditSelectedCondition(CWnd* parent, CTreeCtrl* tree) {
  SingleSelCondition* condition = SelectedCondition(tree);
  if (!condition) return;
  SingleSelCondition copy;
  copy.Copy(*condition);
  if (!EditCondition(parent, copy)) return;
  // Copied into the existing object instead of replacing it, because both the item data and the
  // group's list hold its address.
  condition->Copy(copy);
  tree->SetItemText(tree->GetSelectedItem(), DescribeCondition(*condition));
}

// The items point into condition, so the tree must be emptied or refilled before that condition is
// deleted.
int FillConditionTree(CTreeCtrl* tree, const UnionSelCondition* condition) {
  if (!tree || !tree->GetSafeHwnd()) return 0;
  tree->DeleteAllItems();
  if (!condition || !condition->m_pGroups) return 0;
  int shown = 0;
  for (INT_PTR g = 0; g < condition->m_pGroups->GetSize(); ++g) {
    UnionSelConditionSub* group = (*condition->m_pGroups)[g];
    if (!group) continue;
    const int image = GroupImage(*group);
    HTREEITEM item = tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, group->m_strLabel, image,
                                      image, 0, 0, reinterpret_cast<LPARAM>(group), TVI_ROOT, TVI_LAST);
    if (!item) continue;
    ++shown;
    // Each selection replaces the one before, so the last group shown ends up selected and
    // SelectedGroup has an answer at once.
    tree->SelectItem(item);
    if (group->m_pConditions)
      for (INT_PTR c = 0; c < group->m_pConditions->GetSize(); ++c)
        if (SingleSelCondition* single = (*group->m_pConditions)[c]) InsertConditionItem(tree, item, single);
    // Has to follow the insertion of the children, since an item without children does not expand.
    tree->Expand(item, TVE_EXPAND);
  }
  return shown;
}

int FillUnionConditions(CTreeCtrlFormula* tree, HTREEITEM root, UnionList& saved, const CString& path) {
  // Frees the conditions of an earlier fill even when there is no tree to list into. Items that
  // point to them must be gone from the root before this call.
  FreeUnionList(saved);
  if (!tree || !root) return 0;
  ReadUnionFile(path, saved);
  int listed = 0;
  // No null check is needed on the entries: ReadUnionBytes adds only slots that are present.
  for (INT_PTR i = 0; i < saved.GetSize(); ++i)
    if (HTREEITEM item = tree->InsertItem(saved[i]->m_strName, kUnionItemImage, kUnionItemImage, root, TVI_LAST)) {
      tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(saved[i]));
      ++listed;
    }
  return listed;
}

}  // namespace formulary::select
