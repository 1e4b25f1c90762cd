// The formula alerts' file "AlarmCondition.dat": the count and every record read within the
// bytes (a damaged record ends the load and what came before stays; without a host every
// stock is dropped), each described as the manager lists it, the list written again and
// read back to the same records.
#include <afx.h>

#include <evalcore/records.h>

#include <cstdlib>
#include <vector>

#include "alarm/AlarmData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formulary::alarm;
  AlarmList list;
  const int read = ReadConditionBytes(std::vector<unsigned char>(data, data + size), list);
  if (read != list.GetSize()) std::abort();
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    list[i]->TypeText();
    DescribeUnionCondition(list[i]->m_pUnion);
  }
  AlarmList again;
  if (ReadConditionBytes(ConditionBytes(list), again) != read) std::abort();
  FreeAlarms(again);
  FreeAlarms(list);
  return 0;
}
