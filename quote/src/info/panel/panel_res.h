/*
 * Dialog and view ids, the same numbers as CHtmlInfoDlg::IDD and kViewId.
 */
#pragma once
#define IDD_HTML_INFO 10275
#define IDC_HTML_INFO_VIEW 10163
