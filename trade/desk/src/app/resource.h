// Resource and command ids of the trading client.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_ABOUTBOX 100
#define IDD_DEALBOARD_FORM 101
#define IDD_NOTIFY_VIEWER 112
#define IDD_NOTICE 160
#define IDB_NOTIFY_ICONS 310
#define IDD_DIALOG_LOG 345
#define IDD_CONFIRM_ASK 346
#define IDD_CONFIRM_ALERT 347

#define IDC_ABOUT_TEXT 1000
#define IDC_LOG_TEXT 1023
#define IDC_CONFIRM_CHECK 1030
#define IDC_CONFIRM_TEXT 1051
#define IDC_NOTIFY_CLEAR 1058
#define IDC_NOTIFY_TEXT 1059
#define IDC_NOTIFY_TREE 1103
#define IDC_NOTICE_TEXT 1112

// Commands of the main frame.
#define ID_FRAME_LOGIN 2124
#define ID_FRAME_SETTINGS 2126
#define ID_FRAME_LOCK 2130
#define ID_FRAME_NOTIFY_VIEWER 2131
#define ID_FRAME_SHOW_LOG 2132
#define ID_FRAME_ALT_F1 2141
#define ID_FRAME_ALT_F2 2142
#define ID_FRAME_ALT_F3 2143
#define ID_FRAME_FIRST 2124
#define ID_FRAME_LAST 2224

// Status bar panes.
#define ID_PANE_VERSION 52002
#define ID_PANE_LOG 52003
#define ID_PANE_SERVER 52005
#define ID_PANE_USER 52006
#define ID_PANE_CLOCK 52007

// The tray menu's items.
#define ID_TRAY_SHOW_LOG 256
#define ID_TRAY_TOGGLE 512
#define ID_TRAY_EXIT 1024
// The viewer's item menu.
#define ID_NOTICE_DELETE 256
