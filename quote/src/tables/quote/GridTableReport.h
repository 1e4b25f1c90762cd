// CGridTableReport: the quote-list grid of the report pages. Until the report grid of its
// own issue is here it is the quote table itself under that name, so the table windows can
// make it by its run-time class.
#pragma once

#include "tables/quote/KqGridTable.h"

class CGridTableReport : public CKqGridTable {
  DECLARE_DYNCREATE(CGridTableReport)

 public:
  CGridTableReport() = default;
  ~CGridTableReport() override = default;
};
