// The information items of the menus: "InfoTree.ini" of the settings folder (sent by the
// quote server), the user's own lists of the profile, the one table of the menu ids the
// menu builders give the items, and the look-ups the help commands share.
#pragma once

#include <afx.h>

#include <vector>

class CKqChildFrame;
struct CodeInfo;

namespace kr::quote::info {

// The information server the built-in addresses point at until an installation sets its own.
constexpr const char kInfoServer[] = "http://quoteboard.invalid";

// Set while the help file asked for is on its way: its file answer is written to the
// settings folder and the progress dialog closed.
void SetHelpDownloadPending(bool pending);
bool IsHelpDownloadPending();
// The help file's answer: true when it was the pending one and was written.
bool TakeHelpFileAnswer(const char* data, long length);

// One key of a settings file, in file order.
struct IniEntry {
  CString section;
  CString key;
  CString value;
};

// Every key of an INI file in file order, read in one pass; a key repeated in its section
// keeps its first value. A missing file gives none.
std::vector<IniEntry> ReadIniEntries(const CString& path);

// The value of the key (case ignored) or, without a key, of the position-th key counted
// over the keys that have a value, across the sections in order; empty when none. Key and
// section of the winner go to the out parameters when given. file is a name in the
// settings folder.
CString FindIniValue(const CString& file, int position, CString* key, CString* section, const char* match);
// The same within one section.
CString FindIniSectionValue(const CString& file, const CString& section, int position, CString* key,
                            const char* match);

// The information items' file and the settings folder's profile.
CString InfoTreePath();
CString ProfilePath();

// The menu ids the information menus' builders gave their items: what a menu shows is
// what its id runs.
void RecordInfoMenuItem(UINT id, const CString& section, const CString& key, const CString& value);
void ClearInfoMenuItems();
bool LookupInfoMenuItem(UINT id, CString* section, CString* key, CString* value);

// The address with "%%USER" and "%%PASSWORD" (case ignored, first of each) and "%s"
// filled; the password only into an https address.
CString FillAddress(const CString& address, const CString& user, const CString& password, const CString& code);

// A program the server's file names runs only from the program folder and only once the
// user said yes (asked once per path and run). The full path, or empty when refused.
CString ConfirmServerProgram(const CString& path);

// The information-server request (0x0502) of an item: 1 when one was sent.
int SendInfoServerRequest(CKqChildFrame* frame, const CodeInfo* code, const CString& group, const CString& caption);

}  // namespace kr::quote::info
