// The initial-data worker. Workers run one at a time, oldest answer first. The queue has
// its own short lock, apart from the one that orders the workers: the UI thread appends
// while a worker hands its stores to the UI thread and waits for it, so the two must
// never wait on the same lock.
#include "settings/DataInitThread.h"

#include <ChartMessages.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "net/CodeTable.h"

namespace kr::quote {

IMPLEMENT_DYNCREATE(CDataInitThread, CWinThread)

namespace {

std::mutex g_queueLock;
std::mutex g_workLock;
std::deque<DataInitRequest*> g_queue;
std::atomic<int> g_workers{0};
// The last worker's hand-over to the UI thread, which ends with the pages' refresh.
std::atomic<int> g_finishing{0};
std::mutex g_processorLock;
DataInitProcessor g_processor;

void Process(const DataInitRequest& r) {
  DataInitProcessor p;
  {
    std::lock_guard<std::mutex> g(g_processorLock);
    p = g_processor;
  }
  if (p)
    p(r);
  else
    net::ProcessCodeTablePacket(r.session, r.data, (long)r.length, r.window);
}

void SendService(HWND window, int code, LPARAM lParam) {
  if (window != nullptr && ::IsWindow(window)) ::SendMessageA(window, g_nGetZetMain, g_nGetZetMain + code, lParam);
}

}  // namespace

void SetDataInitProcessor(DataInitProcessor processor) {
  std::lock_guard<std::mutex> g(g_processorLock);
  g_processor = std::move(processor);
}

bool DataInitSettled() { return g_workers.load() == 0 && g_finishing.load() == 0; }

int PendingDataInitRequests() {
  std::lock_guard<std::mutex> g(g_queueLock);
  return (int)g_queue.size();
}

void QueueDataInitRequest(DWORD session, const void* data, long length, HWND window) {
  if (data == nullptr || length <= 0) return;
  auto* r = new DataInitRequest;
  r->session = session;
  r->length = (DWORD)length;
  r->window = window;
  r->data = new char[length];
  memcpy(r->data, data, (size_t)length);
  QueueDataInitRequest(r);
}

void QueueDataInitRequest(DataInitRequest* request) {
  if (request == nullptr) return;
  // Called on the UI thread: the hand-over window belongs to it.
  net::InitCodeTableHandOver();
  std::lock_guard<std::mutex> g(g_queueLock);
  g_queue.push_back(request);
  ++g_workers;
  if (AfxBeginThread(RUNTIME_CLASS(CDataInitThread), THREAD_PRIORITY_HIGHEST) == nullptr) --g_workers;
}

BOOL CDataInitThread::InitInstance() {
  DataInitRequest* r = nullptr;
  HWND window = nullptr;
  {
    std::lock_guard<std::mutex> work(g_workLock);
    {
      std::lock_guard<std::mutex> g(g_queueLock);
      if (!g_queue.empty()) {
        r = g_queue.front();
        g_queue.pop_front();
      }
    }
    if (r != nullptr) {
      window = r->window;
      Process(*r);
      delete[] r->data;
      delete r;
    }
  }
  // Counted before the worker count drops, so that no one sees the start-up settled before
  // the refresh that ends it.
  ++g_finishing;
  const bool last = --g_workers == 0;
  if (window != nullptr) {
    SendService(window, 7, (LPARAM)this);
    if (last) {
      SendService(window, 6, 0);
      ::Sleep(200);
      SendService(window, 2, 0);
    }
  }
  --g_finishing;
  return FALSE;
}

int CDataInitThread::ExitInstance() { return CWinThread::ExitInstance(); }

}  // namespace kr::quote
