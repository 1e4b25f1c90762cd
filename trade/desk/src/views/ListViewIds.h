// Templates and controls of the trading lists' views.
#pragma once

#define IDD_FORMVIEW_POSITION 328
#define IDD_FORMVIEW_POSDETAIL 329

#define IDC_LIST_HINT 1000
#define IDC_LIST_CLOSEALL 1020
#define IDC_LIST_REVERTALL 1021
#define IDC_LIST_HOLD 1041
#define IDC_LIST_REFRESH 1058
#define IDC_LIST_POSDETAIL 1074
#define IDC_LIST_DBLCLOSE 1108
