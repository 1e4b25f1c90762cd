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
// The folder dialog: tree, path edit and the new-folder button.
#define IDD_HOST_PATHDLG 26114
#define IDC_HOST_BROWSE_TREE 26115
#define IDC_HOST_FOLDER_PATH 26116
#define IDC_HOST_MKDIR 26117
