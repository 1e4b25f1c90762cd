/*
 * Holds the child objects of a panel and moves them as a group into a view, out of it, or to
 * destruction. Adding a child hands over its ownership, as DeleteAll frees it. Regions enter and
 * leave through their own methods, other objects directly through the view's list.
 */
#include "PanelChildren.h"

#include "CutBase.h"
#include "CutRBottom.h"
#include "DrawBox.h"
#include "DrawTechKLine.h"
#include "DrawTip.h"
#include "KqView.h"

namespace kr::chart {

namespace {

// Lists the object first, then one level of parts if it is a region; figures are not searched
// further.
void CollectParts(CKqDrawObj* obj, CArray<CKqDrawObj*, CKqDrawObj*>& out) {
  out.Add(obj);
  auto* region = dynamic_cast<CCutBase*>(obj);
  if (region == nullptr) return;
  for (INT_PTR i = 0; i < region->GetFigureCount(); ++i) out.Add(region->GetFigure(i));
  for (INT_PTR i = 0; i < region->GetSplitterCount(); ++i) out.Add(region->GetSplitter(i));
  if (region->GetHorTip() != nullptr) out.Add(region->GetHorTip());
  if (region->GetVerTip() != nullptr) out.Add(region->GetVerTip());
  if (region->GetBox() != nullptr) out.Add(region->GetBox());
}

}  // namespace

void PanelChildren::Add(CKqDrawObj* obj) {
  if (obj != nullptr) m_children.Add(obj);
}

void PanelChildren::AddToView(CKqView* view) {
  if (view == nullptr) return;
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
    CKqDrawObj* obj = m_children[i];
    obj->SetParent(view);
    if (auto* region = dynamic_cast<CCutBase*>(obj)) region->AddObjToView(view, 1);
    else view->AddObject(obj);
  }
}

void PanelChildren::RemoveFromView(CKqView* view) {
  if (view == nullptr) return;
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
    CKqDrawObj* obj = m_children[i];
    // The region takes its own parts out first, then leaves the view's list itself.
    if (auto* region = dynamic_cast<CCutBase*>(obj)) region->RemoveObjFromView(nullptr, 1);
    view->RemoveObject(obj);
  }
}

void PanelChildren::DeleteAll(CKqView* view) {
  // Taken out of the list first, so a child that reaches back finds nothing to free twice.
  CArray<CKqDrawObj*, CKqDrawObj*> all;
  all.Copy(m_children);
  m_children.RemoveAll();
  for (INT_PTR i = 0; i < all.GetSize(); ++i) {
    CKqDrawObj* obj = all[i];
    // Leaving comes before freeing, so the view's list keeps no pointer to a deleted child.
    if (view != nullptr) {
      if (auto* region = dynamic_cast<CCutBase*>(obj)) region->RemoveObjFromView(nullptr, 1);
      view->RemoveObject(obj);
    }
    obj->Delete();
    delete obj;
  }
}

void PanelChildren::Collect(CArray<CKqDrawObj*, CKqDrawObj*>& out) const {
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
    CollectParts(m_children[i], out);
    // The bottom area keeps further children in its own list, which CollectParts does not see.
    if (auto* bottom = dynamic_cast<CCutRBottom*>(m_children[i])) bottom->GetOwnedObjects(out);
  }
}

}  // namespace kr::chart
