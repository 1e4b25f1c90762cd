#pragma once
// Column order of a header and of the list view over it. Kept out of commctrl_api.h, which
// every unit reads through the precompiled umbrella; move these there when it next changes.
#include "win/commctrl_api.h"

#ifndef HDM_ORDERTOINDEX
#define HDM_ORDERTOINDEX (HDM_FIRST + 15)
// Item indices in display order (wParam their count, lParam the array); a dragged item of
// an HDS_DRAGDROP header changes it, unless the parent answers HDN_ENDDRAG with non-zero.
#define HDM_GETORDERARRAY (HDM_FIRST + 17)
#define HDM_SETORDERARRAY (HDM_FIRST + 18)
#define HDN_BEGINDRAG (HDN_FIRST - 10)
#define HDN_ENDDRAG (HDN_FIRST - 11)
// The header's display order of the columns (LVS_EX_HEADERDRAGDROP lets the user drag them).
#define LVM_SETCOLUMNORDERARRAY (LVM_FIRST + 58)
#define LVM_GETCOLUMNORDERARRAY (LVM_FIRST + 59)
#endif
