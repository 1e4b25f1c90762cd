// The page views' title bars: the company-information and detail pages' bar, and the
// report-analysis page's bar with its three fields and its buttons.
#pragma once

#define IDD_SUPER_TITLE 30844
#define IDD_SUPER_TITLE_ANALYSIS 30846

#define IDC_TITLE_FRAME 10206
#define IDC_TITLE_FIELD1 10221
#define IDC_TITLE_FIELD2 10223
#define IDC_TITLE_FIELD3 10225
#define IDC_TITLE_MARKET 10220
#define IDC_TITLE_DATE 10222
#define IDC_TITLE_ADD 10224
#define IDC_TITLE_INDICATOR 10228
#define IDC_TITLE_BASE 10229
#define IDC_TITLE_SELECT 10237
#define IDC_TITLE_CLASS 10095
