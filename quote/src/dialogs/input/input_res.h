// The one-field input dialog.
#pragma once

#define IDD_PUBLIC_INPUT 10096
#define IDC_INPUT_PROMPT 10245
#define IDC_INPUT_TEXT 10246
