// The settings sheet and the login sheet, as the option calls and the login page open them.
#pragma once

#include <afxwin.h>

#include "KqConfigBase.h"

// Which pages the settings sheet offers, and the first page shown: 1 quotes,
// 2 information, 3 futures, 4 foreign exchange, 5 Hong Kong, 6 trading, 7 advanced;
// anything else keeps the first page.
struct CommSheetSwitches {
  CString strTitle;
  int nInformation = 1;
  int nFutures = 1;
  int nForex = 1;
  int nHongKong = 1;
  int nForeign = 1;
  int nInitialPage = 0;
  int nTrading = 1;
};

// 1 when closed with OK. OK keeps the edits; anything else puts the shared record and
// Communication.ini back as they were when the sheet opened.
int CommRunSettingsSheet(CWnd* pOwner, DqtConnectParam* pRecord, const CommSheetSwitches& switches);
// 1 when the user logged in (the record then holds the chosen site).
int CommRunLoginSheet(CWnd* pOwner, DqtConnectParam* pRecord);
// The login page's template for a "ShowRegister" value of UIConfig.ini.
UINT CommLoginTemplate(int nShowRegister);
