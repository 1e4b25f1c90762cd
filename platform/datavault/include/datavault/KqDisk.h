// The data-file manager's disk object. A host creates one per process and hands it to the
// chart library; the static Delete releases the state every disk object shares, once the
// last of them is gone.
#pragma once

struct CodeInfo;
struct HisFinanceData;

class CKqDisk {
 public:
  CKqDisk();
  virtual ~CKqDisk();
  CKqDisk(const CKqDisk&) = delete;
  CKqDisk& operator=(const CKqDisk&) = delete;

  // Releases the shared state; returns 1 when it was released, 0 while a disk object still
  // lives (the shared state stays for it).
  static int Delete();

  // Live disk objects and whether the shared state is set up (for the callers' checks).
  static int GetLiveCount();
  static int IsShared();

  // The 160-byte finance record of a code, from the one finance table the program loaded
  // (the system services' stock manager answers from the same table); null when the code
  // has none or no table is known. The second argument is not used; callers pass -1.
  static HisFinanceData* GetFinaceData(const CodeInfo* pCode, int nUnused = -1);
  // Where that table is: the program names its look-up once at start.
  using FinanceSource = HisFinanceData* (*)(const CodeInfo* pCode);
  static void SetFinanceSource(FinanceSource pfnSource);
};
