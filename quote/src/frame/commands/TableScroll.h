// The automatic scrolling mode of a page's quote table as the router sets it and the
// command states show it: -1 stopped, 0 and 1 every second, 2 and 3 at the page cycle
// setting's interval.
#pragma once

#include <afxwin.h>

namespace kr::quote {
int GetTableScrollMode(CWnd* table);
void SetTableScrollMode(CWnd* table, int mode);
// The mode a command of 30020-30025 sets (-2 for others), and the command that sets a mode.
int ScrollModeForCommand(UINT id);
UINT CommandForScrollMode(int mode);
}  // namespace kr::quote
