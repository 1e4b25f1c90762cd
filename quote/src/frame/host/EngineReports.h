// The records the formula engine's runs report with (JW_USER_COMPILEDATA to the run's
// message window): a block-statistics result (15), selection progress (17) and a fired
// alert (27).
#pragma once

#include <afxtempl.h>
#include <evalcore/records.h>

#include <cstdint>

#include "MarketRecords.h"

namespace kr::quote::host {

// Code 15: stocks processed so far, and the values of one result (the last is its total).
using BlockCalcReport = ::BlockCalcResult;

// Code 17: the engine's own record.
using SelectProgressReport = ::SelectProgress;

// Code 27: the engine's fired alert (time as MMDDhhmm, the stock, the description, the
// alert's name).
using FiredAlarmReport = ::AlarmDisplayData;

// "MM-DD hh:mm" of an MMDDhhmm time, each part two digits.
CString AlarmTimeText(int32_t mmddhhmm);
// The notice text of a fired alert.
CString AlarmNoticeText(const FiredAlarmReport& alarm);

}  // namespace kr::quote::host
