// The download worker: one internet session per batch of five instruments, the answer read as
// it arrives up to its announced length, unpacked, cut into pieces and merged.
#include <windows.h>
#include <commctrl.h>
#include <wininet.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "data/download/DataDownloadTask.h"
#include "data/download/DayDataMerge.h"
#include "data/download/DownloadAnswer.h"
#include "datavault/KqDisk.h"

namespace kr::quote::download {

namespace {

constexpr int kBatchSize = 5;
// A server silent this long is taken as gone; a stop request waits at most this.
constexpr DWORD kReceiveTimeoutMs = 10000;
constexpr DWORD kConnectTimeoutMs = 5000;

// A code that fills all six characters has no terminator, so the length is bounded here.
std::string CodeText(const CodeInfo& c) {
  size_t n = 0;
  while (n < 6 && c.m_code[n] != '\0') ++n;
  return std::string(c.m_code, n);
}

// Closes its handle on every way out of Fetch. The file is declared after the session and is
// therefore closed before it.
struct Handle {
  HINTERNET h = nullptr;
  explicit Handle(HINTERNET v) : h(v) {}
  ~Handle() {
    if (h) InternetCloseHandle(h);
  }
};

// Fetches one URL: false when it cannot be opened, is not answered 200, announces more than
// the limit or sends fewer bytes than announced (or the task is stopped).
bool Fetch(DataDownloadTask& task, const std::string& url, std::string& headers, std::string& body,
           std::string& why) {
  Handle session(InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session.h) return why = "no internet session", false;
  DWORD receive = kReceiveTimeoutMs, connect = kConnectTimeoutMs;
  InternetSetOptionA(session.h, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
  InternetSetOptionA(session.h, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
  Handle file(InternetOpenUrlA(session.h, url.c_str(), nullptr, 0,
                               INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_TRANSFER_BINARY, 0));
  if (!file.h) return why = "cannot open " + url, false;
  DWORD status = 0, len = sizeof status;
  if (!HttpQueryInfoA(file.h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &len, nullptr) ||
      status != HTTP_STATUS_OK)
    return why = "answered " + std::to_string(status), false;
  std::vector<char> raw(16384);
  DWORD rawLen = (DWORD)raw.size();
  if (!HttpQueryInfoA(file.h, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &rawLen, nullptr)) {
    // When the buffer is too small, the failed query leaves the size it needs in rawLen, so a
    // second try with that much room is enough. After any other failure the second try is the one
    // that reports it.
    raw.resize(rawLen + 1);
    rawLen = (DWORD)raw.size();
    if (!HttpQueryInfoA(file.h, HTTP_QUERY_RAW_HEADERS_CRLF, raw.data(), &rawLen, nullptr))
      return why = "no headers", false;
  }
  headers.assign(raw.data(), rawLen);
  char lengthText[32] = {};
  DWORD lengthLen = sizeof lengthText;
  // -1 stands for no announced length: the body is then read until the server ends it, and the
  // check for a cut body does not apply.
  int64_t announced = -1;
  if (HttpQueryInfoA(file.h, HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthLen, nullptr)) {
    announced = std::strtoll(lengthText, nullptr, 10);
    if (announced < 0 || (uint64_t)announced > kMaxAnswerBytes) return why = "Content-Length past 1 GiB", false;
  }
  body.clear();
  if (announced > 0) body.reserve((size_t)announced);
  std::vector<char> block(65536);
  for (;;) {
    if (task.stop) return why = "stopped", false;
    size_t want = block.size();
    // Never asks for more than was announced, so the loop ends at the last byte without waiting
    // for the server to close. An announced length of 0 reads nothing.
    if (announced >= 0) want = std::min<size_t>(want, (size_t)announced - body.size());
    if (want == 0) break;
    DWORD got = 0;
    if (!InternetReadFile(file.h, block.data(), (DWORD)want, &got)) return why = "read failed", false;
    if (got == 0) break;
    body.append(block.data(), got);
    // Needed for answers without an announced length; the body can pass the limit by one block at
    // most before it is given up.
    if (body.size() > kMaxAnswerBytes) return why = "body past 1 GiB", false;
  }
  // A stop that came during the last read still discards the body, so nothing is merged from it.
  if (task.stop) return why = "stopped", false;
  if (announced >= 0 && body.size() < (size_t)announced)
    return why = "body cut at " + std::to_string(body.size()) + " of " + std::to_string(announced), false;
  return true;
}

// Posting keeps the worker from waiting on the window's thread. The null test matters because
// PostMessage with a null window would put the message in the worker's own queue.
void Post(HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  if (wnd) ::PostMessageA(wnd, msg, w, l);
}

}  // namespace

int PeriodOfKind(int kind) {
  switch (kind) {
    case kKindOneMinute: return 192;
    case kKindFiveMinute: return 48;
    case kKindDay: return 16;
    default: return 0;
  }
}

void DataDownloadTask::Note(const std::string& line) {
  {
    // The lock is released before the message is posted, so the dialog can fetch the notes at
    // once.
    std::lock_guard<std::mutex> g(m_lock);
    m_notes.push_back(line);
  }
  Post(dialog, kMsgDownloadStatus, 1, 0);
}

std::string DataDownloadTask::LastNote() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_notes.empty() ? std::string() : m_notes.back();
}

// Returns a copy made under the lock, since the worker may add lines while the caller reads.
std::vector<std::string> DataDownloadTask::Notes() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_notes;
}

// codes arrives with a comma after each code, the last included. T counts from zero, so kind 102
// is sent as T=1.
std::string BatchUrl(const DataDownloadTask& task, bool shanghai, const std::string& codes) {
  const int t = task.kind - 101;
  return task.url + "&C=" + codes + "&T=" + std::to_string(t) + (shanghai ? "&P=SH" : "&P=SZ") + "&A=0&L=3";
}

// Returns the number of files written, or -1 when the answer as a whole is unusable. A result of 0
// is different: the answer was sound, but none of its pieces was stored.
int StoreAnswer(DataDownloadTask& task, const std::vector<CodeInfo>& asked, const std::string& rawHeaders,
                const std::string& body) {
  AnswerHeader header;
  std::string why;
  if (!ParseAnswerHeader(rawHeaders, header, &why)) {
    task.Note("answer dropped: " + why);
    return -1;
  }
  std::string unpacked;
  if (!UnpackAnswerBody(reinterpret_cast<const unsigned char*>(body.data()), body.size(), header.originalLength,
                        unpacked, &why)) {
    task.Note("answer dropped: " + why);
    return -1;
  }
  // The unpacking stops only output that is too long; a body that unpacks to less is caught here,
  // before offsets meant for the full length are applied.
  if (unpacked.size() != header.originalLength) {
    task.Note("answer dropped: unpacked " + std::to_string(unpacked.size()) + " bytes, original-length " +
              std::to_string(header.originalLength));
    return -1;
  }
  std::vector<std::string> codes;
  for (const CodeInfo& c : asked) codes.push_back(CodeText(c));
  std::vector<std::string> skipped;
  const std::vector<AnswerPiece> pieces = CutAnswerPieces(header, unpacked.size(), codes, &skipped);
  for (const std::string& s : skipped) task.Note("piece skipped: " + s);
  int written = 0;
  for (const AnswerPiece& piece : pieces) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(unpacked.data() + piece.offset);
    const size_t count = piece.length / sizeof(StockDay);
    if (!PieceKeysFitPeriod(bytes, count, task.period)) {
      task.Note("piece skipped: " + piece.code + ": keys of another kind");
      continue;
    }
    // CutAnswerPieces keeps only codes from this list, so the search always finds one. codes and
    // asked run in step, and the position leads back to the full CodeInfo that the path is built
    // from.
    const auto at = std::find(codes.begin(), codes.end(), piece.code);
    const CodeInfo key = asked[(size_t)(at - codes.begin())];
    const CString path = CKqDisk::GetDayOfPath(&key, task.period, 2, task.folder.c_str());
    if (path.IsEmpty()) continue;
    std::string error;
    // Pieces start on whole bars of the unpacked body, a heap block: aligned for the records.
    const MergeResult r = MergeDayData(path, reinterpret_cast<const StockDay*>(bytes), count, &error);
    if (r == MergeResult::kMerged) {
      ++written;
      task.Note("written " + std::string(path.GetString()));
    } else {
      task.Note("piece skipped: " + piece.code + ": " + (error.empty() ? "not merged" : error));
    }
  }
  return written;
}

