// The run log "runlog.dat" of the setting folder, and the small file exports beside it.
#include <mutex>
#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "sysbench_internal.h"

namespace {

constexpr LONGLONG kRunLogLimit = 10485760;
// What stays of a log that passed the limit: its newest part, from a line start.
constexpr LONGLONG kRunLogKeep = kRunLogLimit / 2;

std::mutex& RunLogMutex() {
  static std::mutex m;
  return m;
}

LONGLONG FileSize(HANDLE h) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return -1;
  return size.QuadPart;
}

bool SeekTo(HANDLE h, LONGLONG pos, DWORD from) {
  LARGE_INTEGER li;
  li.QuadPart = pos;
  return SetFilePointerEx(h, li, NULL, from) != FALSE;
}

bool WriteAll(HANDLE h, const char* p, size_t n) {
  while (n > 0) {
    DWORD chunk = n > 0x40000000u ? 0x40000000u : (DWORD)n;
    DWORD written = 0;
    if (!WriteFile(h, p, chunk, &written, NULL) || written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}

// "YYYY-MM-DD hh:mm:ss\t"
bool StartsWithStamp(const char* p, size_t n) {
  static const char kPattern[] = "0000-00-00 00:00:00\t";
  if (n < sizeof kPattern - 1) return false;
  for (size_t i = 0; i + 1 < sizeof kPattern; ++i) {
    if (kPattern[i] == '0' ? (p[i] < '0' || p[i] > '9') : p[i] != kPattern[i]) return false;
  }
  return true;
}

// Moves the newest part of the log to its start so that it keeps telling the most
// recent story instead of starting empty.
void KeepNewestPart(HANDLE h, LONGLONG size) {
  std::vector<char> tail((size_t)kRunLogKeep);
  if (!SeekTo(h, size - kRunLogKeep, FILE_BEGIN)) return;
  DWORD got = 0;
  if (!ReadFile(h, tail.data(), (DWORD)tail.size(), &got, NULL)) return;
  // Start at a record (a line that begins with its time stamp), else at a line.
  size_t start = got, firstLine = got;
  for (size_t i = 0; i < got; ++i) {
    if (tail[i] != '\n') continue;
    if (firstLine == got) firstLine = i + 1;
    if (StartsWithStamp(tail.data() + i + 1, got - i - 1)) {
      start = i + 1;
      break;
    }
  }
  if (start == got) start = firstLine;
  if (!SeekTo(h, 0, FILE_BEGIN)) return;
  if (!WriteAll(h, tail.data() + start, got - start)) return;
  SetEndOfFile(h);
}

}  // namespace

void CKqTools::WriteError(CString strText, DataHead* /*pHead*/) {
  std::lock_guard<std::mutex> lock(RunLogMutex());
  static CString s_strRunLog = CKqFilePath::GetPath(4) + "runlog.dat";

  HANDLE h = CreateFile(s_strRunLog, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return;
  LONGLONG size = FileSize(h);
  if (size > kRunLogLimit) KeepNewestPart(h, size);

  SYSTEMTIME st;
  GetLocalTime(&st);
  CString line;
  line.Format("%04d-%02d-%02d %02d:%02d:%02d\t", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  line += strText;
  line += "\r\n";
  if (SeekTo(h, 0, FILE_END)) WriteAll(h, line, (size_t)line.GetLength());
  CloseHandle(h);
}

void ErrorPrint(CString /*strDescription*/, CString /*strFile*/, int /*nLine*/) {}

int ZetWriteToFile(CString strFile, CString strData, int nLength) {
  if (nLength <= 0) return 0;
  HANDLE h = CreateFile(strFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, NULL);
  if (h == INVALID_HANDLE_VALUE) return 0;
  int n = nLength < strData.GetLength() ? nLength : strData.GetLength();
  WriteAll(h, strData, (size_t)n);
  CloseHandle(h);
  return 1;
}
