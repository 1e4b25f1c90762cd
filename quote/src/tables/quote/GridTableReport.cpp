// The report pages' quote-list grid, as the quote table stands for it.
#include "tables/quote/GridTableReport.h"

IMPLEMENT_DYNCREATE(CGridTableReport, CKqGridTable)
