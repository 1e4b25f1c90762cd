// Ids of the menus the client finds in Menucase through the resource chain. The library's
// scripts and the client include this one file, so both name the same numbers.
#pragma once

// Main menus, one per market class: base 24100 + the class's offset.
#define IDR_MAINMENU_BASE 24100
#define IDR_MAINMENU_STOCK 24101    // 0x1000, and every class's child frames
#define IDR_MAINMENU_2 24102        // 0x2000
#define IDR_MAINMENU_FUTURES 24103  // 0x4000 and 0x5000
#define IDR_MAINMENU_FOREX 24105    // 0x8000

// Context menu of the intraday trend chart, per market class.
#define IDR_TREND_BASE 24300
#define IDR_TREND_1 24301
#define IDR_TREND_2 24302
#define IDR_TREND_3 24303
#define IDR_TREND_5 24305

// Context menu of the K-line chart, per market class.
#define IDR_KLINE_BASE 24400
#define IDR_KLINE_1 24401
#define IDR_KLINE_2 24402
#define IDR_KLINE_3 24403
#define IDR_KLINE_5 24405

// Context menu of an instrument in a report page, per market class.
#define IDR_REPORT_BASE 24600
#define IDR_REPORT_1 24601
#define IDR_REPORT_2 24602
#define IDR_REPORT_3 24603
#define IDR_REPORT_5 24605

// View title bar choices.
#define IDR_PRICE_ADJUST 24701
#define IDR_MULTIDAY_TREND 24702
#define IDR_VIEW_CHOICE 24703

// Menus with fixed ids.
#define IDR_ETF_LINES 10189   // the trend page's ETF lines (status 52)
#define IDR_INTERVAL 26005    // the interval of a selection on a chart
#define IDR_INDICATOR_LINE 26006
#define IDR_HK_BROKER 26011
#define IDR_REPORT_PAGE 26013
#define IDR_FIELD_GROUPS 26016
#define IDR_RANKING_GRID 26030
#define IDR_KLINE_PAGE 26031
#define IDR_INDICATOR_AREA 26032
#define IDR_PERIOD_CHOICE 26033
#define IDR_FINANCE_CHART 26034
#define IDR_TREND_PAGE 26035
#define IDR_INDEX_PAGES 26036
#define IDR_BASE_VIEW 26037
#define IDR_HOME_PAGE 26038
#define IDR_STAR_FIELD 26039
#define IDR_SPLIT_UNITS 26042
#define IDR_HISTORY_KLINE 26055
#define IDR_GANN_SQUARE 26090
#define IDR_GANN_HEXAGON 26091
#define IDR_GENERAL_PAGE 31906    // a page without rows: only the way back
#define IDR_PANEL 26007           // the right-hand panel of a star field
#define IDR_FAVORITE_FUNCTIONS 26026  // the favourites bar's function tree
#define IDR_TREND_TABS 31907      // the trend pages' tab strip
#define IDR_STAR_GANN_TABS 31912  // the star-field and Gann pages' tab strip
#define IDR_QUICK_BAR 51018
#define IDR_HOME_BAR 51019

// The tool bar and its button images, and the library's one string.
#define IDR_MENUCASE_TOOLBAR 109
#define IDR_MENU_IMAGES 26151  // the context menus' item images by command id
#define IDS_MENUCASE_NAME 26113
