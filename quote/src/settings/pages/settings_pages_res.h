// Templates and controls of the system settings pages.
#pragma once

#define IDD_SETTING_COLOUR 130
#define IDD_SETTING_FONT 30853
#define IDD_SETTING_BASIC 294
#define IDD_SETTING_ADVANCED 10102

#define IDC_SCHEME_LIST 1219
#define IDC_RESTORE_DEFAULTS 1221
#define IDC_SETTING_LIST 1005
#define IDC_SAVE_SCHEME 1294
#define IDC_DELETE_SCHEME 1218
#define IDC_SAVE_SCHEME_AS 10071

#define IDD_SETTING_EXTERNAL 10020
#define IDC_EXT_LIST 10140
#define IDC_EXT_ADD 10009
#define IDC_EXT_DELETE 10071
#define IDC_EXT_UP 10072
#define IDC_EXT_DOWN 10073
#define IDC_EXT_BROWSE 10074
#define IDC_EXT_TITLE 10141
#define IDC_EXT_COMMAND 10142
#define IDC_EXT_PARAMS 10062
#define IDC_EXT_FOLDER 10143
#define IDC_EXT_IDENT 10144

#define IDD_SETTING_COMMENTARY 10161
#define IDC_COMMENTARY_LIST 1002
#define IDC_COMMENTARY_OFF 10319

// Pages whose editors come later: each is its caption alone for now.
#define IDD_SETTING_COMMON_INDICATORS 30849
#define IDD_SETTING_INDICATOR_GROUPS 10091
#define IDD_SETTING_KEYBOARD 30851

// The check images of the report lists whose rows are switched (the commentary page's).
#define IDB_REPORT_LIST_CHECKS 28604
