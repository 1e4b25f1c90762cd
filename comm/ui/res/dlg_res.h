// Ids of the server entry, proxy and dial-up dialogs (dlg.rc). The numbers are those the
// other readers of the templates know; names carry their dialog's prefix because several
// id headers of the library meet in one source.
#pragma once

// Server entry.
#define IDD_FEEDHOST 137
#define IDC_FEEDHOST_NAME 1036
#define IDC_FEEDHOST_ADDRESS 1068
#define IDC_FEEDHOST_PORT 1069
#define IDC_FEEDHOST_USER 1083
#define IDC_FEEDHOST_PASSWORD 1016
#define IDC_FEEDHOST_SAVE_PASSWORD 1017
#define IDC_FEEDHOST_LINE 11036

// One proxy.
#define IDD_PROXY_SETTING 130
#define IDC_PROXY_ADDRESS 1068
#define IDC_PROXY_USER 1036
#define IDC_PROXY_PORT 1069
#define IDC_PROXY_PASSWORD 1016
#define IDC_PROXY_NAME 1070
#define IDC_PROXY_SOCKS4 1093
#define IDC_PROXY_HTTP_CONNECT 1092
#define IDC_PROXY_SOCKS5 11002
#define IDC_PROXY_HTTP_GET 1094
#define IDC_PROXY_SOCKS4A 1095

// The proxy list.
#define IDD_PROXY_LIST 11020
#define IDC_PROXY_LIST 11018
#define IDC_PROXY_ADD 1071
#define IDC_PROXY_CHANGE 1074
#define IDC_PROXY_DELETE 1002
#define IDC_PROXY_DEFAULT 11043
#define IDB_PROXY_MARKS 11003

// Dial-up.
#define IDD_DIAL_PARAM 1000
#define IDC_DIAL_ENTRY 1000
#define IDC_DIAL_USER 1002
#define IDC_DIAL_PASSWORD 1004
#define IDC_DIAL_PHONE 1006
#define IDC_DIAL_HIDDEN 1008
#define IDC_DIAL_SAVE_PASSWORD 1009
#define IDD_DIAL_STATUS 1050
#define IDC_DIAL_SPARE 1000
#define IDC_DIAL_STATE 1053
#define IDC_DIAL_ANIMATION 1055
#define IDD_DIAL_CLOSE 129
#define IDI_DIAL_FRAME0 100
#define IDI_DIAL_FRAME1 101
#define IDI_DIAL_FRAME2 102
#define IDI_DIAL_FRAME3 103
#define IDI_DIAL 104

#define IDS_DIAL_INIT 120
#define IDS_DIAL_DIALLING 122
#define IDS_DIAL_AUTH 123
#define IDS_DIAL_LOGON 124
#define IDS_DIAL_HANGUP 127

// The data interface window ("数据处理中心"); its controls' ids are those of DataInterface.h:
// address 11041, port 1002, status 11042, connect 11043.
#define IDD_DATA_INTERFACE 102
