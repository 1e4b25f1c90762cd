#include "CommWindows.h"
#include "CommSheets.h"

int CommOpenSettingsSheet(HWND, DqtConnectParam*) { return 0; }
int CommOpenLoginSheet(HWND, DqtConnectParam*) { return 0; }
int CommRunSettingsSheet(CWnd*, DqtConnectParam*, const CommSheetSwitches&) { return 0; }
int CommRunLoginSheet(CWnd*, DqtConnectParam*) { return 0; }
UINT CommLoginTemplate(int) { return 11028; }
