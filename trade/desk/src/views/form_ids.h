// Resource identifiers of the trading forms hosted by the layout.
#pragma once

#define IDD_FORMVIEW_LOCK 315
#define IDC_LOCK_PASSWORD 1057
#define IDC_LOCK_UNLOCK 1058
#define IDC_LOCK_TEXT 1059
