// The base of every trading view inside the layout: a resizable form view that empties
// itself at log-out.
#pragma once

#include "toolkit/XTPResize.h"

class CBaseFormView : public CXTPResizeFormView {
  DECLARE_DYNAMIC(CBaseFormView)

 public:
  explicit CBaseFormView(UINT nIDTemplate);
  ~CBaseFormView() override;

  // Empties what the view shows of the logged-out user; nothing by default.
  virtual void ResetView() {}
};

// The view class a layout names, by exact name; null for a name not known or a view not
// built yet.
CRuntimeClass* FindTradeViewClass(LPCSTR name);
