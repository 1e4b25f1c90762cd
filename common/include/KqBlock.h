// Block member files: "<block folder><name>.blk", a header 888 and one CodeInfo per member.
#pragma once

#include <afx.h>
#include <windows.h>

#include <string>
#include <vector>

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
// A block name is used as a file name: it must not be empty nor name anything outside the
// block folder or a device-like name (separators, ':', "..", control characters). The
// second byte of a double-byte character is no separator.
bool IsSafeBlockName(const CString& name);
// The member file of a block name trimmed of white space; empty when the name is not safe.
CString BlockFilePath(CString name);
// The one writer of member files: the bytes replace the file whole through the platform's
// atomic write, so a failure (or the end of the process) leaves the old file or the new.
bool ReplaceBlockFile(const CString& path, const std::string& bytes);
// The block's member file becomes the mark and these keys, in one write; false for an
// unsafe name or a failed write.
bool WriteBlockMembers(const CString& name, const std::vector<CodeInfo>& keys);
}  // namespace kr::sysbench
