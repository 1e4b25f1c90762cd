// The formula alerts' file "AlarmInfo.dat": the option word and, when it keeps results, the
// count and every fired alert read within the bytes (the numbers one by one, so a damaged
// count never sizes anything), each formatted as the lists show it, written again and read
// back to the same alerts.
#include <afx.h>

#include <evalcore/records.h>

#include <cstdlib>
#include <vector>

#include "alarm/AlarmData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formulary::alarm;
  WORD options = 0;
  ResultList results;
  const int read = ReadResultBytes(std::vector<unsigned char>(data, data + size), options, results);
  if (read != results.GetSize()) std::abort();
  for (INT_PTR i = 0; i < results.GetSize(); ++i) {
    results[i]->FormatTime();
    results[i]->GetCode();
  }
  WORD again = 0;
  ResultList back;
  const int expected = (options & ALARM_OPT_SAVE_RESULTS) ? read : 0;
  if (ReadResultBytes(ResultBytes(options, results), again, back) != expected) std::abort();
  FreeResults(back);
  FreeResults(results);
  return 0;
}