// Works through the Shanghai list and then the Shenzhen list, one batch at a time on this thread.
// A dropped batch is counted and the next one goes ahead. A stop request is seen between
// instruments and inside Fetch; a batch not yet complete is then never requested.
unsigned DownloadThreadProc(DataDownloadTask* task) {
  const int total = (int)(task->shanghai.size() + task->shenzhen.size());
  Post(task->progress, PBM_SETRANGE32, 0, total);
  Post(task->progress, PBM_SETPOS, 0, 0);
  int index = 0;
  for (bool shanghai : {true, false}) {
    const std::vector<CodeInfo>& list = shanghai ? task->shanghai : task->shenzhen;
    std::vector<CodeInfo> batch;
    std::string codes;
    for (size_t i = 0; i < list.size() && !task->stop; ++i) {
      batch.push_back(list[i]);
      codes += CodeText(list[i]) + ",";
      // The end of a list closes its batch too, so 12 instruments go out as 5, 5 and 2, and no
      // batch mixes the two markets that BatchUrl tells apart.
      if ((int)batch.size() == kBatchSize || i + 1 == list.size()) {
        std::string headers, body, why;
        ++task->batches;
        if (Fetch(*task, BatchUrl(*task, shanghai, codes), headers, body, why)) {
          const int n = StoreAnswer(*task, batch, headers, body);
          if (n < 0) ++task->dropped;
          else task->files += n;
        } else {
          ++task->dropped;
          // A batch broken off by the stop request counts as dropped but leaves no note.
          if (!task->stop) task->Note("batch dropped: " + why);
        }
        batch.clear();
        codes.clear();
      }
      // Progress counts instruments, not batches. The one that completes a batch is counted after
      // its download, so the bar rests at 4 while the first five are fetched.
      Post(task->progress, PBM_SETPOS, (WPARAM)++index, 0);
    }
  }
  // Sent after a stop as well as after a full run, and the last use of task on this thread.
  Post(task->dialog, kMsgDownloadEnded, 0, 0);
  return 0;
}

}  // namespace kr::quote::download
