// The client's version key: the third text of the program's version block (after the
// description and the version), found by the block's layout.
#pragma once

#include <afx.h>

// The prefix (none when null) and the key.
CString BuildClientKey(LPCSTR prefix = nullptr);
// The version text of the block.
CString ProgramVersionText();
