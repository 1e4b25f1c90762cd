// The record a host hands the formula library to import a formula file without asking the
// user (open request 0x910): the file and the import flags (1 overwrite, 2 automatic
// names, 0x10 every formula of the file, 0x8000 temporary).
#pragma once

#include <afx.h>

struct KqExpressAutoSetup {
  CString m_strPath;
  WORD m_wFlags = 0;
};
