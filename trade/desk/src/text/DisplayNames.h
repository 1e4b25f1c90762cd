// The words the trading client shows for directions, actions, price types and order states.
// An installation renames them in the keyword table of its configuration store; the
// defaults are the wire's own texts.
#pragma once

#include <afx.h>

namespace dealboard {
class CProfileDB;
}

// Fills the keyword table from PROFILE_KEYWORD of the store (once at start-up); a key equal,
// ignoring case, to "direct_long", "direct_short", "action_open" or "action_close" also
// renames that word. A closed store leaves the defaults.
void LoadDisplayKeywords(dealboard::CProfileDB& store);
// Back to the defaults and an empty table (tests).
void ResetDisplayKeywords();

// The stored text of a keyword (exact match), else the default.
CString GetDisplayKeyword(LPCSTR keyword, LPCSTR defaultText);

// 0 long, 1 short, any other: empty.
CString DirectionName(int direction);
// 0 for the long word, 1 for the short word, 0 for any other text.
int DirectionFromName(LPCSTR text);
// 0 open, 1 or 2 close, any other: empty.
CString ActionKindName(int action);
// 0 for the open word, 1 for the close word, 2 for any other text.
int ActionFromName(LPCSTR text);
// "开多", "平多", "开空", "平空" by keyword "action_long_open" ... "action_short_close".
CString ActionName(int direction, int action);
// 0 to 7; empty outside.
CString PriceTypeName(int index);
CString OrderStateName(int state);
