/*
 * Numbers the agreement dialog's template and its text control.
 */
#pragma once
#define IDD_AGREEMENT 9972
#define IDC_AGREEMENT_TEXT 1309
