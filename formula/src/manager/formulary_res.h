// Resource ids of the formula library: the manager dialog, its controls and the bitmaps.
#pragma once

#define IDD_FORMULA_MAN 139
#define IDB_FORMULA_STATES 311
#define IDB_FORMULA_TABS 264
#define IDB_FORMULA_IMAGES 28601

#define IDC_FORMULA_TAB 1080
#define IDC_FORMULA_NEW 1069
#define IDC_FORMULA_MODIFY 1073
#define IDC_FORMULA_DELETE 1016
#define IDC_FORMULA_NOTES 1077
#define IDC_FORMULA_PARAMS 1093
#define IDC_FORMULA_EXPORT 1084
#define IDC_FORMULA_IMPORT 1083
#define IDC_FORMULA_TEMP_IMPORT 1085
#define IDC_FORMULA_FIND 7003
