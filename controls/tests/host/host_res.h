// Ids of the test host's resources (host.rc).
#pragma once

#define IDR_HOST_POPUP 31000
#define ID_HOST_COPY 31001
#define ID_HOST_PASTE 31002
#define ID_HOST_SORT_UP 31003
#define ID_HOST_SORT_DOWN 31004

// The dialog base's and the wizard's templates.
#define IDD_HOST_SKINNED 1020
#define IDC_HOST_CHECK 1021
#define IDC_HOST_RADIO 1022
#define IDC_HOST_OWNERDRAW 1023
#define IDC_HOST_GROUP 1024
#define IDC_HOST_NESTED 1025
#define IDC_HOST_FLAT 1026
#define IDD_HOST_WIZARD 1040
#define IDC_HOST_PLACEHOLDER 1041
#define IDD_HOST_PAGE1 1042
#define IDD_HOST_PAGE2 1043
#define IDD_HOST_PAGE3 1044
#define IDC_HOST_PAGE_TEXT 1045

// The data tip's buttons.
#define IDB_HOST_TIP_LOCK_OPEN 28595
#define IDB_HOST_TIP_LOCKED 28594
#define IDB_HOST_TIP_CLOSE 140

// The layout windows' and the property sheet's templates.
#define IDD_HOST_LAYOUT 1300
#define IDC_LAYOUT_EDIT 1301
#define IDC_LAYOUT_CHECK 1302
#define IDC_LAYOUT_GROUP 1303
#define IDC_LAYOUT_TAB 1304
#define IDC_LAYOUT_LIST 1305
#define IDD_HOST_LAYOUT_BAR 1310
#define IDC_LAYOUT_BAR_EDIT 1311
#define IDC_LAYOUT_BAR_BUTTON 1312
#define IDD_HOST_SHEET_TALL 1320
#define IDD_HOST_SHEET_SHORT 1321
#define IDC_SHEET_EDIT 1322
