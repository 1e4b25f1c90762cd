// What the block commands of a cut page need beyond the page: the block manager dialog
// (the shell's slot) and the member file a block or tab name stands for in the block folder.
#pragma once

#include <afxwin.h>

namespace kr::quote {

// The block manager dialog in a mode (8 the user's blocks, 4 the system blocks) over the
// parent, through the shell's block manager slot; its result.
int RunBlockManager(int nMode, CWnd* pParent);

// The block folder's "<name>.blk"; empty when the name is empty or could reach outside the
// folder (a separator, a drive, "..", a control character).
CString BlockMemberPath(const CString& strFolder, const CString& strName);

}  // namespace kr::quote
