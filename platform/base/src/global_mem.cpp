// Global/local memory. A fixed block's handle is its pointer; a moveable block's handle
// is a small number that stays valid while the bytes behind it move on reallocation.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win/globalmem.h"
#include "win/winerror.h"

#ifndef ERROR_NOT_LOCKED
#define ERROR_NOT_LOCKED 158L
#endif

namespace {

struct Block {
  void* data = nullptr;
  size_t size = 0;
  bool moveable = false;
  unsigned locks = 0;
};

// Both maps change together under mu: a block has one entry in blocks and one in byData, the
// latter keyed by its current data address. For a fixed block the two keys are the same number.
struct Heap {
  std::mutex mu;
  std::unordered_map<uintptr_t, Block> blocks;   // by handle value
  std::unordered_map<uintptr_t, uintptr_t> byData;  // data pointer -> handle
  uint32_t nextId = 0x00F00004;
};

Heap& TheHeap() {
  static Heap* h = new Heap;  // lives until exit: blocks may be freed from static destructors
  return *h;
}

// A moveable handle: 32-bit, never NULL, never a live pointer's value.
uintptr_t NewIdLocked(Heap& h) {
  // The step of 4 wraps past 0xFFFFFFFC to 0, and the reset then restarts at 0x00F00004, so 0 is
  // never handed out. An id still in the table, after a wrap for instance, is skipped.
  for (;;) {
    uintptr_t id = h.nextId;
    h.nextId += 4;
    if (h.nextId < 0x00F00004) h.nextId = 0x00F00004;
    if (!h.blocks.count(id)) return id;
  }
}

// A zero-byte request takes one byte, because malloc(0) may return null, which Alloc would report
// as out of memory.
void* RawAlloc(size_t n, bool zero) {
  void* p = zero ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1);
  return p;
}

HGLOBAL Alloc(UINT flags, SIZE_T bytes) {
  void* p = RawAlloc(bytes, (flags & GMEM_ZEROINIT) != 0);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block b{p, bytes, (flags & GMEM_MOVEABLE) != 0, 0};
  uintptr_t key = b.moveable ? NewIdLocked(h) : reinterpret_cast<uintptr_t>(p);
  h.blocks[key] = b;
  h.byData[reinterpret_cast<uintptr_t>(p)] = key;
  return reinterpret_cast<HGLOBAL>(key);
}

Block* FindLocked(Heap& h, HGLOBAL mem) {
  auto it = h.blocks.find(reinterpret_cast<uintptr_t>(mem));
  return it == h.blocks.end() ? nullptr : &it->second;
}

HGLOBAL Free(HGLOBAL mem) {
  if (!mem) return nullptr;
  Heap& h = TheHeap();
  void* data = nullptr;
  {
    std::lock_guard<std::mutex> lock(h.mu);
    Block* b = FindLocked(h, mem);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
    // The table entries go before the memory does. Once freed, the address can be handed to
    // another thread's Alloc, and a later erase by that address would remove the new block's
    // entry.
    data = b->data;
    h.byData.erase(reinterpret_cast<uintptr_t>(data));
    h.blocks.erase(reinterpret_cast<uintptr_t>(mem));
  }
  std::free(data);
  return nullptr;
}

// On failure the old block, its handle and its contents stay as they were, since the tables are
// changed only after the new pointer is known.
HGLOBAL ReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = FindLocked(h, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) {
    // Only a fixed block may become moveable here; its pointer stays what it was.
    return mem;
  }
  // A fixed block, or a locked moveable one, may only move when the caller allows it.
  bool mayMove = b->moveable ? b->locks == 0 || (flags & GMEM_MOVEABLE) : (flags & GMEM_MOVEABLE) != 0;
  void* p = nullptr;
  // Without permission to move, only a size up to the recorded one succeeds: a fixed block of 100
  // bytes accepts 40, and its recorded size is then 40, so going back to 100 needs GMEM_MOVEABLE.
  if (mayMove) {
    p = std::realloc(b->data, bytes ? bytes : 1);
  } else if (bytes <= b->size) {
    p = b->data;  // shrinking in place
  }
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Growing from 16 to 40 bytes clears bytes 16 to 39; b->size is still the old size here.
  if ((flags & GMEM_ZEROINIT) && bytes > b->size) std::memset(static_cast<char*>(p) + b->size, 0, bytes - b->size);
  uintptr_t oldKey = reinterpret_cast<uintptr_t>(mem);
  h.byData.erase(reinterpret_cast<uintptr_t>(b->data));
  // Copied because b points into the map and the erase below would leave it dangling. The copy
  // carries the lock count along.
  Block nb = *b;
  nb.data = p;
  nb.size = bytes;
  uintptr_t key = oldKey;
  // A fixed block's handle is its address, so a move changes the handle and the caller must keep
  // the returned one.
  if (!nb.moveable) {
    key = reinterpret_cast<uintptr_t>(p);
    h.blocks.erase(oldKey);
  }
  h.blocks[key] = nb;
  h.byData[reinterpret_cast<uintptr_t>(p)] = key;
  return reinterpret_cast<HGLOBAL>(key);
}

LPVOID Lock(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = FindLocked(h, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (b->moveable && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

// After two Lock calls on a moveable block, the first Unlock returns TRUE, the second FALSE with
// NO_ERROR, and a third FALSE with ERROR_NOT_LOCKED; callers tell the last two apart by the last
// error.
BOOL Unlock(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = FindLocked(h, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!b->moveable || b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --b->locks;
  if (b->locks == 0) {
    SetLastError(NO_ERROR);
    return FALSE;  // no longer locked
  }
  return TRUE;
}

SIZE_T Size(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = FindLocked(h, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT Flags(HGLOBAL mem) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  Block* b = FindLocked(h, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  return b->locks & GMEM_LOCKCOUNT;
}

HGLOBAL HandleOf(LPCVOID p) {
  Heap& h = TheHeap();
  std::lock_guard<std::mutex> lock(h.mu);
  auto it = h.byData.find(reinterpret_cast<uintptr_t>(p));
  if (it == h.byData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(it->second);
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT f, SIZE_T n) { return Alloc(f, n); }
HGLOBAL GlobalReAlloc(HGLOBAL m, SIZE_T n, UINT f) { return ReAlloc(m, n, f); }
HGLOBAL GlobalFree(HGLOBAL m) { return Free(m); }
LPVOID GlobalLock(HGLOBAL m) { return Lock(m); }
BOOL GlobalUnlock(HGLOBAL m) { return Unlock(m); }
SIZE_T GlobalSize(HGLOBAL m) { return Size(m); }
UINT GlobalFlags(HGLOBAL m) { return Flags(m); }
HGLOBAL GlobalHandle(LPCVOID p) { return HandleOf(p); }

// These use the same functions and the same table as the Global calls, so a block from either
// family is known to the other.
HLOCAL LocalAlloc(UINT f, SIZE_T n) { return Alloc(f, n); }
HLOCAL LocalReAlloc(HLOCAL m, SIZE_T n, UINT f) { return ReAlloc(m, n, f); }
HLOCAL LocalFree(HLOCAL m) { return Free(m); }
LPVOID LocalLock(HLOCAL m) { return Lock(m); }
BOOL LocalUnlock(HLOCAL m) { return Unlock(m); }
SIZE_T LocalSize(HLOCAL m) { return Size(m); }
UINT LocalFlags(HLOCAL m) { return Flags(m); }
HLOCAL LocalHandle(LPCVOID p) { return HandleOf(p); }
}
