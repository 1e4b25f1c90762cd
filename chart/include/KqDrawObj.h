// CKqDrawObj: the drawable chart element. Only what the view mixin needs of it so far:
// its class, for the archive and the view's object lists, and the document field the
// view fills.
#pragma once

#include "KqBase.h"

class CKqDrawObj : public CKqBase {
  DECLARE_SERIAL(CKqDrawObj)

 public:
  CKqDrawObj() = default;
  explicit CKqDrawObj(const CRect& rect) : CKqBase(rect) {}

  CDocument* m_pDocument = nullptr;
};
