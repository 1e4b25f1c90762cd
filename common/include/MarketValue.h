// Market rules shared by several views: the K-line period table and the positions of
// quote values by command id. The rest are statics of CKqTools (KqTools.h).
#pragma once

#include <afx.h>

#include "KqTools.h"

// Source data of a period.
enum : short { kPeriodMinute1 = 192, kPeriodMinute5 = 48, kPeriodDay = 16 };

// Source data and multiple (and name, when given) of period type 1 to 10; 0 for others.
// Type 9 is the user-defined period of the host's profile.
int GetPeriodType(int type, short& multiple, short& source, CString* name);
// Position of a quote value for a command id, -1 for others.
int GetNowDataPosByID(int commandId);
