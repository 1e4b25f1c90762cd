// Small routines of the settings code that other parts of the client call: the profile
// readers of the favourites dialog and the price alarms' run flag.
#pragma once

#include <afxwin.h>

// Appends the file's section names, in file order; the array's size afterwards. A missing
// or empty file appends nothing and answers 0.
int ReadIniSectionNames(LPCSTR pszFile, CStringArray& names);

// Appends the section's key names (and, with a value array, their values, each cut to 1022
// characters); the key array's size afterwards. A missing or empty file answers 0.
int ReadIniSectionEntries(LPCSTR pszFile, LPCSTR pszSection, CStringArray& keys, CStringArray* pValues);

// -1 while the price alarms are stopped (as at start), 1 while they run.
int GetAlarmRunState();
// Stores the value; when it changes, pauses 200 ms and stores it again for as long as another
// thread keeps changing it, at most 100 times.
void SetAlarmRunState(int nState);
