// The trees that show combined conditions: a condition's groups and their conditions, and
// the saved conditions under a formula tree's "组合条件" root.
#pragma once

#include <afxcmn.h>

#include "select/UnionFile.h"

class CTreeCtrlFormula;
class SingleSelCondition;
class UnionSelCondition;
class UnionSelConditionSub;

namespace formulary::select {

// Group and condition pictures of the host's formula image list.
inline constexpr int kAllOfImage = 44;
inline constexpr int kAnyOfImage = 45;

// A group's label by its window and all-flag: "下列条件同时成立" for all of, "下列条件之一成立"
// for any of, each after "向前%i-%i天之间," with a window. The picture follows the flag too.
CString GroupLabel(const UnionSelConditionSub& group);
int GroupImage(const UnionSelConditionSub& group);
// A condition's item under its group's: its text and its formula type's picture.
HTREEITEM InsertConditionItem(CTreeCtrl* tree, HTREEITEM group, SingleSelCondition* condition);

// A group by its window and flag, labelled, with an empty condition list; a combined
// condition holding only the base group "下列条件同时成立".
UnionSelConditionSub* NewGroup(BYTE all, short begin = 0, short end = 0);
UnionSelCondition* NewUnion();

// What the editing trees share: the group of the selected item (the item itself when it is
// a group) with its item, the selected condition (null for a group), a condition item
// removed with its condition, a group's flag set with its label and picture.
UnionSelConditionSub* SelectedGroup(CTreeCtrl* tree, HTREEITEM* groupItem = nullptr);
SingleSelCondition* SelectedCondition(CTreeCtrl* tree);
bool DeleteConditionItem(CTreeCtrl* tree, HTREEITEM item);
void SetGroupFlag(CTreeCtrl* tree, HTREEITEM groupItem, BYTE all);
// Appends a copy of condition to group and shows it under the group's item, expanded.
SingleSelCondition* AddConditionTo(CTreeCtrl* tree, HTREEITEM groupItem, UnionSelConditionSub* group,
                                   const SingleSelCondition& condition);
// The browser's condition mode on condition: true (and the condition changed) on OK.
bool EditCondition(CWnd* parent, SingleSelCondition& condition);
// The selected condition item edited on a copy, taken back with its text on OK.
void EditSelectedCondition(CWnd* parent, CTreeCtrl* tree);

// Empties the tree and shows the condition: per group its label (picture 44 for an "all
// of" group, 45 for "any of"; item data the group), under it each condition's text
// (DescribeCondition; its formula type's picture; item data the condition). Each group is
// selected when added and expanded once its conditions are in. Returns the groups shown.
int FillConditionTree(CTreeCtrl* tree, const UnionSelCondition* condition);

// Reads "Union.exp" (or path) into saved (emptied first; the caller's from then on) and
// lists each condition under root by its name (picture 9, item data the condition).
// Returns the conditions listed.
int FillUnionConditions(CTreeCtrlFormula* tree, HTREEITEM root, UnionList& saved, const CString& path = UnionFilePath());

}  // namespace formulary::select
