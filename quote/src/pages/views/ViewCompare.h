// CViewCompare: the compare page: a quote page whose one K-line keeps the page's list of
// instruments, so the instruments added for comparison come back after a rebuild.
#pragma once

#include "pages/views/ViewQuote.h"

class CViewCompare : public CViewQuote {
  DECLARE_DYNCREATE(CViewCompare)

 public:
  static constexpr int kIndexKLine = 36;
  static constexpr int kKLine = 105;

  // A market word of an exchange index: stock kind, an exchange, kind nibble 0 or 14.
  static bool IsIndexMarket(short nMarketType);

  void OnInitialUpdate() override;
  // The description's instrument on the own description, index K-line or K-line by its
  // market; the compared instruments are added back.
  int CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) override;
};
