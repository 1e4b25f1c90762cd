// The indicators' period parameters in the chart profile: "<values;...>" under the
// formula's section and the period's name, read by the chart settings' number lists into an
// indicator's parameter slots. Only the slots the indicator has are filled, and the period
// it keeps is a terminated name that fits its field.
#include <afx.h>

#include <KqConfigBase.h>

#include <cstdlib>
#include <cstring>

#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The period name to ask for, up to a NUL; then the profile.
  const char* text = reinterpret_cast<const char*>(data);
  const size_t nul = strnlen(text, size);
  if (nul >= size || nul > 40) return 0;
  const CString period(text, (int)nul);
  const std::string path = kr::fuzz::Put("periods/chart.ini", data + nul + 1, size - nul - 1);
  const CString saved = g_strProfile;
  g_strProfile = path.c_str();
  {
    CTechAnalysisMIKE mike;
    mike.SetPeriod(period);
    const int max = mike.GetMaxParam();
    (void)max;
    if (mike.GetPeriod().GetLength() > 15) std::abort();
    CArray<int, int> numbers;
    if (CPublicData* settings = GetZetPublicData()) {
      settings->ReadSectionInt("MIKE", period, numbers, nullptr);
      if ((size_t)numbers.GetSize() > size) std::abort();
    }
  }
  g_strProfile = saved;
  kr::fuzz::Remove("periods");
  // The profile cache drops its copy of the file once a look-up finds it gone.
  ::GetPrivateProfileIntA("-", "-", 0, path.c_str());
  return 0;
}
