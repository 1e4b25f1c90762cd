/*
 * Binds the about box to its dialog template; MFC handles the rest.
 */
#include "dialogs/AboutDlg.h"

#include "app/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
