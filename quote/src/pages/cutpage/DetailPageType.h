// The page types of the detail pages a description turns into: F1 (key 0x70) and F2
// (key 0x71) choose the detail page of the description's instrument; any other key only
// brings a detail type into the range its instrument allows (an index has its own
// detail pages).
#pragma once

struct PageViewInfo;

namespace kr::quote {

constexpr int kDetailKeyF1 = 0x70;
constexpr int kDetailKeyF2 = 0x71;

// Rewrites pInfo's page type for the key; 0 (nothing changed) for page type 0x90 or no
// description, else 1.
int MapDetailPageType(PageViewInfo* pInfo, int nKey);

}  // namespace kr::quote
