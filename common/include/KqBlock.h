// Block member files: "<block folder><name>.blk", a header 888 and one CodeInfo per member.
#pragma once

#include <afx.h>
#include <windows.h>

struct CodeInfo;

// Holds one movable block of global memory, locked from its allocation until release.
class CZetAllocBuffer {
 public:
  CZetAllocBuffer() = default;
  CZetAllocBuffer(const CZetAllocBuffer&) = delete;
  CZetAllocBuffer& operator=(const CZetAllocBuffer&) = delete;
  ~CZetAllocBuffer() { Free(); }

  // Frees any held block; for a count above 0 returns a new zero-filled locked block.
  void* Alloc(int bytes);
  void Free();

  HGLOBAL m_hMem = nullptr;
};

// The members of the block as CodeInfo records in codes; 0 for a missing or unsafe
// name, a missing or short file or one of another layout.
int ReadBlock(CZetAllocBuffer& codes, char* blockName);

namespace kr::sysbench {
// The member file of a block name trimmed of white space; empty when the name is blank
// or would leave the block folder (a separator or "..").
CString BlockFilePath(CString name);
}  // namespace kr::sysbench
