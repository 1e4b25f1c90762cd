// The clipboard, shared by every process of the session: one store file in the runtime
// folder, replaced whole on each change (readers never see half a store), and a lock file
// held while a process has the clipboard open. Both must belong to this user; sizes are
// bounded so that a damaged or hostile store cannot make a reader allocate without limit.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kr/paths.h"
#include "kr/uiscript.h"
#include "win/globalmem.h"
#include "win/winbase.h"
#include "win/wingdi.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

// Keeps the clipboard in one file that is read and rewritten whole, with Win32 handles made from
// it on demand. A thread calls OpenClipboard first, which takes the lock file; EmptyClipboard and
// SetClipboardData then read the store, change it and write it back with a higher generation.
// GetClipboardData turns stored bytes into a handle and keeps it until the generation moves on.
// ProcessState, guarded by its mutex, remembers which thread has the clipboard open and which
// handles this process must free. Asking for a format, the count or the owner needs no open
// clipboard.
constexpr uint32_t kMagic = 0x4243524B;  // "KRCB"
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxFormats = 64;
// Bounds the bytes of all formats together; checked when data is set and again, through the file
// size, when the store is read.
constexpr size_t kMaxTotal = 64u << 20;

struct Entry {
  uint32_t format = 0;
  std::vector<uint8_t> bytes;
};

// The file holds five 32-bit numbers (magic, version, generation, owner, entry count), then for
// each entry its format, its length and its bytes. One entry of 6 bytes makes 20 + 8 + 6 = 34
// bytes.
struct Store {
  // Goes up with each emptying and each format set, which tells GetClipboardData whether a cached
  // handle is still current.
  uint32_t generation = 0;
  uint32_t owner = 0;  // HWND value, unique in the session
  std::vector<Entry> entries;
  size_t Total() const {
    size_t n = 0;
    for (auto& e : entries) n += e.bytes.size();
    return n;
  }
};

struct ProcessState {
  std::mutex mu;
  // 0 while no thread of this process has the clipboard open.
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  // Carries the lock while the clipboard is open, so it must stay open until CloseClipboard.
  int lockFd = -1;
  std::map<UINT, HANDLE> given;  // what SetClipboardData took over, freed when replaced or emptied
  struct Cached {
    uint32_t generation = 0;
    HANDLE handle = nullptr;
  };
  std::map<UINT, Cached> cache;  // what GetClipboardData handed out
};

// Created on first use and never destroyed, so clipboard calls made while the process shuts down
// still find it.
ProcessState& State() {
  static auto* s = new ProcessState;
  return *s;
}

// The runtime folder when it is this user's alone; empty otherwise.
std::string Folder() {
  std::string dir = kr::RuntimeFolder();
  struct stat st {};
  // Others may read the folder but not write to it: 0755 passes, while 0775 & 022 leaves 020 and
  // fails.
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022)) return {};
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

// Opens a regular file of this user or returns -1. The checks use the open descriptor, so they
// hold for the very file that is then read or locked, even if the name is changed meanwhile.
int OpenOwned(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  return fd;
}

// Lowest byte first, whatever the machine: 0x01020304 is stored as 04 03 02 01. GetU32 reads it
// back.
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back((char)((v >> (8 * i)) & 0xFF));
}

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more would not
// fit a signed int.
uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }

