// CRichEditDocEx: the document a formula source view makes for itself, because a rich edit
// view needs one; it holds no embedded objects.
#pragma once

#include <afxwin.h>

class CRichEditDocEx : public CRichEditDoc {
 public:
  explicit CRichEditDocEx(CRichEditView* view = nullptr) : m_pView(view) {}
  CRichEditView* GetView() const override { return m_pView; }
  CRichEditCntrItem* CreateClientItem(REOBJECT* = nullptr) const override { return nullptr; }

 private:
  CRichEditView* m_pView;
};
