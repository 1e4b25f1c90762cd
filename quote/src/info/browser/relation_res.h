// Resource ids of the browser's association strings dialog.
#pragma once

#define IDD_IE_RELATION 10117
#define IDC_RELATION_NAME 10278
#define IDC_RELATION_ADD 10279
#define IDC_RELATION_TEXT 10280
#define IDC_RELATION_DELETE 10145
