// The download library: one worker thread a task, fetching its entries in order with
// libcurl and posting the result record when the last one is done or failed.
#include "download/ZetDownload.h"

#include <kr/paths.h>

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Turns each task into a reference-counted job with its own worker thread, and hands the outcome
// back as one heap record posted to a window. ZetStart copies the task, registers the job and
// starts Run, which calls Fetch for one entry after another and then posts. One mutex covers the
// job table, the id counter, the posted records and the options, while the cancel flag is atomic
// because the transfer callback reads it without the lock. A job leaves the table either through
// its own worker, which detaches itself, or through ZetEnd, which joins it.
struct Job {
  DWORD id = 0;
  UINT message = 0;
  HWND wnd = nullptr;
  DWORD mode = 0;
  int kind = 0;
  std::string folder;  // native
  std::vector<std::pair<std::string, std::string>> entries;  // key, URL
  std::atomic<bool> cancelled{false};
  std::thread worker;
};

std::mutex g_mu;
std::map<DWORD, std::shared_ptr<Job>> g_jobs;
DWORD g_nextId = 1;
std::map<void*, bool> g_results;  // records posted and not yet released
struct Options {
  DWORD mode = 0;
  std::string profile, section;
} g_options;

// Called from ZetStart before the worker exists, so libcurl's global state is ready before its
// first easy handle; call_once covers starts from several threads.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// When ResolvePath reports failure, the folder text is used as the task gave it.
std::string NativeFolder(const CString& folder) {
  std::string s;
  if (!kr::ResolvePath(folder, &s)) s = folder.GetString();
  return s;
}

// The file a key is stored as: the key with every character a file name cannot hold
// (separators, "..", control characters, ':') replaced, so a key never leaves the folder.
std::string FileNameOf(const std::string& key, size_t index) {
  std::string name;
  // The loop variable is unsigned so that bytes of 0x80 and above in a non-ASCII key do not
  // compare as control characters and are kept. "../escape" becomes ".._escape".
  for (unsigned char c : key) name += (c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?') ? '_' : (char)c;
  if (name.empty() || name == "." || name == "..") name = "entry" + std::to_string(index);
  return name;
}

// fwrite counts items, so the result is scaled to bytes. A count below what libcurl offered makes
// it stop with CURLE_WRITE_ERROR, which Fetch reports as ZET_DL_WRITE.
size_t WriteToFile(char* data, size_t size, size_t n, void* user) {
  return std::fwrite(data, size, n, static_cast<FILE*>(user)) * size;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Job*>(user)->cancelled.load() ? 1 : 0;  // nonzero aborts the transfer
}

// Expects out to be zeroed: m_nError is set only on failure, and the path and size only on
// success. The body goes to a ".part" file that is renamed at the end or removed on failure.
void Fetch(Job& job, size_t index, ZetDownloadFile& out) {
  const auto& [key, url] = job.entries[index];
  // The record's copy of the key is cut to 63 bytes and a terminator; the file name is built from
  // the full key.
  std::snprintf(out.m_szKey, sizeof out.m_szKey, "%s", key.c_str());
  if (url.empty()) {
    out.m_nError = ZET_DL_BADURL;
    return;
  }
  const std::string path = job.folder + "/" + FileNameOf(key, index);
  const std::string part = path + ".part";
  FILE* f = std::fopen(part.c_str(), "wb");
  if (!f) {
    out.m_nError = ZET_DL_WRITE;
    return;
  }
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, f);
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process from a
  // worker thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
  // A stalled server ends the fetch rather than the worker's life.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  // Less than 1 byte a second for 60 seconds ends the transfer with a timeout, reported as
  // ZET_DL_CONNECT.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
  // Without this libcurl never calls the progress function, and a cancel would not interrupt a
  // running transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &job);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // Closing flushes the buffered data, so a full disk may show only here. It also has to come
  // before the rename or removal below.
  const bool written = std::fclose(f) == 0;
  out.m_nHttpCode = (int)status;
  std::error_code ec;
  // The order matters: a cancel is told apart before the general failures. A 404 is still CURLE_OK
  // to libcurl, so its body has been written to the part file; the status test turns it into
  // ZET_DL_HTTP and the file is dropped.
  if (rc == CURLE_ABORTED_BY_CALLBACK) out.m_nError = ZET_DL_CANCELLED;
  else if (rc == CURLE_URL_MALFORMAT || rc == CURLE_UNSUPPORTED_PROTOCOL) out.m_nError = ZET_DL_BADURL;
  else if (rc == CURLE_WRITE_ERROR || !written) out.m_nError = ZET_DL_WRITE;
  else if (rc != CURLE_OK) out.m_nError = ZET_DL_CONNECT;
  else if (status >= 400) out.m_nError = ZET_DL_HTTP;
  if (out.m_nError != ZET_DL_OK) {
    std::filesystem::remove(part, ec);
    return;
  }
  // The finished file replaces an older one only once it is whole.
  std::filesystem::rename(part, path, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    out.m_nError = ZET_DL_WRITE;
    return;
  }
  out.m_dwBytes = (DWORD)std::filesystem::file_size(path, ec);
  std::snprintf(out.m_szPath, sizeof out.m_szPath, "%s", path.c_str());
}

