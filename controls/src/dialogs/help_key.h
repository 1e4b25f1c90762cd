// The help key of a dialog and the text the help-id file keeps under it.
#pragma once

#include <afxwin.h>

namespace kr::widgetry {
// The executable of the current module state without its folder, found once per process.
const CString& ProgramFileName();
// "<program>-<id>".
CString HelpKey(UINT nIDHelp);
// The text stored under "[key]" in HelpID.cfg of the settings folder.
CString HelpTextOf(const CString& key);
}  // namespace kr::widgetry
