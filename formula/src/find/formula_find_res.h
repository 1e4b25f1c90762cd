// Ids of the formula find dialog.
#pragma once

#define IDD_FORMULA_FIND 7073
#define IDC_FIND_SEARCH 7055
#define IDC_FIND_KEY 7057
#define IDC_FIND_STOP 7059
#define IDC_FIND_ANIMATE 7061
#define IDR_FIND_AVI 7075  // the searching clip
#define IDC_FIND_RESULT 7062
#define IDC_FIND_STATUS 7065
#define IDC_FIND_NAME 7066
#define IDC_FIND_DESCRIBE 1453
#define IDC_FIND_NOTES 1454
#define IDC_FIND_EIDOLON 1455
#define IDC_FIND_TEXT 1456
#define IDC_FIND_ALL 1457