// A missing, foreign or damaged store reads as an empty clipboard.
Store ReadStore() {
  Store s;
  std::string dir = Folder();
  if (dir.empty()) return s;
  int fd = OpenOwned(dir + "clipboard.dat", O_RDONLY);
  if (fd < 0) return s;
  std::vector<uint8_t> data;
  struct stat st {};
  if (fstat(fd, &st) == 0 && st.st_size > 0 && (size_t)st.st_size <= kMaxTotal + 16 + 8 * kMaxFormats) {
    data.resize((size_t)st.st_size);
    size_t got = 0;
    // A read may return less than asked, so it is repeated. If the file ends early the data is cut
    // to what came, and the length checks below reject it.
    while (got < data.size()) {
      ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n <= 0) break;
      got += (size_t)n;
    }
    data.resize(got);
  }
  close(fd);
  if (data.size() < 20 || GetU32(&data[0]) != kMagic || GetU32(&data[4]) != kVersion) return s;
  // Parsed into a second store, so that damage found halfway returns the empty s and not the
  // entries read so far.
  Store r;
  r.generation = GetU32(&data[8]);
  r.owner = GetU32(&data[12]);
  uint32_t count = GetU32(&data[16]);
  if (count > kMaxFormats) return s;
  size_t pos = 20;
  for (uint32_t i = 0; i < count; ++i) {
    // pos never passes the end, so the subtraction cannot wrap. Comparing the length with what is
    // left also avoids an overflow that pos + n could have.
    if (data.size() - pos < 8) return s;
    Entry e;
    e.format = GetU32(&data[pos]);
    uint32_t n = GetU32(&data[pos + 4]);
    pos += 8;
    if (data.size() - pos < n) return s;
    e.bytes.assign(data.begin() + (long)pos, data.begin() + (long)(pos + n));
    pos += n;
    r.entries.push_back(std::move(e));
  }
  return r;
}

// Replaces the store as a whole. The callers hold the clipboard open, so no other process changes
// it between their read and this write.
bool WriteStore(const Store& s) {
  std::string dir = Folder();
  if (dir.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::string out;
  PutU32(out, kMagic);
  PutU32(out, kVersion);
  PutU32(out, s.generation);
  PutU32(out, s.owner);
  PutU32(out, (uint32_t)s.entries.size());
  for (auto& e : s.entries) {
    PutU32(out, e.format);
    PutU32(out, (uint32_t)e.bytes.size());
    out.append(reinterpret_cast<const char*>(e.bytes.data()), e.bytes.size());
  }
  // The temporary file is in the store's own folder because rename replaces a file in one step
  // only within a file system.
  std::string tmp = dir + "clipboard.dat.XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return false;
  }
  size_t put = 0;
  while (put < out.size()) {
    ssize_t n = write(fd, out.data() + put, out.size() - put);
    if (n <= 0) break;
    put += (size_t)n;
  }
  bool ok = put == out.size() && close(fd) == 0;
  // On failure the temporary file is removed and the previous store stays in force.
  if (!ok || rename(tmp.c_str(), (dir + "clipboard.dat").c_str()) != 0) {
    unlink(tmp.c_str());
    SetLastError(ERROR_WRITE_FAULT);
    return false;
  }
  return true;
}

// The caller must hold the state's mutex. Having the clipboard open belongs to a thread, so
// another thread of this process gets false.
bool OpenedHere() { return State().openThread == GetCurrentThreadId(); }

// Bitmaps are GDI objects and are deleted as such; the other formats are treated as global memory.
// A null handle is ignored.
void FreeHandle(UINT format, HANDLE h) {
  if (!h) return;
  if (format == CF_BITMAP)
    DeleteObject((HGDIOBJ)h);
  else
    GlobalFree(h);
}

// CF_BITMAP travels as a 32-bit top-down DIB: header, then the pixels.
bool BitmapBytes(HBITMAP bmp, std::vector<uint8_t>* out) {
  BITMAP bm{};
  if (!GetObjectA(bmp, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  // Tested before the buffer is allocated. A 10 by 4 bitmap needs 160 bytes of pixels, which
  // follow a 40-byte header.
  if ((size_t)bm.bmWidth * (size_t)bm.bmHeight * 4 > kMaxTotal) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = bm.bmWidth;
  // A negative height asks for the rows from top to bottom.
  bi.bmiHeader.biHeight = -bm.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  size_t pixels = (size_t)bm.bmWidth * (size_t)bm.bmHeight * 4;
  out->assign(sizeof(BITMAPINFOHEADER) + pixels, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  int lines = GetDIBits(dc, bmp, 0, (UINT)bm.bmHeight, out->data() + sizeof(BITMAPINFOHEADER), &bi, DIB_RGB_COLORS);
  DeleteDC(dc);
  if (lines <= 0) return false;
  std::memcpy(out->data(), &bi.bmiHeader, sizeof(BITMAPINFOHEADER));
  return true;
}

HBITMAP BitmapFromBytes(const std::vector<uint8_t>& b) {
  if (b.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFO bi{};
  std::memcpy(&bi.bmiHeader, b.data(), sizeof(BITMAPINFOHEADER));
  const auto& h = bi.bmiHeader;
  // Widened first, because the most negative 32-bit height has no positive counterpart in 32 bits.
  long long rows = h.biHeight < 0 ? -(long long)h.biHeight : h.biHeight;
  // The header came from a file, so the size it implies must equal the bytes present exactly; the
  // copy below relies on that. Rows of 32-bit pixels need no padding.
  if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 ||
      rows <= 0 || (unsigned long long)h.biWidth * (unsigned long long)rows * 4 != b.size() - sizeof(BITMAPINFOHEADER))
    return nullptr;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp || !bits) return bmp;
  std::memcpy(bits, b.data() + sizeof(BITMAPINFOHEADER), b.size() - sizeof(BITMAPINFOHEADER));
  return bmp;
}

bool NotOpen() {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return false;
}

}  // namespace
}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

