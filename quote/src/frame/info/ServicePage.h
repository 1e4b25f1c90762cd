// The user's service list turned into the information tree's page ("leftinfo.htm", put
// together from the settings folder's templates Main.txt, Item.txt, SubItem.txt and
// Body.txt), one "_系统信息_" entry of InfoTree.ini per service and the rights record's
// service, title and sub-item maps.
#pragma once

#include <afx.h>

#include <functional>

#include "infoservice/TextFile.h"

class CControlBar;

namespace kr::quote {

// The template's text with every marker replaced by value; empty when the file cannot be
// read or is empty. Read afresh on each call.
CString FillTemplateFile(const CString& marker, const CString& value, const CString& path);

// One group's block: the group heading, then one line per entry ("name|number|colour|show
// type"; fewer than four parts: left out), keyed "KeyId<ordinal>". Texts from the server
// are escaped for HTML.
CString BuildServiceGroupHtml(const CString& group, const CStringArray& entries, const CString& folder, int ordinal);

// The page, the InfoTree.ini entries and the maps from the service table of folder's files.
// False when nothing was built: fewer than two columns (the page is emptied) or a required
// column missing (nothing written).
bool BuildServicePage(const AnswerFieldMap& table, const CString& folder);

// HTML text of a value: & < > " and ' as entities.
CString EscapeHtml(const CString& text);

// The information tree bar (0x1005 of the main frame's bars) told to reload the file; the
// bar fills it when it is made.
std::function<void(CControlBar* bar, const CString& file)>& InfoTreeReloadSlot();
// The main frame's information-tree bar, when it is up, reads InfoTree.ini again.
void ReloadInfoTreeBar();

}  // namespace kr::quote
