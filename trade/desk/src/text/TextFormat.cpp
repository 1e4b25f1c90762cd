/*
 * Formats numbers and times for display and splits delimited text; no function here keeps state
 * between calls.
 */
#include "text/TextFormat.h"

#include <ctime>

CString FormatNumber(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  CString fmt;
  fmt.Format("%%.%df", decimals);
  CString text;
  text.Format(fmt, value);
  // The decimals and their point, kept out of the grouping.
  const int fraction = decimals > 0 ? decimals + 1 : 0;
  if (text.GetLength() <= fraction + 3) return text;
  CString whole = text.Left(text.GetLength() - fraction);
  CString tail = text.Right(fraction);
  CString out;
  // The leading group takes what does not fill three: "1234567.89" gives "1", then ",234" and
  // ",567".
  const int first = whole.GetLength() % 3;
  int i = 0;
  if (first > 0) {
    out = whole.Left(first);
    i = first;
  }
  for (; i < whole.GetLength(); i += 3) {
    // The minus sign counts as a character, so "-123456" starts with a group of "-" alone and must
    // not become "-,123,456".
    if (!out.IsEmpty() && out != "-") out += ",";
    out += whole.Mid(i, 3);
  }
  return out + tail;
}

int SplitText(CStringArray& pieces, const CString& text, LPCSTR separator) {
  pieces.RemoveAll();
  const char sep = separator ? separator[0] : '\0';
  CString rest = text;
  if (sep != '\0') {
    for (int at = rest.Find(sep); at >= 0; at = rest.Find(sep)) {
      pieces.Add(rest.Left(at));
      rest = rest.Mid(at + 1);
    }
  }
  // "a,,b," gives "a", "" and "b"; without a separator the whole text is one piece, and an empty
  // text gives none.
  if (!rest.IsEmpty()) pieces.Add(rest);
  return (int)pieces.GetSize();
}

CString FormatTimestamp(int64_t seconds) {
  time_t t = (time_t)seconds;
  struct tm tmv {};
  localtime_r(&t, &tmv);
  char buf[64];
  strftime(buf, sizeof buf, "%Y.%m.%d %H:%M:%S", &tmv);
  return buf;
}
