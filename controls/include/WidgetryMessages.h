// Window messages the library registers by name when it loads: its window protocol with
// the programs. Senders and receivers read the numbers from these variables.
#pragma once

#include <afx.h>

extern UINT TRACEBOX_BUTTON_EXPLOYER;        // "DataTip Explorer"
extern UINT TRACEBOX_BUTTON_PRE;             // "DataTip Pre"
extern UINT TRACEBOX_BUTTON_NEXT;            // "DataTip Next"
extern UINT TRACEBOX_BUTTON_CLOSE;           // "DataTip Close"
extern UINT ZET_OPEN_DATA_TIP_MSG;           // "Open DataTip"
extern UINT CKqStatusBarMsgWnd_Send_Parent;  // "CKqStatusBarMsgWnd_Send_Parent"
extern UINT CZetNumEdit_ONEDITUPDATE;        // "ZET NumEdit EditUpdate"
// CZetScrollBar::zet_vertscroll_lbuttonup and zet_horzscroll_lbuttonup: ZetScrollBar.h
extern UINT BCGM_CHANGE_ACTIVE_TAB;          // "BCGM_ONCHANGE_ACTIVE_TAB" (with "ON")
extern UINT BCGM_ON_HSCROLL;                 // "BCGM_ON_HSCROLL"
extern UINT BCGM_ONRBUP_ACTIVE_TAB;          // "BCGM_ONRBUP_ACTIVE_TAB"
