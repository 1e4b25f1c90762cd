// What the engine's runs over many stocks share beside their settings and look-ups
// (run_registry.h): a stock's day file read.
#pragma once

#include <afxwin.h>

#include <FinanceData.h>

#include <string>

#include "run_registry.h"

class StockUserInfo;

namespace kr::eval::runs {

// The stock's day file: by its name in the native folder, else (unless that file is damaged)
// the slow way through folder. False when there is none to read. A worker hands its own
// buffer for the file's name, so that a stock costs no allocation.
bool ReadDayFile(const std::string& nativeFolder, const CString& folder, const StockUserInfo& stock,
                 CArray<StockDay, StockDay&>& bars, std::string* pathBuffer = nullptr);

}  // namespace kr::eval::runs
