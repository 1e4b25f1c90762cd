// The two workers of an update: downloads into Packets\, then the installation. Each
// runs on a thread of its own and speaks to the dialog only through posted
// "MSG_DOWNLOAD" messages, the last of which (code 3 or 4) is its final act.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace launcher {

struct WorkerJob {
  HWND dialog = nullptr;
  std::vector<std::string> list;     // the update list, read only
  std::atomic<bool>* busy = nullptr; // cleared when the downloads end
};

// The file an update-list entry is fetched as: the entry, with ".zip" unless it is an
// installer (".exe", any case).
std::string PackageName(const std::string& entry);

// The walks themselves, on the calling thread. RunDownload posts code 3 and returns
// whether every package arrived; RunExtraction posts code 4 and returns its outcome.
bool RunDownload(const WorkerJob& job);
LPARAM RunExtraction(const WorkerJob& job);

// On a thread of their own, not joined.
bool StartDownloadThread(const WorkerJob& job);
bool StartExtractionThread(const WorkerJob& job);

// The self-update: entry 0 of the package must be this launcher's program file for this
// machine; it is written beside the running launcher and swapped in, the old one kept as
// <name>.Old. True only when the new launcher is in place.
bool ReplaceLauncher(const std::string& packageFile, const std::string& programFile, HWND log);

}  // namespace launcher
