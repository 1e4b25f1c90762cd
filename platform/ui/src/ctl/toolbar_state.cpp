// A tool bar's buttons saved in and restored from the registry store.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "toolbar_internal.h"
#include "win/registry.h"

namespace kr::ui::ctl::toolbar {
namespace {

// One binary value: "KRTB", a format number and a count, then per button its image index,
// command id, state, style and two zero bytes, all little-endian. Button data and strings are
// pointers or indexes of this run, so they are not kept: a restored button takes them from
// a button of the same command on the bar before the restore.
constexpr char kSaveMagic[4] = {'K', 'R', 'T', 'B'};
constexpr DWORD kSaveVersion = 1;
constexpr size_t kSaveHeader = 12, kSaveRecord = 12;
constexpr size_t kSaveMaxButtons = 4096;

void PutLe(std::vector<BYTE>& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out.push_back((BYTE)(v >> (8 * i)));
}
DWORD GetLe(const BYTE* p) { return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24; }

}  // namespace

BOOL SaveButtons(ToolState* st, const TBSAVEPARAMSA& p) {
  if (st->buttons.size() > kSaveMaxButtons) return FALSE;
  std::vector<BYTE> v(kSaveMagic, kSaveMagic + 4);
  PutLe(v, kSaveVersion);
  PutLe(v, (DWORD)st->buttons.size());
  for (const TBBUTTON& b : st->buttons) {
    PutLe(v, (DWORD)b.iBitmap);
    PutLe(v, (DWORD)b.idCommand);
    v.insert(v.end(), {b.fsState, b.fsStyle, 0, 0});
  }
  HKEY key = nullptr;
  if (RegCreateKeyEx(p.hkr, p.pszSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) return FALSE;
  LSTATUS r = RegSetValueEx(key, p.pszValueName, 0, REG_BINARY, v.data(), (DWORD)v.size());
  RegCloseKey(key);
  return r == ERROR_SUCCESS;
}

// Reads and checks the whole value before touching the bar, so a missing, foreign or
// damaged value leaves the buttons as they are.
BOOL RestoreButtons(HWND h, ToolState* st, const TBSAVEPARAMSA& p) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(p.hkr, p.pszSubKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  DWORD type = 0, size = 0;
  std::vector<BYTE> v;
  LSTATUS r = RegQueryValueEx(key, p.pszValueName, nullptr, &type, nullptr, &size);
  if (r == ERROR_SUCCESS && type == REG_BINARY && size >= kSaveHeader &&
      size <= kSaveHeader + kSaveMaxButtons * kSaveRecord) {
    v.resize(size);
    r = RegQueryValueEx(key, p.pszValueName, nullptr, &type, v.data(), &size);
    v.resize(std::min<size_t>(size, v.size()));
  } else {
    r = ERROR_INVALID_DATA;
  }
  RegCloseKey(key);
  if (r != ERROR_SUCCESS || v.size() < kSaveHeader || memcmp(v.data(), kSaveMagic, 4) != 0 ||
      GetLe(&v[4]) != kSaveVersion)
    return FALSE;
  size_t count = GetLe(&v[8]);
  if (count > kSaveMaxButtons || v.size() != kSaveHeader + count * kSaveRecord) return FALSE;
  std::vector<TBBUTTON> buttons(count);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* rec = &v[kSaveHeader + i * kSaveRecord];
    TBBUTTON& b = buttons[i];
    b.iBitmap = (int)GetLe(rec);
    b.idCommand = (int)GetLe(rec + 4);
    b.fsState = rec[8];
    b.fsStyle = rec[9];
    if (b.fsStyle & TBSTYLE_SEP) continue;
    for (const TBBUTTON& old : st->buttons)
      if (old.idCommand == b.idCommand && !(old.fsStyle & TBSTYLE_SEP)) {
        b.dwData = old.dwData;
        b.iString = old.iString;
        break;
      }
  }
  st->buttons = std::move(buttons);
  st->pressed = -1;
  Changed(h, st);
  return TRUE;
}

}  // namespace kr::ui::ctl::toolbar
