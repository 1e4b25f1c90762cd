// How a side panel and the objects it owns enter and leave a view: the panel takes the view
// as parent, its children go into the view's list, the panel itself only when asked.
#pragma once

#include "KqDrawObj.h"
#include "KqView.h"
#include "PanelChildren.h"

namespace kr::chart {

// 0 without a view, else 1.
inline int EnterView(CKqDrawObj* panel, PanelChildren& children, CKqView* view, int self) {
  if (view == nullptr) return 0;
  panel->SetParent(view);
  children.AddToView(view);
  if (self) view->AddObject(panel);
  return 1;
}

// Only the whole panel leaves (obj null), and only the view it is in.
inline void LeaveView(CKqDrawObj* panel, PanelChildren& children, CKqView* parent, CKqDrawObj* obj, int self) {
  if (parent == nullptr || obj != nullptr) return;
  children.RemoveFromView(parent);
  if (self) parent->RemoveObject(panel);
}

}  // namespace kr::chart
