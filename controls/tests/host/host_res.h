// Ids of the test host's resources (host.rc).
#pragma once

#define IDR_HOST_POPUP 31000
#define ID_HOST_COPY 31001
#define ID_HOST_PASTE 31002
#define ID_HOST_SORT_UP 31003
#define ID_HOST_SORT_DOWN 31004

// The data tip's buttons.
#define IDB_HOST_TIP_LOCK_OPEN 28595
#define IDB_HOST_TIP_LOCKED 28594
#define IDB_HOST_TIP_CLOSE 140
