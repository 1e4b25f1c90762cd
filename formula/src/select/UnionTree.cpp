#include "select/UnionTree.h"

#include <evalcore/records.h>

#include "tree/TreeCtrlFormula.h"

namespace formulary::select {

namespace {
constexpr int kUnionItemImage = 9;

// The picture of a formula type as the formula trees draw its formulas.
int TypeImage(int type) {
  CExpression probe;
  probe.SetExpressType(static_cast<BYTE>(type));
  return probe.GetImgIndex();
}
}  // namespace

int FillConditionTree(CTreeCtrl* tree, const UnionSelCondition* condition) {
  if (!tree || !tree->GetSafeHwnd()) return 0;
  tree->DeleteAllItems();
  if (!condition || !condition->m_pGroups) return 0;
  int shown = 0;
  for (INT_PTR g = 0; g < condition->m_pGroups->GetSize(); ++g) {
    UnionSelConditionSub* group = (*condition->m_pGroups)[g];
    if (!group) continue;
    const int image = group->m_cAll == 1 ? kAllOfImage : kAnyOfImage;
    HTREEITEM item = tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, group->m_strLabel, image,
                                      image, 0, 0, reinterpret_cast<LPARAM>(group), TVI_ROOT, TVI_LAST);
    if (!item) continue;
    ++shown;
    tree->SelectItem(item);
    if (group->m_pConditions)
      for (INT_PTR c = 0; c < group->m_pConditions->GetSize(); ++c) {
        SingleSelCondition* single = (*group->m_pConditions)[c];
        if (!single) continue;
        const int picture = TypeImage(single->m_nType);
        tree->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, DescribeCondition(*single), picture,
                         picture, 0, 0, reinterpret_cast<LPARAM>(single), item, TVI_LAST);
      }
    tree->Expand(item, TVE_EXPAND);
  }
  return shown;
}

int FillUnionConditions(CTreeCtrlFormula* tree, HTREEITEM root, UnionList& saved, const CString& path) {
  FreeUnionList(saved);
  if (!tree || !root) return 0;
  ReadUnionFile(path, saved);
  int listed = 0;
  for (INT_PTR i = 0; i < saved.GetSize(); ++i)
    if (HTREEITEM item = tree->InsertItem(saved[i]->m_strName, kUnionItemImage, kUnionItemImage, root, TVI_LAST)) {
      tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(saved[i]));
      ++listed;
    }
  return listed;
}

}  // namespace formulary::select
