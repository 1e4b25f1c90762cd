// Stand-ins for what the frames call in later parts of the client: the market menus of a
// class, the information windows, and the intraday page of a stock.
#pragma once

#include <afxwin.h>

// UpdateMenuItemsUI, the command-state update of a popup's items, is the title bar's.
#include "bars/title/SuperTitle.h"

class StockUserInfo;
struct KqCurKeyInfo;

// TrackExtPopupMenu and the market menus are the frame services'.
#include "frame/services/MarketMenus.h"

// OpenNoticeAsync, the web notice window of its own thread, is the information windows'.
#include "info/notice/NoticeDlg.h"
// ShowNoticeSized, the notice thread's window in a given size, is the notice dialogs'.
#include "dialogs/notice/NoticeThread.h"
// ShowInInfoPage, the information page's browser, is the frame services'.
#include "frame/services/ShellServices.h"

// BuildVersionFile, the version file of the program folder, is the frame services'.
#include "frame/services/VersionFile.h"
