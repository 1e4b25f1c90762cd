// Templates and controls of the shortcut dialog and the keyboard templates.
#pragma once

#define IDD_SHORTKEY 10226
#define IDC_SHORTKEY_NEW 1000
#define IDC_SHORTKEY_SETS 10430
#define IDC_SHORTKEY_LIST 10431
#define IDC_SHORTKEY_APPLY 10433
#define IDC_SHORTKEY_EDIT 10434
#define IDC_SHORTKEY_NEWNAME 10435

#define IDD_KEYBOARD_SET 30851
#define IDC_KEYBOARD_TEMPLATES 10219
#define IDC_KEYBOARD_LIST 10158
#define IDC_KEYBOARD_SAVE 10060
#define IDC_KEYBOARD_DELETE 10057
#define IDC_KEYBOARD_SAVE_AS 10213
#define IDC_KEYBOARD_EDIT 10070
// The rows' icon is the program's page icon (the page dialogs' 10157).
#define IDI_KEYBOARD_ROW 10157

#define IDD_KEY_SET 30852
#define IDC_KEY_SET_NAME 10186
#define IDC_KEY_SET_HOTKEY 10036
#define IDC_KEY_SET_SPRITE 10037
