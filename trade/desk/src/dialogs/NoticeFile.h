// The user's notices on disk: "NotifyMessage.dat" in the user's folder, the serialised
// notice list of the data cache and nothing else.
#pragma once

#include <afx.h>

// Replaces the cache's notice list with the file's; false (the list as it was) when the file
// is missing or does not parse.
bool LoadNoticeFile();
// Writes the list through a temporary file renamed over the old one, so that a failed
// write keeps the old list whole; false when it could not be written.
bool SaveNoticeFile();
CString NoticeFilePath();
