/*
 * Cuts, parses and stores text for the dialogs. CommPutField depends on CommCutText, so a field
 * that is too small loses whole characters and not half of one, and CommFieldText reads the field
 * back.
 */
#include "DialogText.h"

#include <kr/gbk.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "FixedField.h"

CString CommCutText(const CString& strText, int nMax) {
  if (nMax <= 0) return CString();
  if (strText.GetLength() <= nMax) return strText;
  const char* p = strText;
  const char* end = p + strText.GetLength();
  int n = 0;
  while (p + n < end) {
    int len = (int)kr::GbkCharLen(p + n, end);
    // With nMax 3 and two double-byte characters, n stays at 2, since 2 + 2 would pass the limit.
    if (n + len > nMax) break;
    n += len;
  }
  return CString(p, n);
}

long long CommLeadingNumber(const CString& strText) {
  const char* p = strText;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long value = 0;
  for (; std::isdigit((unsigned char)*p); ++p) {
    value = value * 10 + (*p - '0');
    if (value > INT_MAX) value = (long long)INT_MAX + 1;  // far past any port, no overflow
  }
  return negative ? -value : value;
}

void CommPutField(char* pField, int nSize, const CString& strText) {
  // Clearing first leaves zeros behind a shorter text, which end it.
  memset(pField, 0, (size_t)nSize);
  CString cut = CommCutText(strText, nSize);
  memcpy(pField, (LPCSTR)cut, (size_t)cut.GetLength());
}

CString CommFieldText(const char* pField, int nSize) { return commfield::FieldText(pField, (size_t)nSize); }

CString CommItemText(CWnd* pDialog, int nID) {
  CString text;
  if (pDialog) pDialog->GetDlgItemText(nID, text);
  return text;
}
