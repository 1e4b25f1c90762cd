// What the block commands of a cut page need beyond the page: the block manager dialog
// (a later window; tests install their own) and the member file a block or tab name stands
// for in the block folder.
#pragma once

#include <afxwin.h>

namespace kr::quote {

// The block manager dialog in a mode (4 the user's blocks, 8 the system lists) over the
// parent; its result. Without a runner the client has no block manager yet and answers 0.
using BlockManagerRunner = int (*)(int nMode, CWnd* pParent);
BlockManagerRunner SetBlockManagerRunner(BlockManagerRunner runner);
int RunBlockManager(int nMode, CWnd* pParent);

// The block folder's "<name>.blk"; empty when the name is empty or could reach outside the
// folder (a separator, a drive, "..", a control character).
CString BlockMemberPath(const CString& strFolder, const CString& strName);

}  // namespace kr::quote
