// Marks of downloaded files: modification time and size of a local file, kept in a
// configuration file beside the files so that only changed files are asked for again.
#pragma once

#include <afx.h>

struct TextMarkData {
  DWORD m_lModifyTime;  // seconds since 1970, low 32 bits
  DWORD m_lZero;
  DWORD m_lSize;        // low 32 bits
  DWORD m_lFromCfg;     // set by the request builder: 1 when the mark came from the file
};
static_assert(sizeof(TextMarkData) == 16);
