// Resource ids of the information maintenance dialog.
#pragma once

#define IDD_INFO_MANAGE 10224
#define IDC_INFO_MANAGE_LIST 10364
#define IDR_INFO_MANAGE_TOOLBAR 10225
#define ID_INFO_MANAGE_DELETE 33178
#define ID_INFO_MANAGE_CLEAR 33179
#define ID_INFO_MANAGE_SAVEAS 33180
