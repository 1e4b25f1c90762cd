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

// A dialog of standard controls for the flat look.
#define IDD_HOST_FLATLOOK 1060
#define IDC_HOST_FL_EDIT 1061
#define IDC_HOST_FL_SPINEDIT 1062
#define IDC_HOST_FL_SPIN 1063
#define IDC_HOST_FL_COMBO 1064
#define IDC_HOST_FL_DROPLIST 1065
#define IDC_HOST_FL_LIST 1066
#define IDC_HOST_FL_CHECK 1067
#define IDC_HOST_FL_RADIO 1068
#define IDC_HOST_FL_SCROLL 1069
#define IDC_HOST_FL_TRACK 1070
#define IDC_HOST_FL_READONLY 1071

// The data tip's buttons.
#define IDB_HOST_TIP_LOCK_OPEN 28595
#define IDB_HOST_TIP_LOCKED 28594
#define IDB_HOST_TIP_CLOSE 140

// The program icon every skinned dialog takes, and a dialog's own accelerators.
#define IDI_HOST_PROGRAM 128
#define IDR_HOST_DIALOG_KEYS 31010
#define ID_HOST_DIALOG_KEY 31011

// The about box and the splash: what a host carries for the version dialog.
#define IDD_HOST_SPLASH 7108
#define IDD_HOST_ABOUT 26106
#define IDC_HOST_VERLIST 26107
#define IDC_HOST_VERTEXT 26108
#define IDC_HOST_VERTEXT2 26109
#define IDC_HOST_EMAIL 26110
#define IDC_HOST_ADDRESS 26111
#define IDC_HOST_VERTITLE 26112
// A dialog bar's template, framed by a client edge its bar may leave unpainted.
#define IDD_HOST_BAR 1090
// The list control base's images and drag cursors (list_resources.py writes them).
#define IDB_HOST_LIST_IMAGES 28601
#define IDB_HOST_LIST_CHECKS 28604
#define IDC_HOST_DRAG_OVER 28547
#define IDC_HOST_DRAG_OUT 28548

// A tool bar of four commands and their strings.
#define IDB_HOST_TOOLBAR 31100
#define ID_HOST_TB_BUY 32801
#define ID_HOST_TB_BOARD 32802
#define ID_HOST_TB_CHART 32803
#define ID_HOST_TB_HELP 32804
// The tab window's "more" button.
#define IDB_HOST_TAB_MORE 28592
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

// The print preview's bar: margins, title and the preview's buttons.
#define IDD_HOST_PREVIEW_BAR 26100
#define IDC_HOST_PV_TITLE 26101
#define IDC_HOST_PV_LEFT 26102
#define IDC_HOST_PV_TOP 26103
#define IDC_HOST_PV_RIGHT 26104
#define IDC_HOST_PV_BOTTOM 26105
#define IDC_HOST_PV_CLOSE 58112
#define IDC_HOST_PV_NEXT 58114
#define IDC_HOST_PV_PREV 58115
#define IDC_HOST_PV_PRINT 58116
#define IDC_HOST_PV_ZOOMIN 58117
#define IDC_HOST_PV_ZOOMOUT 58118
// The folder dialog: tree, path edit and the new-folder button.
#define IDD_HOST_PATHDLG 26114
#define IDC_HOST_BROWSE_TREE 26115
#define IDC_HOST_FOLDER_PATH 26116
#define IDC_HOST_MKDIR 26117
