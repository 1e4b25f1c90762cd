// Ids of the server test and the connection speed test.
#pragma once

#define IDD_SRVTEST 11016
#define IDD_SPEEDTEST 11012
#define IDB_SRVTEST_SERVERS 11003

// Server test.
#define IDC_SRVTEST_LIST 11018
#define IDC_SRVTEST_LIMIT_CHECK 11005
#define IDC_SRVTEST_LIMIT 11041
#define IDC_SRVTEST_AUTOCLOSE 11014

// Speed test.
#define IDC_SPEED_TEST 11034
#define IDC_SPEED_STATE 11033
#define IDC_SPEED_LIST 11030
#define IDC_SPEED_SAVE 11005
#define IDC_SPEED_WAIT 11032