BOOL OpenClipboard(HWND owner) {
  ProcessState& ps = State();
  std::lock_guard<std::mutex> lock(ps.mu);
  // Opening again on the same thread only changes the window. Opens are not counted, so a single
  // CloseClipboard ends them.
  if (ps.openThread == GetCurrentThreadId()) {
    ps.openWindow = owner;
    return TRUE;
  }
  if (ps.openThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::string dir = Folder();
  int fd = dir.empty() ? -1 : OpenOwned(dir + "clipboard.lock", O_RDWR | O_CREAT);
  if (fd < 0) {
    kr::UiScript::Log("OpenClipboard: the clipboard store is not this user's; refused");
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Does not wait: a clipboard in use is reported at once. The kernel drops the lock when the
  // descriptor goes, so a process that dies with the clipboard open does not block the others.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);  // another process has it open
    return FALSE;
  }
  ps.lockFd = fd;
  ps.openThread = GetCurrentThreadId();
  ps.openWindow = owner;
  return TRUE;
}

// Gives up the lock but keeps the given and cached handles, so what GetClipboardData returned
// stays usable after the close.
BOOL CloseClipboard(void) {
  ProcessState& ps = State();
  std::lock_guard<std::mutex> lock(ps.mu);
  if (!OpenedHere()) return NotOpen();
  flock(ps.lockFd, LOCK_UN);
  close(ps.lockFd);
  ps.lockFd = -1;
  ps.openThread = 0;
  ps.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  ProcessState& ps = State();
  HWND previous = nullptr;
  {
    std::lock_guard<std::mutex> lock(ps.mu);
    if (!OpenedHere()) return NotOpen();
    Store old = ReadStore();
    Store s;
    // The generation continues from the old store; starting again could make an outdated cached
    // handle look current.
    s.generation = old.generation + 1;
    // The window passed to OpenClipboard becomes the owner; with a null window there is none.
    s.owner = (uint32_t)(uintptr_t)ps.openWindow;
    // Handles are freed only after the empty store is written, so a failed write leaves everything
    // as it was.
    if (!WriteStore(s)) return FALSE;
    previous = (HWND)(uintptr_t)old.owner;
    for (auto& [f, h] : ps.given) FreeHandle(f, h);
    ps.given.clear();
    for (auto& [f, c] : ps.cache) FreeHandle(f, c.handle);
    ps.cache.clear();
  }
  // Sent after the mutex is released, since the window procedure may call clipboard functions that
  // take it. Just a previous owner with a window record in this process is told.
  if (previous && GetWindowRecord(previous)) SendMessageA(previous, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

// On success the handle belongs to the clipboard and the caller must no longer free it; when null
// is returned it is still the caller's. The bytes are copied into the store at once, so later
// changes to the memory are not seen by readers.
HANDLE SetClipboardData(UINT format, HANDLE mem) {
  ProcessState& ps = State();
  std::lock_guard<std::mutex> lock(ps.mu);
  if (!OpenedHere()) {
    NotOpen();
    return nullptr;
  }
  if (!format || !mem) {
    // Rendering on request (a NULL handle) is not offered.
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Entry e;
  e.format = format;
  if (format == CF_BITMAP) {
    if (!BitmapBytes((HBITMAP)mem, &e.bytes)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  } else {
    SIZE_T n = GlobalSize(mem);
    const void* p = GlobalLock(mem);
    if (!p) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (n > kMaxTotal) {
      GlobalUnlock(mem);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    e.bytes.assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    GlobalUnlock(mem);
  }
  Store s = ReadStore();
  bool replaced = false;
  // A format already present is replaced in place, which keeps one entry per format and the order
  // that EnumClipboardFormats reports.
  for (auto& old : s.entries)
    if (old.format == format) {
      old.bytes = std::move(e.bytes);
      replaced = true;
      break;
    }
  if (!replaced) {
    if (s.entries.size() >= kMaxFormats) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    s.entries.push_back(std::move(e));
  }
  // Measured after the change, so replaced bytes no longer count. With 40 MiB stored, replacing
  // them by 50 MiB is accepted, but adding 30 MiB in another format makes 70 and is refused.
  if (s.Total() > kMaxTotal) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  ++s.generation;
  if (!WriteStore(s)) return nullptr;
  auto it = ps.given.find(format);
  // Setting the same handle again must not free it, as it remains the one in use.
  if (it != ps.given.end() && it->second != mem) FreeHandle(format, it->second);
  ps.given[format] = mem;
  return mem;
}

// The handle returned stays the clipboard's and must not be freed by the caller. It lasts until
// EmptyClipboard here, or until this format is asked for after the store has changed.
HANDLE GetClipboardData(UINT format) {
  ProcessState& ps = State();
  std::lock_guard<std::mutex> lock(ps.mu);
  if (!OpenedHere()) {
    NotOpen();
    return nullptr;
  }
  Store s = ReadStore();
  const Entry* found = nullptr;
  for (auto& e : s.entries)
    if (e.format == format) found = &e;
  if (!found) {
    // Tells a format that is not there from a real failure, as null is returned for both.
    SetLastError(ERROR_SUCCESS);
    return nullptr;
  }
  auto& c = ps.cache[format];
  // Any change to the store raises the generation, so the handle is made anew even if a different
  // format was set.
  if (c.handle && c.generation == s.generation) return c.handle;
  FreeHandle(format, c.handle);
  c.handle = nullptr;
  if (format == CF_BITMAP) {
    c.handle = BitmapFromBytes(found->bytes);
  } else {
    c.handle = GlobalAlloc(GMEM_MOVEABLE, found->bytes.size());
    if (void* p = c.handle ? GlobalLock(c.handle) : nullptr) {
      if (!found->bytes.empty()) std::memcpy(p, found->bytes.data(), found->bytes.size());
      GlobalUnlock(c.handle);
    }
  }
  c.generation = s.generation;
  return c.handle;
}

// Reads without the lock; since the store is replaced whole, it sees the state before or after a
// change.
BOOL IsClipboardFormatAvailable(UINT format) {
  for (auto& e : ReadStore().entries)
    if (e.format == format) return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  {
    std::lock_guard<std::mutex> lock(State().mu);
    if (!OpenedHere()) {
      NotOpen();
      return 0;
    }
  }
  Store s = ReadStore();
  // 0 asks for the first format, any other value for the one after it. With 1, 8 and 2 stored, the
  // calls 0, 1, 8, 2 return 1, 8, 2, 0; a format that is not stored also gives 0.
  bool take = format == 0;
  for (auto& e : s.entries) {
    if (take) return e.format;
    if (e.format == format) take = true;
  }
  // Marks the end of the list, as opposed to the 0 returned when the clipboard is not open.
  SetLastError(ERROR_SUCCESS);
  return 0;
}

int CountClipboardFormats(void) { return (int)ReadStore().entries.size(); }

// The owner may be a window of another process, and it is not checked here whether it still
// exists.
HWND GetClipboardOwner(void) { return (HWND)(uintptr_t)ReadStore().owner; }

// Knows only this process: null is returned when another process has the clipboard open, as well
// as when it was opened here without a window.
HWND GetOpenClipboardWindow(void) {
  std::lock_guard<std::mutex> lock(State().mu);
  return State().openThread ? State().openWindow : nullptr;
}

}  // extern "C"
