// The Hong Kong broker list ("broker.ini"): read, and each broker looked up by name and
// by seat number.
#include <afx.h>

#include <HKData.h>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(7, "broker.ini", data, size);
  {
    CBrokerManager brokers;
    brokers.ReadBrokerForFile(path);
    for (const char* key : {"1", "100", "0", "NC", "A", ""}) {
      CString k = key;
      brokers.GetBroker(k);
    }
  }
  kr::fuzz::RemoveIn(7, "broker.ini");
  return 0;
}
