// Tab page groups, the user's workspaces: named sets of pages in "WindowTab.ini" of the
// settings folder (a section a group, key = value = the page name), one of them current
// (the application profile's "TAB页面分组"). The first write creates the file.
#pragma once

#include <afx.h>

struct PageDefine;

// The full path of "WindowTab.ini".
CString GetWindowTabPath();
// The current group's name; empty when there is none.
CString GetCurrentTabGroup();
// The page into the current group: the write's result, 0 without a current group.
int AddPageToGroup(const PageDefine* pPage);
// The page key out of the current group: the write's result, 0 without a current group.
int RemovePageFromGroup(const CString& strPageKey);
