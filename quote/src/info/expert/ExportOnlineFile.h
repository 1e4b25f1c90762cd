// ExportOnline.dat: the day's expert questions and answers, an INI file of the settings
// folder. "Setting"/"Date" names the day; "Data" maps each question line to its answer
// line in the order the questions were first saved.
#pragma once

#include <afx.h>

namespace kr::quote::expert {

// The store's full path (the settings folder's ExportOnline.dat).
CString ExportOnlineFilePath();
// The test's own store; empty goes back to the settings folder's.
void SetExportOnlineFilePath(const CString& path);

// A question line as the key it is stored under: "=" would end the key early and a line
// break would start a new entry, so they become "＝" and blanks. Saving and looking up both
// go through it, so a question with either is found again.
CString StoreKey(const CString& questionLine);
// An answer line as it is stored: a line break would start a new entry.
CString StoreValue(const CString& answerLine);

// The stored date, missingDate without one.
int StoredDate(int missingDate);
// Empties "Data" and stores the date.
void StartDay(int date);
// The value stored for the question line ("" when absent).
CString StoredAnswer(const CString& questionLine);
void StoreAnswer(const CString& questionLine, const CString& answerLine);

// The error report of a file or store failure in the system's form.
void ReportError(const char* file, int line, const CString& text);

}  // namespace kr::quote::expert
