// The clipboard classes: data source, data object and the shared memory file.
#include "afx/oledata.h"

#include <cstring>

#include "win/winuser.h"

// Moves global memory blocks to and from the clipboard, and offers a memory file whose buffer is
// such a block. A data source collects one block per format and gives them to the clipboard in
// SetClipboard, which also ends the source. A data object reads the clipboard at the time of each
// call and returns copies. A block built with the shared file leaves it through Detach, ready to
// be cached in a data source.
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

namespace {
// Which process window the data sources of this process open the clipboard for: none, so
// that the clipboard's owner is this process and no window has to exist.
constexpr HWND kNoOwner = nullptr;
bool g_flushable = false;  // the clipboard holds what a data source of this process put there
}  // namespace

// ---- COleDataSource ---------------------------------------------------------------------

COleDataSource::~COleDataSource() { Empty(); }

// Takes over the block: from here on the source frees it, unless the clipboard accepts it.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal) {
  if (hGlobal == nullptr) return;
  for (auto& item : m_items)
    if (item.first == cfFormat) {
      // Caching the same handle twice must not free it, or the entry would keep a dead block.
      if (item.second != hGlobal) ::GlobalFree(item.second);
      item.second = hGlobal;
      return;
    }
  m_items.emplace_back(cfFormat, hGlobal);
}

void COleDataSource::Empty() {
  for (auto& item : m_items) ::GlobalFree(item.second);
  m_items.clear();
}

// Deletes the object at the end, whether or not the clipboard opened, so it must come from new and
// must not be touched afterwards.
void COleDataSource::SetClipboard() {
  if (::OpenClipboard(kNoOwner)) {
    ::EmptyClipboard();
    std::vector<std::pair<CLIPFORMAT, HGLOBAL>> refused;
    for (auto& item : m_items)
      if (::SetClipboardData(item.first, item.second) == nullptr) refused.push_back(item);
    ::CloseClipboard();
    // Accepted blocks now belong to the system; just the refused ones stay for the destructor to
    // free.
    m_items = std::move(refused);
    g_flushable = true;
  }
  delete this;
}

void COleDataSource::FlushClipboard() {
  if (!g_flushable) return;
  g_flushable = false;
  if (::OpenClipboard(kNoOwner)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

// ---- COleDataObject ---------------------------------------------------------------------

BOOL COleDataObject::AttachClipboard() {
  m_bClipboard = TRUE;
  return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const {
  return m_bClipboard && ::IsClipboardFormatAvailable(cfFormat);
}

// The clipboard keeps its own block, so the caller gets a copy that it has to free.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const {
  if (!m_bClipboard || !::OpenClipboard(kNoOwner)) return nullptr;
  HGLOBAL copy = nullptr;
  if (HANDLE h = ::GetClipboardData(cfFormat)) {
    SIZE_T n = ::GlobalSize(h);
    const void* from = ::GlobalLock(h);
    // An empty source still gets one byte, since a movable block of size zero cannot be locked.
    copy = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n ? n : 1);
    if (copy != nullptr && from != nullptr) {
      std::memcpy(::GlobalLock(copy), from, n);
      ::GlobalUnlock(copy);
    } else if (copy != nullptr) {
      ::GlobalFree(copy);
      copy = nullptr;
    }
    ::GlobalUnlock(h);
  }
  ::CloseClipboard();
  return copy;
}

// ---- CSharedFile ------------------------------------------------------------------------

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {
  m_bAutoDelete = FALSE;  // the block is ours, not the base class's heap
}

CSharedFile::~CSharedFile() { FreeBlock(); }

void CSharedFile::FreeBlock() {
  if (m_hGlobalMemory != nullptr) {
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
  }
  m_hGlobalMemory = nullptr;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
}

void CSharedFile::Reserve(SIZE_T bytes) {
  if (bytes <= m_nBufferSize) return;
  if (!m_bAllowGrow || m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole growth steps: from 4096 to 5000 bytes with a step of 4096 gives (904 +
  // 4095) / 4096 = 1 step, so 8192.
  SIZE_T steps = (bytes - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  SIZE_T size = m_nBufferSize + steps * m_nGrowBytes;
  HGLOBAL h;
  if (m_hGlobalMemory == nullptr) {
    h = ::GlobalAlloc(m_nAllocFlags, size);
  } else {
    ::GlobalUnlock(m_hGlobalMemory);
    h = ::GlobalReAlloc(m_hGlobalMemory, size, GMEM_MOVEABLE);
    if (h == nullptr) {
      // The old block survives a failed reallocation; locking it again keeps the file's contents
      // usable after the throw.
      m_lpBuffer = static_cast<BYTE*>(::GlobalLock(m_hGlobalMemory));
      AfxThrowMemoryException();
    }
  }
  if (h == nullptr) AfxThrowMemoryException();
  m_hGlobalMemory = h;
  // The block may have moved, so the buffer pointer is taken afresh.
  m_lpBuffer = static_cast<BYTE*>(::GlobalLock(h));
  m_nBufferSize = size;
}

void CSharedFile::SetLength(ULONGLONG dwNewLen) {
  Reserve((SIZE_T)dwNewLen);
  CMemFile::SetLength(dwNewLen);
}

void CSharedFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount != 0 && lpBuf != nullptr) Reserve(m_nPosition + nCount);
  CMemFile::Write(lpBuf, nCount);
}

// Frees the contents, so Detach has to come before Close if they are to be kept.
void CSharedFile::Close() { FreeBlock(); }

// The caller receives the block unlocked and owns it. Its size is the reserved one and can exceed
// the length written.
HGLOBAL CSharedFile::Detach() {
  HGLOBAL h = m_hGlobalMemory;
  if (h != nullptr) ::GlobalUnlock(h);
  m_hGlobalMemory = nullptr;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  return h;
}

// The file owns the given block from now on and treats its whole size as content, with the
// position at 0.
void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  FreeBlock();
  m_hGlobalMemory = hGlobalMemory;
  m_bAllowGrow = bAllowGrow;
  if (hGlobalMemory != nullptr) {
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
  }
}
