// The initial-data worker: one global queue of code-table answers and its lock; every
// answer starts its own worker, which processes the oldest one under the lock.
#pragma once

#include <afxwin.h>

#include <cstdint>
#include <functional>

namespace kr::quote {

// One queued answer; the worker that takes it frees it.
struct DataInitRequest {
  DWORD size = sizeof(DataInitRequest);
  DWORD connection = 0;
  DWORD event = 0;
  DWORD session = 0;
  DWORD subKind = 1;
  DWORD extra = 0;
  DWORD length = 0;
  HWND window = nullptr;
  char* data = nullptr;  // new[]
};

// Copies the answer and queues it; starts one worker for it.
void QueueDataInitRequest(DWORD session, const void* data, long length, HWND window);
void QueueDataInitRequest(DataInitRequest* request);
int PendingDataInitRequests();
// No worker runs and the last one's refresh of the pages has been served.
bool DataInitSettled();

class CDataInitThread : public CWinThread {
  DECLARE_DYNCREATE(CDataInitThread)
 public:
  BOOL InitInstance() override;
  int ExitInstance() override;
};

// The processor the worker calls; the code-table routine by default.
using DataInitProcessor = std::function<void(const DataInitRequest&)>;
void SetDataInitProcessor(DataInitProcessor processor);

}  // namespace kr::quote
