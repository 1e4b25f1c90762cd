/*
 * Small helpers for path text, local time and error reports. Separators are looked for with
 * two-byte GBK characters in mind, and times are converted through the C library's local time
 * zone. The functions keep no state of their own, so they need no order of calls.
 */
#include "sysbench_internal.h"

#include "KqTools.h"
#include "kr/gbk.h"
#include "kr/paths.h"

namespace sysbench {

int LastSeparator(const CString& s) {
  int last = -1;
  const int n = s.GetLength();
  LPCSTR p = s;
  for (int i = 0; i < n; ++i) {
    if (kr::IsGbkLead((unsigned char)p[i]) && i + 1 < n) {
      ++i;
      continue;
    }
    if (IsSeparator(p[i])) last = i;
  }
  return last;
}

bool PathExists(LPCSTR path) { return path && *path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

bool MakeLocalTime(int year, int month, int day, int hour, int minute, int second, CTime* out) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  time_t v = mktime(&t);
  // mktime gives -1 on failure but also for the second before the epoch; it is accepted only when
  // the fields read 31 December 1969.
  if (v == (time_t)-1 && !(t.tm_year == 69 && t.tm_mon == 11 && t.tm_mday == 31)) return false;
  *out = CTime((__time64_t)v);
  return true;
}

bool LocalParts(CTime t, struct tm* out) {
  time_t v = (time_t)t.GetTime();
  return localtime_r(&v, out) != nullptr;
}

void ReportError(LPCSTR file, int line, LPCSTR description) {
  CString text;
  text.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "KqTools", file, line, description);
  CKqTools::WriteError(text, NULL);
}

}  // namespace sysbench