void Run(std::shared_ptr<Job> job) {
  const int n = (int)job->entries.size();
  // The header plus n entries; offsetof leaves out the one entry the struct already declares. With
  // n = 0 room for one entry remains, so the whole struct is backed by memory.
  const size_t bytes = offsetof(ZetDownloadResult, m_aFile) + sizeof(ZetDownloadFile) * (size_t)std::max(n, 1);
  // Zeroed memory gives each entry ZET_DL_OK, an empty path and status 0 before Fetch touches it.
  auto* result = static_cast<ZetDownloadResult*>(std::calloc(1, bytes));
  result->m_dwSize = (DWORD)bytes;
  result->m_dwTaskId = job->id;
  result->m_dwMode = job->mode;
  result->m_nKind = job->kind;
  result->m_nCount = n;
  std::error_code ec;
  std::filesystem::create_directories(job->folder, ec);
  for (int i = 0; i < n && !job->cancelled; ++i) {
    Fetch(*job, (size_t)i, result->m_aFile[i]);
    if (result->m_aFile[i].m_nError != ZET_DL_OK) ++result->m_nFailed;
  }
  result->m_tFinished = _time64(nullptr);
  // Held across the post and the registration: a receiver that calls OperatorA at once waits here
  // until the record is in g_results. It also settles the race with ZetEnd, as the cancel flag is
  // set under the same lock.
  std::lock_guard<std::mutex> lock(g_mu);
  if (job->cancelled || !IsWindow(job->wnd) ||
      !PostMessage(job->wnd, job->message, (WPARAM)job->id, (LPARAM)result)) {
    std::free(result);
  } else {
    g_results[result] = true;
  }
  // A finished task forgets itself; its thread is detached so nobody has to join it.
  auto it = g_jobs.find(job->id);
  // For a cancelled job ZetEnd holds the thread and joins it, so it must not be detached here.
  // Otherwise it is detached before the table lets go, since destroying a joinable std::thread
  // ends the process.
  if (it != g_jobs.end() && !job->cancelled) {
    if (job->worker.joinable()) job->worker.detach();
    g_jobs.erase(it);
  }
}

}  // namespace

extern "C" {

DWORD ZetStart(ZetDownloadTask* task) {
  if (!task || !IsWindow(task->m_hWnd)) return 0;
  InitCurlOnce();
  auto job = std::make_shared<Job>();
  job->message = task->m_nMessage;
  job->wnd = task->m_hWnd;
  job->mode = task->m_dwMode;
  job->kind = task->m_nKind;
  job->folder = NativeFolder(task->m_strFolder.IsEmpty() ? task->m_strSaveFolder : task->m_strFolder);
  while (job->folder.size() > 1 && job->folder.back() == '/') job->folder.pop_back();
  for (INT_PTR i = 0; i < task->m_ayEntry.GetSize(); ++i)
    job->entries.emplace_back(task->m_ayEntry[i].m_strKey.GetString(), task->m_ayEntry[i].m_strUrl.GetString());
  // Held until the worker is assigned, so even a task without entries cannot reach the end of Run
  // and look at job->worker or the table too early.
  std::lock_guard<std::mutex> lock(g_mu);
  job->id = g_nextId++;
  // After 0xFFFFFFFF the counter wraps to 0, which is skipped because 0 means failure here and
  // every task in ZetEnd.
  if (g_nextId == 0) g_nextId = 1;
  task->m_dwTaskId = job->id;
  g_jobs[job->id] = job;
  job->worker = std::thread(Run, job);
  return job->id;
}

// Returns 0 for an id that is unknown or whose worker has already finished and removed itself.
int ZetEnd(DWORD taskId) {
  std::vector<std::shared_ptr<Job>> ending;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    for (auto it = g_jobs.begin(); it != g_jobs.end();) {
      if (taskId == 0 || it->first == taskId) {
        it->second->cancelled = true;
        ending.push_back(it->second);
        it = g_jobs.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Joined outside the lock, because Run takes g_mu before it returns and would otherwise deadlock
  // with this call.
  for (auto& job : ending)
    if (job->worker.joinable()) job->worker.join();
  return (int)ending.size();
}

// Looks the pointer up by address without reading through it, so a foreign pointer gives 0 and is
// left alone.
int OperatorA(void* record) {
  std::lock_guard<std::mutex> lock(g_mu);
  auto it = g_results.find(record);
  if (it == g_results.end()) return 0;
  g_results.erase(it);
  std::free(record);
  return 1;
}

int ZetSetOption(DWORD mode, const char* profile, const char* section) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_options.mode = mode;
  // Null is stored as an empty string, since std::string cannot be assigned from a null pointer.
  g_options.profile = profile ? profile : "";
  g_options.section = section ? section : "";
  return 1;
}

}  // extern "C"
