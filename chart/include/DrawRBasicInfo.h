// CDrawRBasicInfo: the basic-information table of a stock; creatable by run-time class,
// not stored in archives. Its rows come with the side-panel tables.
#pragma once

#include "KqDrawObj.h"

class CDrawRBasicInfo : public CKqDrawObj {
  DECLARE_DYNCREATE(CDrawRBasicInfo)

 public:
  CDrawRBasicInfo() = default;
  ~CDrawRBasicInfo() override;
};
