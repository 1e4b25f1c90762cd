// The download worker and the package completion.
#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/folders.h"
#include "basekit/sha256.h"
#include "install/workers.h"
#include "update/fetch.h"
#include "update/ini_section.h"
#include "update/manifest.h"
#include "update/notify.h"
#include "update/shared_file.h"
#include "update/update_list.h"

namespace launcher {
namespace {

// Fetches the listed packages one after another on a worker thread and saves them in the packets
// folder. RunDownload queues a fetch and sleeps until OnPackageFetched, on a pool thread, has
// checked and saved the body and set the event. The two share a FetchWait, whose failed flag ends
// the loop at the first package that goes wrong. The dialog gets log lines on the way and one
// kMsgDownloaded at the end.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string()) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, format, a.c_str(), b.c_str());
  return buf;
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// What the download worker waits on; the signal stays set until it has waited.
struct FetchWait {
  // Auto-reset: a wait uses up the signal, so one event serves the packages in turn.
  HANDLE done = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  std::atomic<bool> failed{false};
  ~FetchWait() { CloseHandle(done); }
};

void OnPackageFetched(HWND dialog, FetchWait* wait, const std::string& name, const std::string& body, int code,
                      const std::string& message) {
  auto fail = [&](const std::string& line) {
    wait->failed = true;
    PostLog(dialog, line);
  };
  if (code != 0) {
    fail(Format("升级包%s下载出错：%s\r\n", name, message));
  } else {
    // An empty hash skips the comparison below.
    const std::string expected = Lower(ManifestSha256(ManifestFile(), name));
    std::string error;
    if (!expected.empty() && basekit::Sha256Hex(body.data(), body.size()) != expected) {
      // Not kept: a package that is not the one the manifest names is never installed.
      fail(Format("升级包%s校验失败：SHA-256 与更新清单不符\r\n", name));
    } else if (!save_whole_file(PacketsFolder() + name, body, &error)) {
      fail(Format("升级包%s保存失败：%s\r\n", name, error));
    } else {
      if (expected.empty() && !update_url_is_https())
        PostLog(dialog, Format("升级包%s未经校验：更新清单没有它的SHA-256值\r\n", name));
      PostLog(dialog, Format("升级包%s下载完成\r\n", name));
    }
  }
  // Reached on success and failure alike; without it the worker would wait for ever.
  SetEvent(wait->done);
}

DWORD WINAPI DownloadThread(LPVOID p) {
  std::unique_ptr<WorkerJob> job(static_cast<WorkerJob*>(p));
  RunDownload(*job);
  return 0;
}

}  // namespace

std::string PackageName(const std::string& entry) {
  // "Launcher" becomes "Launcher.zip", while "Setup.EXE" stays as it is.
  return ends_with_nocase(entry, ".exe") ? entry : entry + ".zip";
}

bool RunDownload(const WorkerJob& job) {
  // Shared with the completions: a fetch may outlive nothing here, but its completion
  // runs on a pool thread and must find the signal alive.
  auto wait = std::make_shared<FetchWait>();
  for (const std::string& entry : job.list) {
    const std::string name = PackageName(entry);
    PostLog(job.dialog, Format("正在下载升级包%s……\r\n", name));
    HWND dialog = job.dialog;
    bool queued = fetch_file(name, dialog, [dialog, wait, name](const std::string& body, int code,
                                                                const std::string& message) {
      OnPackageFetched(dialog, wait.get(), name, body, code, message);
    });
    // Nothing was queued, so no completion will set the event and the wait is skipped.
    if (!queued) {
      wait->failed = true;
      PostLog(dialog, Format("升级包%s下载出错：%s\r\n", name, "没有设置升级服务器地址"));
    } else {
      WaitForSingleObject(wait->done, INFINITE);
    }
    if (wait->failed) break;
  }
  // Cleared before the message is posted, so the dialog finds it clear when it handles the result.
  if (job.busy) *job.busy = false;
  PostCode(job.dialog, kMsgDownloaded, wait->failed ? 1 : 0);
  return !wait->failed;
}

bool StartDownloadThread(const WorkerJob& job) {
  // The thread owns this copy and deletes it through DownloadThread's unique_ptr; without a thread
  // it is deleted here.
  WorkerJob* copy = new WorkerJob(job);
  HANDLE t = CreateThread(nullptr, 0, DownloadThread, copy, 0, nullptr);
  if (!t) {
    delete copy;
    return false;
  }
  CloseHandle(t);
  return true;
}

}  // namespace launcher
