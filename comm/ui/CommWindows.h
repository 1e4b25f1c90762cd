// The entry points of the library's windows, as the option calls and the dial-up step
// reach them (CommWindowHooks). Each lives beside its window.
#pragma once

#include <afxwin.h>

#include <win/ras_api.h>

#include "KqConfigBase.h"

// The status monitor of a connection (one per process); 1 when shown.
int CommOpenStatusWindow(DWORD hConnect, DWORD* pTestFlag, HWND hOwner);
// The communication settings sheet over every market page; 1 when closed with OK.
int CommOpenSettingsSheet(HWND hOwner, DqtConnectParam* pRecord);
// The server test with no preset server.
int CommOpenServerTest(HWND hOwner);
// The login sheet; 1 when the user logged in.
int CommOpenLoginSheet(HWND hOwner, DqtConnectParam* pRecord);
// Dial-up: the parameters (1 = dial), the dialling status (the connection or null), and
// whether to hang up (1 = hang up).
int CommOpenDialParams(HWND hOwner, RASDIALPARAMSA* pParams, BOOL* pSavePassword);
HRASCONN CommOpenDialStatus(HWND hOwner, RASDIALPARAMSA* pParams);
int CommOpenDialClose(HWND hOwner);
