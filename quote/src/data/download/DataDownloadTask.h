// One start of a data download: what the dialog hands its worker. The worker reads the two
// market lists, which the dialog does not touch while the worker runs, and talks back only
// by posted messages (a dialog waiting for its worker to end must not be sent one).
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "MarketRecords.h"

namespace kr::quote::download {

// Posted to the task's dialog: the worker has ended (wParam 0) or made a step of progress
// (wParam 1: the status text changed).
constexpr UINT kMsgDownloadEnded = WM_APP + 0x341;
constexpr UINT kMsgDownloadStatus = WM_APP + 0x342;

// The download kinds of the dialog's list: the kind number (its item data) and the period
// code of the bar files it fills.
constexpr int kKindOneMinute = 102, kKindFiveMinute = 103, kKindDay = 104;
int PeriodOfKind(int kind);  // 192, 48, 16; 0 for another kind

struct DataDownloadTask {
  std::string url;                        // "http://<server>:5000/datadl?S=<start>&E=<end>"
  std::vector<CodeInfo> shanghai;         // fetched first, in order
  std::vector<CodeInfo> shenzhen;
  int kind = kKindDay;
  int period = 16;
  std::string folder;                     // the bar files' folder; empty: the data folder
  HWND progress = nullptr;                // the progress bar: PBM_SETRANGE32 and PBM_SETPOS posted
  HWND dialog = nullptr;                  // gets kMsgDownloadStatus and kMsgDownloadEnded
  std::atomic<bool> stop{false};          // tested between batches and between reads

  // What the worker did, for the dialog's status line and the tests.
  std::atomic<int> batches{0}, dropped{0}, files{0};
  void Note(const std::string& line);
  std::string LastNote();
  std::vector<std::string> Notes();

 private:
  std::mutex m_lock;
  std::vector<std::string> m_notes;
};

// The request of one batch: the task's url, the codes (each followed by a comma), the kind
// as T (kind - 101: 1 one-minute, 2 five-minute, 3 day bars) and the market.
std::string BatchUrl(const DataDownloadTask& task, bool shanghai, const std::string& codes);

// The worker: fetches the Shanghai list then the Shenzhen list, five instruments a request,
// unpacks each answer and merges every piece into its bar file; posts kMsgDownloadEnded at
// the end (also when stopped). Returns 0.
unsigned DownloadThreadProc(DataDownloadTask* task);

// One answer handled as the worker handles it (its raw headers and body) for the batch of
// asked codes: each good piece merged into its file. Returns the files written; notes say
// what was dropped and why.
int StoreAnswer(DataDownloadTask& task, const std::vector<CodeInfo>& asked, const std::string& rawHeaders,
                const std::string& body);

}  // namespace kr::quote::download
