// Helpers shared by the sources of the library.
#pragma once

#include <afx.h>

#include <ctime>

namespace sysbench {

// Index of the last '\' or '/' that is not the second byte of a GBK character; -1 if none.
int LastSeparator(const CString& s);
inline bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool PathExists(LPCSTR path);

// Local time of the parts, summer time decided by the C library; false when no time can
// be formed.
bool MakeLocalTime(int year, int month, int day, int hour, int minute, int second, CTime* out);
// Local broken-down time of t; false when it cannot be converted.
bool LocalParts(CTime t, struct tm* out);

// The error report line that every module writes through CKqTools::WriteError.
void ReportError(LPCSTR file, int line, LPCSTR description);

}  // namespace sysbench
