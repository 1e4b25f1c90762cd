// What the window core's sources share: the handle and class tables, the life-cycle hooks,
// the virtual desktop's fixed sizes, and the tree operations creation, destruction and
// geometry all use. Guarded by TreeLock().
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "wnd_private.h"

namespace kr::ui::wnd {

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kTaskbarH = 40;
constexpr int kCaptionH = 19;
constexpr int kSmCaptionH = 15;
constexpr int kMenuH = 19;
constexpr int kFrame = 4;
constexpr int kDlgFrame = 3;
constexpr int kScrollW = 17;

std::unordered_map<uint32_t, std::shared_ptr<Window>>& Windows();
// Called, under TreeLock(), whenever Windows() gains, replaces or loses a record: the
// look-ups GetWindowRecord remembers are good only until then.
void WindowTableChanged();
std::vector<HWND>& TopOrder();  // top-level windows of this process, topmost first
std::vector<std::shared_ptr<WindowClass>>& Classes();
extern ATOM g_nextAtom;  // class atoms below the message atoms

struct HookEntry {
  int id;
  CreateHook create;
  DestroyHook destroy;
};
std::vector<HookEntry>& LifeHooks();
extern int g_nextHookId;
extern MenuBarHandler g_menuBar;

uint32_t Key(HWND h);
bool EqualNoCase(const std::string& a, const char* b);

RECT DefaultClient(const Window& w, int width, int height);
void RecalcClient(HWND hwnd, const RECT& rect);
// Takes a new window rectangle from SetWindowPos: a size or frame change asks the window
// for its client (WM_NCCALCSIZE with NCCALCSIZE_PARAMS), a pure move asks nothing.
void PlaceWindow(HWND hwnd, const RECT& rect, WINDOWPOS* pos, bool recalc);
std::vector<HWND>* SiblingList(const std::shared_ptr<Window>& w);
void InsertInOrder(const std::shared_ptr<Window>& w, HWND after);
void SendParentNotify(HWND hwnd, UINT event);
void DestroyTree(HWND hwnd, bool send);

}  // namespace kr::ui::wnd
