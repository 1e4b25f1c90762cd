// Ids of the settings sheet's pages (pages.rc). The numbers are those the other readers of
// the templates know; names carry their page's prefix because several id headers of the
// library meet in one source.
#pragma once

// The address pages, one template a market.
#define IDD_ADDRESS_QUOTES 11001
#define IDD_ADDRESS_INFORMATION 11003
#define IDD_ADDRESS_FUTURES 11004
#define IDD_ADDRESS_FOREX 11005
#define IDD_ADDRESS_HONGKONG 11006
#define IDD_ADDRESS_FOREIGN 11008
#define IDD_ADDRESS_TRADING 11019
#define IDC_ADDRESS_ADD 1071
#define IDC_ADDRESS_CHANGE 1074
#define IDC_ADDRESS_DELETE 1002
#define IDC_ADDRESS_DEFAULT 11043
#define IDC_ADDRESS_MAIN_LOGIN 11013
#define IDC_ADDRESS_AUTO_SELECT 11012
#define IDC_ADDRESS_LIST 11018
// The default-site mark of the lists (16 x 16, white is transparent).
#define IDB_ADDRESS_MARKS 11003

// The advanced page.
#define IDD_SETTING 11002
#define IDC_SETTING_BROWSER 1011
#define IDC_SETTING_USE_DIAL 1003
#define IDC_SETTING_DIAL_LIST 1005
#define IDC_SETTING_USE_PROXY 1010
#define IDC_SETTING_PROXY 1015
#define IDC_SETTING_RECONNECT 11005
#define IDC_SETTING_FASTEST 11004
#define IDC_SETTING_UNIFIED 11006
#define IDC_SETTING_SPEED_TEST 11035
#define IDC_SETTING_LINE_LABEL 11038
#define IDC_SETTING_LINE 11036
#define IDC_SETTING_ASK_LINE 11037
