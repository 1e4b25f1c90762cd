// The framework's clipboard classes on the session clipboard, without COM: a data source
// that hands its blocks to the clipboard, a data object that reads copies of them, and a
// memory file on a movable, shareable global block.
#pragma once

#include <utility>
#include <vector>

#include "afx.h"
#include "afx/msgmap.h"
#include "win/globalmem.h"

#ifndef KR_CLIPFORMAT_DEFINED
#define KR_CLIPFORMAT_DEFINED
typedef WORD CLIPFORMAT;
#endif

// Offered data: blocks by format until SetClipboard gives them away.
class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)
 public:
  COleDataSource() = default;
  ~COleDataSource() override;
  COleDataSource(const COleDataSource&) = delete;
  COleDataSource& operator=(const COleDataSource&) = delete;

  // Takes hGlobal; a second block of the same format replaces (and frees) the first.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal);
  void Empty();
  // Puts every block on the clipboard and ends this object (allocate it with new): the
  // clipboard owns the blocks from here, and frees them when it is next emptied. Blocks it
  // could not take (the clipboard held elsewhere) are freed.
  void SetClipboard();
  // Empties the clipboard when it holds what this process put there.
  static void FlushClipboard();

 private:
  std::vector<std::pair<CLIPFORMAT, HGLOBAL>> m_items;
};

// Read access to the clipboard's data.
class COleDataObject {
 public:
  COleDataObject() = default;
  ~COleDataObject() { Release(); }
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  BOOL AttachClipboard();
  void Release() { m_bClipboard = FALSE; }
  BOOL IsDataAvailable(CLIPFORMAT cfFormat) const;
  // A copy of the clipboard's block (GMEM_MOVEABLE | GMEM_SHARE) that the caller frees with
  // GlobalFree; null when not attached, the format is absent or the clipboard is busy.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat) const;

 private:
  BOOL m_bClipboard = FALSE;
};

// A memory file whose storage is one global block, so that it can be detached and handed
// to the clipboard as it stands.
class CSharedFile : public CMemFile {
  DECLARE_DYNAMIC(CSharedFile)
 public:
  explicit CSharedFile(UINT nAllocFlags = GMEM_DDESHARE | GMEM_MOVEABLE, UINT nGrowBytes = 4096);
  ~CSharedFile() override;

  // The block (unlocked) to the caller, who frees it; the file is empty afterwards. Its size
  // is what the file grew to, at least the bytes written.
  HGLOBAL Detach();
  // Works on hGlobalMemory (taken over), its whole size as the file's contents.
  void SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow = TRUE);

  void SetLength(ULONGLONG dwNewLen) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void Close() override;

 private:
  void Reserve(SIZE_T bytes);
  void FreeBlock();

  UINT m_nAllocFlags;
  HGLOBAL m_hGlobalMemory = nullptr;
  BOOL m_bAllowGrow = TRUE;
};
