// The objects a side panel owns: each is shown through the view, given back to it on
// request and deleted exactly once, after it has left the view's list, so a view never
// draws or frees what the panel has freed.
#pragma once

#include <afxtempl.h>

class CKqDrawObj;
class CKqView;

namespace kr::chart {

class PanelChildren {
 public:
  PanelChildren() = default;
  ~PanelChildren() = default;
  PanelChildren(const PanelChildren&) = delete;
  PanelChildren& operator=(const PanelChildren&) = delete;

  void Add(CKqDrawObj* obj);
  // Gives every child the view as parent and puts it in the view's list; a page region
  // brings its own parts along.
  void AddToView(CKqView* view);
  void RemoveFromView(CKqView* view);
  // Each child leaves the view, then is deleted; the list is empty afterwards.
  void DeleteAll(CKqView* view);
  // Every child and, for a page region, its parts.
  void Collect(CArray<CKqDrawObj*, CKqDrawObj*>& out) const;
  INT_PTR GetSize() const { return m_children.GetSize(); }
  CKqDrawObj* GetAt(INT_PTR i) const { return m_children[i]; }

 private:
  CArray<CKqDrawObj*, CKqDrawObj*> m_children;
};

}  // namespace kr::chart
