// Numbers with thousands separators, the text splitter and the time stamp of notices.
#pragma once

#include <afx.h>


#include <cstdint>

// The value with that many decimals; an integer part of more than three digits is cut into
// groups of three with ",". Safe from any thread.
CString FormatNumber(double value, int decimals);
// The pieces of text between the separator's first character; an empty piece between two
// separators counts, an empty rest at the end does not. The number of pieces.
int SplitText(CStringArray& pieces, const CString& text, LPCSTR separator);
// Seconds since 1970 as local time "%Y.%m.%d %H:%M:%S".
CString FormatTimestamp(int64_t seconds);
