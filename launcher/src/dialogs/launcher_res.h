// Resource numbers of the launcher.
#pragma once

// Gives dialogs, pictures and controls their numbers; 102 is repeated as CLauncherDlg::IDD and
// must match.
#define IDD_LAUNCHER_DIALOG 102
#define IDD_SPLASH 105
#define IDR_MAINFRAME 128
#define IDB_SPLASH 131

#define IDC_UPDATE_LOG 1000
#define IDC_UPGRADE_LATER 1001
#define IDC_UPGRADE_NOW 1002
#define IDC_PROGRESS 1003
#define IDC_SPLASH_PICTURE 1004
