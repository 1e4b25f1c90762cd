// CDrawRBasicInfo: the basic-information table of a stock, a side-panel table of no rows or
// columns of its own (what the host shows there is its own); creatable by run-time class,
// not stored in archives.
#pragma once

#include "DrawRTable.h"

class CDrawRBasicInfo : public CDrawRTable {
  DECLARE_DYNCREATE(CDrawRBasicInfo)

 public:
  CDrawRBasicInfo() = default;
  explicit CDrawRBasicInfo(const CRect& rect);
  ~CDrawRBasicInfo() override;

  // With add 0 the table stays out of the view; otherwise the view becomes its parent and
  // lists it.
  int AddObjToView(CKqView* view, int add) override;
};
