// Hot keys: chords taken out of the key stream for their owner whatever has the focus.
// The chord's single owner in the session is settled through a table in the runtime folder
// ("pid modifiers key" lines, rewritten under an exclusive lock); a line whose process has
// ended no longer counts, so a crashed program does not keep its chords. On a screen the
// chord is also grabbed on the root window, so it arrives while other programs have the focus.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "kr/paths.h"
#include "win/winbase.h"
#include "win/winerror.h"
#include "wnd_private.h"

namespace kr::ui {
namespace {

constexpr UINT kChordMods = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

struct HotKey {
  HWND hwnd = nullptr;
  int id = 0;
  UINT mods = 0;  // MOD_ bits as registered, MOD_NOREPEAT included
  UINT vk = 0;
  DWORD tid = 0;  // the registering thread: where a window-less hot key is posted
};

std::mutex g_mu;
std::vector<HotKey> g_keys;

struct Claim {
  long pid = 0;
  UINT mods = 0;
  UINT vk = 0;
};

bool Alive(long pid) { return pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM); }

std::vector<Claim> ReadClaims(int fd) {
  std::string text;
  char buf[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
  std::vector<Claim> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    Claim c;
    if (sscanf(line.c_str(), "%ld %x %x", &c.pid, &c.mods, &c.vk) == 3 && Alive(c.pid)) out.push_back(c);
  }
  return out;
}

bool WriteClaims(int fd, const std::vector<Claim>& claims) {
  std::string text;
  char line[64];
  for (const Claim& c : claims) {
    snprintf(line, sizeof line, "%ld %x %x\n", c.pid, c.mods, c.vk);
    text += line;
  }
  if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) < 0) return false;
  return write(fd, text.data(), text.size()) == (ssize_t)text.size();
}

// Runs change on the session's claims under the table's lock; the table is rewritten when
// change says so. False (with the last error set) when the table cannot be had.
template <class F>
bool WithClaims(F change) {
  std::string path = kr::RuntimeFolder() + "hotkeys";
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return false;
  }
  flock(fd, LOCK_EX);
  std::vector<Claim> claims = ReadClaims(fd);
  bool ok = true;
  if (change(claims) && !WriteClaims(fd, claims)) {
    SetLastError(ERROR_WRITE_FAULT);
    ok = false;
  }
  flock(fd, LOCK_UN);
  close(fd);
  return ok;
}

void Release(UINT mods, UINT vk) {
  if (!(mods & MOD_WIN)) DisplayGrabKey(vk, mods, false);
  long self = (long)getpid();
  WithClaims([&](std::vector<Claim>& claims) {
    for (auto it = claims.begin(); it != claims.end(); ++it)
      if (it->pid == self && it->mods == mods && it->vk == vk) {
        claims.erase(it);
        return true;
      }
    return false;
  });
}

}  // namespace

bool TakeHotKey(UINT vk, bool down, bool repeat, UINT mods) {
  HotKey hit;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = std::find_if(g_keys.begin(), g_keys.end(),
                           [&](const HotKey& k) { return k.vk == vk && (k.mods & kChordMods) == mods; });
    if (it == g_keys.end()) return false;
    hit = *it;
  }
  // The release of the chord's key goes on to the focus as on any other key; a held key
  // repeats the hot key unless MOD_NOREPEAT asked otherwise.
  if (!down) return false;
  if (repeat && (hit.mods & MOD_NOREPEAT)) return true;
  LPARAM l = MAKELPARAM(mods, vk);
  if (hit.hwnd)
    PostMessageA(hit.hwnd, WM_HOTKEY, (WPARAM)hit.id, l);
  else
    PostThreadMessageA(hit.tid, WM_HOTKEY, (WPARAM)hit.id, l);
  return true;
}

void HotKeysForgetWindow(HWND hwnd) {
  std::vector<HotKey> gone;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    for (auto it = g_keys.begin(); it != g_keys.end();) {
      if (it->hwnd == hwnd) {
        gone.push_back(*it);
        it = g_keys.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const HotKey& k : gone) Release(k.mods & kChordMods, k.vk);
}

}  // namespace kr::ui

using namespace kr::ui;

extern "C" {

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk) {
  if ((hWnd && !IsWindow(hWnd)) || vk == 0 || vk > 0xFE || (fsModifiers & ~(kChordMods | MOD_NOREPEAT))) {
    SetLastError(hWnd && !IsWindow(hWnd) ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hWnd && GetWindowThreadProcessId(hWnd, nullptr) != GetCurrentThreadId()) {
    SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
    return FALSE;
  }
  UINT chord = fsModifiers & kChordMods;
  std::lock_guard<std::mutex> lock(g_mu);
  for (const HotKey& k : g_keys)
    if (k.hwnd == hWnd && k.id == id) {
      SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
      return FALSE;
    }
  bool taken = false;
  bool ok = WithClaims([&](std::vector<Claim>& claims) {
    for (const Claim& c : claims)
      if (c.mods == chord && c.vk == vk) {
        taken = true;
        return false;
      }
    claims.push_back({(long)getpid(), chord, vk});
    return true;
  });
  if (!ok) return FALSE;
  // Another program on the screen may hold the chord; the Windows key has no grab here,
  // so such a chord works only while one of our windows has the focus.
  if (!taken && !(chord & MOD_WIN) && !DisplayGrabKey(vk, chord, true)) {
    Release(chord, vk);
    taken = true;
  }
  if (taken) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  g_keys.push_back({hWnd, id, fsModifiers, vk, GetCurrentThreadId()});
  return TRUE;
}

BOOL UnregisterHotKey(HWND hWnd, int id) {
  HotKey gone;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    auto it = std::find_if(g_keys.begin(), g_keys.end(), [&](const HotKey& k) { return k.hwnd == hWnd && k.id == id; });
    if (it == g_keys.end()) {
      SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
      return FALSE;
    }
    gone = *it;
    g_keys.erase(it);
  }
  Release(gone.mods & kChordMods, gone.vk);
  return TRUE;
}

}  // extern "C"
