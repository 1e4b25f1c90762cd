// Resource ids of the block statistics, its distribution chart and the linked A/B/H table.
#pragma once

#define IDD_BLOCK_ANALYSIS 7008
#define IDD_BLOCK_PICTURE 7009
#define IDD_UNITE_ANALYSIS 7010
#define IDD_ADD_PROJECT 7011
#define IDR_BLOCK_PROJECT_MENU 7014

// 板块分析 (7008)
#define IDC_BLOCK_TABS 1080
#define IDC_BLOCK_LIST 1104
#define IDC_BLOCK_START 7036
#define IDC_BLOCK_ADD 7037
#define IDC_BLOCK_SAVE 7055
#define IDC_BLOCK_HINT 7056
#define IDC_BLOCK_CLOSE 7057

// the header menu "PROJECT" (7014)
#define ID_PROJECT_ADD 32784
#define ID_PROJECT_EDIT 32785
#define ID_PROJECT_DELETE 32786

// 增加项目 (7011)
#define IDC_PROJECT_NAME 1089
#define IDC_PROJECT_FORMAT 7042
#define IDC_PROJECT_METHOD 7043
#define IDC_PROJECT_FORMULA 7051
#define IDC_PROJECT_CHOOSE 7053
#define IDC_PROJECT_NEW 7054
#define IDC_PROJECT_CANCEL 7047

// the distribution chart (7009)
#define IDC_PICTURE_STOCKS 7040
#define IDC_PICTURE_AREA 7054
#define IDC_PICTURE_NOTE 7058

// 联动分析 (7010)
#define IDC_UNITE_LIST 1104

// the linked items' texts: 11223 … 11270 columns, 11271 the delete command
#define IDS_UNITE_FIRST 11223
#define IDS_UNITE_LAST 11270
#define IDS_UNITE_DELETE 11271
