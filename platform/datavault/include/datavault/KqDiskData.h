// The data management jobs of CKqDisk::OperatorData: bar-file names as the store gives
// them, the build and install jobs, and the progress record they send their window.
#pragma once

#include <afx.h>

#include <cstdint>
#include <string>

#include "MarketRecords.h"

class CKqDisk;
struct KqDiskOperation;

namespace datavault {

// The progress record of the data-job message (wParam 2): kind 0 starts (the answer is
// the address of the flag a user clears to stop), 5 a step of total, 2 the end.
struct DataJobProgress {
  int32_t m_nKind;
  int32_t m_nTotal;
  int32_t m_nDone;
};

// A bar file's name: "%04X" of the market word, the code (1 to 6 letters or digits), then
// ".day", ".5mn" or ".1mn"; the instrument and period code it stands for.
struct BarFileName {
  std::string file;
  CodeInfo code{};
  int unit = 0;
};
bool ParseBarFileName(const std::string& file, BarFileName* out);

// Build (job flags 0x800): the bars of StockArea::ayStock's instruments into one ZIP of
// bar files at the text's path. Values: the first date, then a last date (yyyymmdd), or
// below 19000101 a day count from the first date (0: every bar); the fourth the bar kind
// (0 day, 1 five-minute). The instruments written, -1 when no file was (none chosen).
int RunBuildJob(CKqDisk& disk, const KqDiskOperation& op);
// Install (job flags 0x8 with a format): format 0 a ZIP the build wrote or one bar file,
// 1 the bar files of a folder, 3 a finance file. Bars merge into the store. The files
// installed (finance: its records), -1 when nothing was.
int RunInstallJob(CKqDisk& disk, const KqDiskOperation& op);

}  // namespace datavault
