// Resource ids of the memo browser.
#pragma once

#define IDD_MEMO_BROWSER 10093
// The rich-edit editors made at run time over their placeholders of the template.
#define IDC_MEMO_SUBJECT 512
#define IDC_MEMO_TEXT 256
#define IDC_MEMO_SUBJECT_SLOT 2001
#define IDC_MEMO_DATE 10259
#define IDC_MEMO_TEXT_SLOT 10260
#define IDC_MEMO_MORE 10261
#define IDC_MEMO_NEW 10191
#define IDC_MEMO_SAVE 10241
#define IDC_MEMO_DELETE 10190
#define IDC_MEMO_LIST 10158
#define IDC_MEMO_PREV 10193
#define IDC_MEMO_NEXT 10194
#define IDC_MEMO_CODES 10264
#define IDC_MEMO_AUTOSAVE 10265
