// The data-file manager's disk object. A host creates one per process and hands it to the
// chart library; the static Delete releases the state every disk object shares, once the
// last of them is gone.
#pragma once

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
};
