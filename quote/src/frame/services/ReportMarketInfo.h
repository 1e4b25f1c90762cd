// The page description of a numeric report code ("1" 上证A股, "61" its ranking, "8105" a
// composite ranking of it, ...): what a code typed into the keyboard entry opens.
#pragma once

struct PageViewInfo;

namespace kr::quote {

// Fills the page type, options and market word of pInfo for the code; 1 when the code has
// a report, else 0 with pInfo untouched.
int GetReportMarketInfo(PageViewInfo* pInfo, int nCode);

}  // namespace kr::quote
