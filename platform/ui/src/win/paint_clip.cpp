// What of a window a DC may draw on beside its ancestors' client areas, and the order the
// pending paints go in. Siblings overlap freely unless the one below asks for
// WS_CLIPSIBLINGS, so a group box above its radio buttons leaves them whole; the paint
// order (parent first, then siblings from the bottom of the Z order up) lets the top one
// win where they share pixels.
#include <algorithm>

#include "wnd_private.h"

namespace kr::ui {
namespace {

bool Shows(const Window& w) { return (w.style & WS_VISIBLE) && !(w.exStyle & WS_EX_TRANSPARENT); }

// hwnd and its ancestors, the top-level window first.
std::vector<HWND> Chain(HWND hwnd) {
  std::vector<HWND> chain;
  for (auto w = GetWindowRecord(hwnd); w; w = w->parent ? GetWindowRecord(w->parent) : nullptr) chain.push_back(w->hwnd);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

void ClipHiddenParts(HWND hwnd, HDC dc, const RECT& area) {
  // A child shows only inside its parent's client area: a maximised MDI child, say, whose
  // frame lies over the MDI client's edge hides none of that edge.
  auto exclude = [&](HWND other, HWND parent) {
    RECT o, pc;
    if (!WindowScreenRect(other, &o)) return;
    if (!ClientScreenRect(parent, &pc)) pc = o;
    if (ExcludeWindowRegion(other, dc, area, pc)) return;
    {
      o.left = std::max(o.left, pc.left), o.top = std::max(o.top, pc.top);
      o.right = std::min(o.right, pc.right), o.bottom = std::min(o.bottom, pc.bottom);
      if (o.right <= o.left || o.bottom <= o.top) return;
    }
    ExcludeClipRect(dc, o.left - area.left, o.top - area.top, o.right - area.left, o.bottom - area.top);
  };
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  auto self = GetWindowRecord(hwnd);
  if (!self) return;
  if (self->style & WS_CLIPCHILDREN)
    for (HWND c : self->children)
      if (auto cw = GetWindowRecord(c); cw && Shows(*cw)) exclude(c, hwnd);
  // One walk up the chain (a window paints on every tick of a timer): each window shows
  // only inside its own region, when it has one, and each level clips against the siblings
  // above it only when it asks to, so that a child's region is what of it shows through
  // every ancestor. Intersections and exclusions come out alike in any order.
  for (auto w = self; w;) {
    ClipToWindowRegion(w->hwnd, dc, area);
    auto p = w->parent ? GetWindowRecord(w->parent) : nullptr;
    if (p && (w->style & WS_CLIPSIBLINGS))
      for (HWND sib : p->children) {
        if (sib == w->hwnd) break;  // the rest lie below
        if (auto sw = GetWindowRecord(sib); sw && Shows(*sw)) exclude(sib, w->parent);
      }
    w = p;
  }
}

bool PaintsBefore(HWND a, HWND b) {
  if (a == b) return false;
  std::lock_guard<std::recursive_mutex> lock(TreeLock());
  std::vector<HWND> ca = Chain(a), cb = Chain(b);
  if (ca.empty() || cb.empty() || ca.front() != cb.front()) {
    // Different top-level windows (or a stale handle) keep the handle order.
    HWND ta = ca.empty() ? a : ca.front(), tb = cb.empty() ? b : cb.front();
    return ta != tb ? ta < tb : a < b;
  }
  size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size()) return true;  // a is b's ancestor
  if (i == cb.size()) return false;
  auto parent = GetWindowRecord(ca[i - 1]);
  if (!parent) return a < b;
  const auto& kids = parent->children;  // topmost first: the later one lies lower
  auto pa = std::find(kids.begin(), kids.end(), ca[i]), pb = std::find(kids.begin(), kids.end(), cb[i]);
  return pa > pb;
}

}  // namespace kr::ui
